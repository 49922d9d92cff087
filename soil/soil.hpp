#pragma once
// Soil and pile properties and the lateral p-y curves: printed curves and their export.

namespace pc {

// The printed p-y curves (Table N of the input echo) of the curves the input asks for.
void PYPRINT(int& status);
// The plot record (PLOTPILE) and the p-y block (PYEXPORT) of pile p on the curve file.
void PLOTPILE(int p, int& status);
void PYEXPORT(int p, int& status);

} // namespace pc
