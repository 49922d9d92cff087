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

// The pile width at axial position s of pile p with property set b (the section lookups).
double SECDIAM(int p, int b, double s);

} // namespace pc
