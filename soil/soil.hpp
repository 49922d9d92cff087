#pragma once
// Soil and pile properties and the lateral p-y curves: printed curves and their export.

namespace pc {

// The printed p-y curves (Table N of the input echo) of the curves the input asks for.
void PYPRINT(int& status);
// The plot record (PLOTPILE) and the p-y block (PYEXPORT) of pile p on the curve file.
void PLOTPILE(int p, int& status);
void PYEXPORT(int p, int& status);

// ---- Pile-section properties by depth and the node positions of a pile.
// Every lookup takes pile p, property set b (a row of PPROPS, NPPROP+1 the cap's) and a position
// s along the pile in the frame of PTOPX(p); r = s - PTOPX(p) is the distance below the head.
// Sections are searched from the head down. Interpolating rule: above section 1 its top value,
// below the last section its bottom value, else linear within the first section whose bottom is
// at or below r (a gap above a section extends that section's line upward; a section of zero
// length gives its top value). Step by bottom: the section that search finds. Step by next top:
// the first section whose next top (the sentinel after the last) lies below r. The lookups only
// read; the sentinels are set once by set_section_sentinels before any of them runs.

double SECDIAM(int p, int b, double s); // width; below 1e-5 the top width of the last section
double SECIZ(int p, int b, double s);
double SECIY(int p, int b, double s);
double SECAREA(int p, int b, double s);
double SECGJ(int p, int b, double s);
double SECMN(int p, int b, double s);
double SECVN(int p, int b, double s);
double SECMNZ(int p, int b, double s);
double SECMNY(int p, int b, double s);
double SECVNZ(int p, int b, double s);
double SECVNY(int p, int b, double s);
double SECCURZ(int p, int b, double s);
double SECCURY(int p, int b, double s);
double SECEIZ(int p, int b, double s);
double SECEIY(int p, int b, double s);
double SECHZ(int p, int b, double s);   // section depth in the bending planes: 0, as nothing
double SECHY(int p, int b, double s);   // supplies it
double SECEMOD(int p, int b, double s); // step by next top
int IEIZIND(int p, int b, double s);    // step by next top
int IEIYIND(int p, int b, double s);    // step by next top
int IMNCAP(int p, int b, double s);     // step by next top
int ITAPER(int p, int b, double s);     // step by bottom
int INONLIN(int p, int b, double s);    // step by bottom

// Depth and axial position of node a of pile p; for a <= 0 (points above the head) the first
// segment continued upward: node 0 one segment above the head, -1 two segments.
double ZNODEX(int p, int a);
double SNODEX(int p, int a);

// Stores the sentinel SECTOP(b, NPSEC(b) + 1) = 1.2 x PLENG(b) of every property b = 1..nrows,
// once the section table is complete, on the main thread before any parallel loop.
void set_section_sentinels(int nrows);

// Second moment of area of a section end as the section table holds it: the given value, or
// 0.0491 x D^4 from the width D when the value is below 1e-10 (internal units).
double section_inertia(double given, double width);

} // namespace pc
