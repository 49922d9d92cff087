#pragma once
// Line-building writes: each appends one field to the open record of a channel without ending
// it; WREOL appends one blank and ends the line, so every line built this way ends in one blank.
// FMREAL, ADDBLK and ADDCHR do the same into a character line held by the caller, p being the
// number of characters already placed; FMREAL marks the line when its field holds a value that
// is not finite, and a caller that builds the next record in the same line clears it first.

#include <string>
#include <string_view>

#include "common/fortran_format.hpp"

namespace pc {

void WRREAL(int u, int w, int d, double x);
void WRINT(int u, int w, int n);
void WRBLNK(int u, int n);
void WRS10(int u, std::string_view t);  // one blank, t in 10 characters, one blank
void WRS6(int u, std::string_view t);   // one blank, t in 6 characters, one blank
void WRS256(int u, std::string_view t); // one blank, t in 256 characters, one blank
void WRS1(int u, std::string_view t);
void WRS2(int u, std::string_view t);
void WRS3(int u, std::string_view t);
void WRTRIM(int u, std::string_view t); // t without trailing blanks
void WREOL(int u);

void FMREAL(FText& line, int w, int d, double x, int& p);
void ADDBLK(FText& line, int n, int& p);
void ADDCHR(FText& line, std::string_view t, int n, int& p);

// The w characters of a real in the form WRREAL chooses: fixed with as many decimals as keep d
// significant digits when the magnitude allows, else one digit before the point and d after it
// in exponent form. lower_exp is the power of ten at or below which the exponent form is taken
// (1 - d for WRREAL, 3 - d for FMREAL).
FText real_field(int w, int d, double x, int lower_exp);

// Running extremes; a comparison with a NaN changes nothing.
inline void UPDMIN(double& a, const double& b) {
    if (a > b) a = b;
}
inline void UPDMAX(double& a, const double& b) {
    if (b > a) a = b;
}

} // namespace pc
