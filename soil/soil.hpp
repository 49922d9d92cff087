#pragma once
// Soil and pile properties and the lateral p-y curves: printed curves and their export.

#include "common/blocks.hpp"
#include "common/farray.hpp"

namespace pc {

// The printed p-y curves (Table N of the input echo) of the curves the input asks for, and the
// plot block (PLOTPILE, kind 0) and the p-y block (PYEXPORT, kind 1) of pile p on the curve file.
// Main thread, after the analyses. The status word goes to PYSOIL untested: a failed lookup
// leaves the later curves without points, and the status reaches the end of the run. Each pile's
// node tables are put back as they were after its curves.
void PYPRINT(int& status);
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
// The soil code by which the generated axial curves take a pile tip in a layer of the given code
// at the strength c and friction angle phi there: 3, stiff clay, when c lies above 0.1 psi (its
// kPa in SI) and phi below 1e-4; the layer's own code otherwise.
int tip_soil_code(int code, double c, double phi, int iunits);
// Whether a driven pile's tip curve at that code is the clay curve that reads e50 and a strength
// (codes 1, 2, 3, 6, 10, 13 and 14; the user curves of code 5 take their own).
bool clay_tip_curve(int code);

// The property profiles of the layers f (internal units) into s, as SOILPR holds them: point
// 2L-1 at the top of layer L and 2L at its bottom, a column that the layer's soil code does not
// use 0 at both, and code 6 with its fixed e50 of 0.0005.
void soil_profile_of(const SoilLayerBlk& f, SoilProfileBlk& s);
// The values at a pile tip x that the tip curves read, looked up on the profiles s by the rules of
// SOILC, SOILPHI, SOILE50 and SOILTIP. False, with nothing written, below the profiles.
struct TipSoil {
    double c = 0.0;
    double phi = 0.0;
    double e50 = 0.0;
    double tip = 0.0;
};
bool tip_soil_at(const SoilProfileBlk& s, double x, TipSoil& v);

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
// The length of the vector (a, b), for dividing its components by it to give its direction:
// sqrt(a a + b b) as written where the squares neither underflow nor overflow, otherwise the
// same length without squaring (so that a movement of 1e-300 keeps its direction).
double direction_length(double a, double b);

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
// The points above a head that lies below the top of the soil profile, one vertical segment
// apart up to that top, are visited like nodes by every p-y evaluation of the pile: their number
// grows without bound as the vertical segment shrinks (a pile laid flat) or the head goes deeper.
// The input refuses a pile that would have more; the discretisation never walks further.
inline constexpr int kMaxPointsAboveHead = 10000;

// Stores the sentinel SECTOP(b, NPSEC(b) + 1) = 1.2 x PLENG(b) of every property b = 1..nrows,
// once the section table is complete, on the main thread before any parallel loop.
void set_section_sentinels(int nrows);

// Second moment of area of a section end as the section table holds it: the given value, or
// 0.0491 x D^4 from the width D when the value is below 1e-10 (internal units).
double section_inertia(double given, double width);

// ---- Lateral soil resistance: the p-y dispatcher, the soil criteria and the user p-y curves
// Per-node arrays of PYSOIL and the criteria hold node i in element i (1..NSEGP+1); those of
// PYUSER hold station j in element j, the point (j - 4) x HSEG below the pile head (j = 4 the
// head .. NSEGP + 4). ydef the lateral deflection (space model: the resultant of both
// directions), ysm1/ysm2 the two components of the free-field soil movement; out: esec the
// secant soil modulus (force per length squared), esys esec times the magnitude of the soil
// movement, psoil the signed soil reaction (force per length, negative for a positive
// deflection beyond the soil movement). The routines run on worker threads, one pile per call:
// each writes only pile p's slices of PYPILE and the caller's arrays. In the one-point mode
// (KPYGEN 0) they allocate nothing.
using PyArray = FArray1<double, kNodeSlots>;

// Whether an embedded cap resists by the load model: ICAPOP 1 or more with a cap model record
// that names no springs (ICAPSP 0, which ICAPOP 1 reads no record for and keeps). The criteria's
// cap pass then leaves PCAP(p), pile p's resistance at the cap's level with the cap's width,
// for the load model to average over the piles.
inline bool cap_load_model() { return CONTRL.ICAPOP >= 1 && CAPDAT.ICAPSP == 0; }

// The secant moduli of pile p at the deflections ydef: every layer that holds nodes of the pile
// (KLAYND) through the criterion of its soil code (soft clay for a code outside 1..14). iset the
// property set for the width, row the pile whose PYMULT row applies when curves are printed. A
// failed soil lookup sets ierr (22 to 30); every layer is still visited, and only on success are
// the moduli above the ground line zeroed and XGRND(p) left as the ground's depth below node 1.
void PYSOIL(int iset,
            int& ierr,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil);

// The criteria of soil codes 1 (soft clay), 13 (soft clay with the soil table's J) and 14
// (modified soft clay with an initial modulus k) over the nodes of layer lay. Status 22 or 23
// from the soil lookups.
void PYSOFT(int iset,
            int lay,
            int& ierr,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil);
void PYSOFTJ(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil);
void PYMSOFTK(int iset,
              int lay,
              int& ierr,
              int p,
              int row,
              const PyArray& ydef,
              PyArray& esec,
              const PyArray& ysm1,
              const PyArray& ysm2,
              PyArray& esys,
              PyArray& psoil);

// Criteria of the other soil codes, same arguments: 2 stiff clay with free water, 3 stiff clay
// without free water, 4 sand, 6 vuggy limestone, 7 silt, 8 API sand, 9 weak rock, 10 stiff clay
// without free water with k, 11 liquefied sand, 12 elastic subgrade. Besides the lookups'
// statuses: 21 weak rock without strength, 28 and 29 silt with a zero friction angle (below the
// layer's first node, or whose sine vanishes), 30 API sand with a zero friction angle below the
// layer's first node, each with its message block on the runtime log and the input echo.
void PYSTWET(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil);
void PYSTDRY(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil);
void PYSAND(int iset,
            int lay,
            int& ierr,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil);
void PYVUGGY(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil);
void PYSILT(int iset,
            int lay,
            int& ierr,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil);
void PYAPISND(int iset,
              int lay,
              int& ierr,
              int p,
              int row,
              const PyArray& ydef,
              PyArray& esec,
              const PyArray& ysm1,
              const PyArray& ysm2,
              PyArray& esys,
              PyArray& psoil);
void PYWROCK(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil);
void PYSTDRYK(int iset,
              int lay,
              int& ierr,
              int p,
              int row,
              const PyArray& ydef,
              PyArray& esec,
              const PyArray& ysm1,
              const PyArray& ysm2,
              PyArray& esys,
              PyArray& psoil);
void PYLIQSND(int iset,
              int lay,
              int& ierr,
              int p,
              int row,
              const PyArray& ydef,
              PyArray& esec,
              const PyArray& ysm1,
              const PyArray& ysm2,
              PyArray& esys,
              PyArray& psoil);
void PYELAST(int iset,
             int lay,
             int& ierr,
             int p,
             int row,
             const PyArray& ydef,
             PyArray& esec,
             const PyArray& ysm1,
             const PyArray& ysm2,
             PyArray& esys,
             PyArray& psoil);

// Soil code 5: interpolation between the user p-y curves of the pile's set for the nodes of
// layer lay. Curves that stop short of a node: the message on the results report and the log,
// ICOND := 5, PUINT(p, lay) as integrated so far, the layer's remaining nodes without soil.
void PYINTP(int iset,
            int lay,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil);

// The whole lateral soil behaviour of pile p from its user p-y curves (set |IPYCRV(p)|),
// station-indexed arrays. Curves that stop short of a station: the message, ICOND := 5, and the
// stations not yet evaluated without soil (modulus, soil term and reaction 0).
void PYUSER(int p,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil);

// The reduction-factor set of pile p (IRFSET, returned in set) and its p- and y-multipliers at
// depth x: 1 and 1 without a set or outside the set's depths, linear between its points.
void RFDINT(int p, int& set, double x, double& pm, double& ym);

// The values a criterion hands to PYEQDEP; a branch reads only those of its soil code (angles
// in radians, beta = pi/4 + phi/2, alpha = phi/2, k0 = 0.4, ka = tan^2(pi/4 - phi/2)); zg the
// node's depth below the ground line; ratios the ten depth-over-width abscissae of the sand
// coefficient tables.
// The closure iterations of one lateral solution of pile p: inside this scope, on this thread,
// the PYSOIL calls of pile p after the first see the same inputs but the deflections, so each
// layer whose nodes all kept their depth-only terms in the call before evaluates them directly
// from the kept copies, without comparing its inputs again (the loading, the unit system, the
// cap and the layer are still compared, as the criteria may change the number of load cycles).
// The caller guarantees that nothing the p-y routines read changes inside the scope but the
// deflections; the results are bitwise those of the full evaluation.
class PyClosureScope {
  public:
    explicit PyClosureScope(int p);
    ~PyClosureScope();
    PyClosureScope(const PyClosureScope&) = delete;
    PyClosureScope& operator=(const PyClosureScope&) = delete;

  private:
    // The scope this one is nested in, restored at its end.
    int outer_pile_ = 0;
    unsigned long long outer_token_ = 0;
    int outer_calls_ = 0;
};

struct PyEqDepthIn {
    double b = 0.0;
    double c = 0.0;
    double ca = 0.0;
    double gam = 0.0;
    double phi = 0.0;
    double alpha = 0.0;
    double beta = 0.0;
    double k0 = 0.4;
    double ka = 0.0;
    double tan2beta = 0.0;
    double zg = 0.0;
    double j = 0.5;
    const FArray1<double, 10>* ratios = nullptr;
};

// EQDEPTH(p, lay): the depth below the top of layer lay, in its own soil, at which that soil's
// ultimate resistance integrated from the top equals PUINT(p, 1) + ... + PUINT(p, lay - 1).
void PYEQDEP(int p, int lay, int iset, const PyEqDepthIn& v);

} // namespace pc
