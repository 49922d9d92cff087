#pragma once
// Soil and pile properties and the lateral p-y curves: printed curves and their export.

#include "common/farray.hpp"

namespace pc {

// The printed p-y curves (Table N of the input echo) of the curves the input asks for.
void PYPRINT(int& status);
// The plot record (PLOTPILE) and the p-y block (PYEXPORT) of pile p on the curve file.
void PLOTPILE(int p, int& status);
void PYEXPORT(int p, int& status);

// ---- Soil defaults and soil-profile lookups by depth
// Strengths c in psi or kPa, unit weights in pci or kN/m^3, moduli k in pci or kN/m^3, angles in
// radians; iunits 1 English, 2 SI, 3 generic; istatc 1 static, 0 cyclic; code the soil
// criterion code (ISOIL). The defaults are pure functions, safe on any thread.

// Soft-clay e50 from c; always writes e50 (0.001 outside English and SI units).
void DEFE50(double c, double& e50, int iunits);
// Stiff-clay e50 from c; writes e50 only in English and SI units.
void DEFE50ST(double c, double& e50, int iunits);
// Initial modulus k of clay from c; writes k only in English and SI units and istatc 0 or 1.
void DEFKCLAY(double c, double& k, int iunits, int istatc);
// k of sand from the friction angle; the soil is submerged at or below the unit-weight threshold.
void DEFKSAND(double phi, double gam, double& k, int iunits);
// k of a c-phi soil: the clay rule plus a sand part by friction angle.
void DEFKCPHI(double phi, double c, double gam, double& k, int iunits, int istatc);
// Static and cyclic k to show for a soil-table point whose k is not positive (kdef 1), by code;
// kboth 1 where separate static and cyclic defaults were set.
void DEFKREP(double c,
             double phi,
             double gam,
             double k,
             double& ks,
             double& kc,
             int iunits,
             int code,
             int& kdef,
             int& kboth);
// The e50 to show for a soil-table point (edef 1: e50 was not positive, a default was called for).
void DEFE50R(double c, double e50, double& e50out, int iunits, int code, int& edef);
// e50 by soil code, written only where a rule applies.
void DEFE50M(double c, double& e50, int code, int iunits);

// Lookups at depth x (X downward, internal lengths). Those with a status word set it to 22..27
// and return 0 below the profile, after a warning on the results report and the runtime log;
// each warning is written as one block per channel, so worker threads may call them.
int KSOIL(double x);
double SOILK(double x);
double SOILKD(double x);
double SOILC(double x, int& ierr);
double SOILPHI(double x, int& ierr);
double SOILE50(double x);
double SOILEIR(double x);
double SOILRQD(double x);
double SOILJ(double x);
double SOILFMX(double x, int& ierr);
double SOILTIP(double x, int& ierr);
double SOILBPHI(double x, int& ierr);
double GAMAVG(double x, int& ierr);
double CAVG(double x, int& ierr);
// Coefficients against depth below the ground line over the pile width at x, for pile p with
// property set b (XGRND(p) the ground line): As and Ac of the stiff clay with free water, and a
// caller's table of ten abscissae (ascending) and values, extended linearly beyond both ends.
double ASCLAY(int p, int b, double x);
double ACCLAY(int p, int b, double x);
double COEFZB(
    int p, int b, double x, const FArray1<double, 10>& values, const FArray1<double, 10>& ratios);
// ASCLAY, ACCLAY and COEFZB at a given r = depth over width.
double clay_as_at_ratio(double r);
double clay_ac_at_ratio(double r);
double
coefzb_at_ratio(double r, const FArray1<double, 10>& values, const FArray1<double, 10>& ratios);
double RESUL2(double a, double b);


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
