// The shapes of the side t-z curves: ten points from the origin, the transfer as a fraction of
// TMAX and the movement as a fraction of the pile diameter or fixed, and the hyperbola of driven
// piles in sand; and the choice of shape by pile type and soil code.
#include "axial/axial.hpp"
#include "common/blocks.hpp"

namespace pc {
namespace {

using Ratios = double[kTzPoints];

// clang-format off
constexpr Ratios kDsZ     = {0, 0.001,  0.002,  0.003,  0.005, 0.006, 0.008, 0.012, 0.016, 0.1};
constexpr Ratios kDsclT   = {0, 0.51,   0.72,   0.90,   0.925, 0.945, 0.955, 0.925, 0.90,  0.835};
constexpr Ratios kDssaT   = {0, 0.335,  0.58,   0.72,   0.86,  0.91,  0.95,  0.965, 0.96,  0.95};
constexpr Ratios kApiZ    = {0, 0.0016, 0.0031, 0.0057, 0.008, 0.01,  0.02,  0.03,  0.05,  0.1};
constexpr Ratios kApiT    = {0, 0.30,   0.50,   0.75,   0.90,  1.0,   0.8,   0.8,   0.8,   0.8};
// Driven piles: movements in inches.
constexpr Ratios kDpclZ   = {0, 0.01,   0.02,   0.04,   0.06,  0.08,  0.12,  0.16,  0.5,   10.0};
constexpr Ratios kDpclT   = {0, 0.18,   0.38,   0.79,   0.97,  1.0,   0.97,  0.93,  0.93,  0.93};
constexpr Ratios kDpsaZ   = {0, 0.01,   0.02,   0.04,   0.06,  0.08,  0.12,  0.16,  0.5,   2.5};
// clang-format on

// psf per kPa, exact: the sand hyperbola of an SI run converts its transfer to psf by it.
constexpr double kPsfPerKpa = 144.0 / 6.894757293168;

void scaled(int k,
            const Ratios& zr,
            double zscale,
            const Ratios& tr,
            TzTable& tzt,
            TzTable& tzz,
            const TzValues& tmax) {
    for (int i = 1; i <= kTzPoints; ++i) {
        tzz(i, k) = zr[i - 1] * zscale;
        tzt(i, k) = tr[i - 1] * tmax(k);
    }
}

// Initial stiffness of the sand hyperbola by the friction angle in degrees.
double sand_stiffness(double phi) {
    if (phi <= 28.0) return 6000.0;
    if (phi <= 31.0) return 6000.0 + 1333.3 * (phi - 28.0);
    if (phi <= 32.0) return 10000.0;
    if (phi <= 34.0) return 10000.0 + 1333.3 * (phi - 32.0);
    if (phi <= 35.0) return 14000.0;
    if (phi <= 38.0) return 14000.0 + 1333.3 * (phi - 35.0);
    return 18000.0;
}

} // namespace

void TZDSCL(int k, double d, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX) {
    scaled(k, kDsZ, d, kDsclT, TZT, TZZ, TZTMAX);
}

void TZDSSA(int k, double d, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX) {
    scaled(k, kDsZ, d, kDssaT, TZT, TZZ, TZTMAX);
}

void TZAPICL(int k, double d, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX) {
    scaled(k, kApiZ, d, kApiT, TZT, TZZ, TZTMAX);
}

// English runs keep the movements in inches; SI and generic runs take them in metres.
void TZDPCL(int k, TzTable& TZT, TzTable& TZZ, const TzValues& TZTMAX) {
    scaled(k, kDpclZ, CONTRL.IUNITS == 1 ? 1.0 : 0.0254, kDpclT, TZT, TZZ, TZTMAX);
}

// t = z / (z / TMAX + 144 / ks) with z in inches and TMAX in psi; SI and generic runs evaluate
// it with TMAX converted to psf (kPsfPerKpa, 20.885) and store the movements in metres.
void TZDPSA(int k, TzTable& TZT, TzTable& TZZ, TzValues& TZTMAX, const TzValues& TZPHI) {
    if (TZTMAX(k) <= 1e-15) TZTMAX(k) = 0.001;
    const double tmax = TZTMAX(k);
    const double ks = sand_stiffness(TZPHI(k));
    const bool english = CONTRL.IUNITS == 1;
    TZT(1, k) = 0.0;
    TZZ(1, k) = 0.0;
    for (int i = 2; i <= kTzPoints; ++i) {
        const double z = kDpsaZ[i - 1];
        if (english) {
            TZT(i, k) = z / (z / tmax + 144.0 / ks);
            TZZ(i, k) = z;
        } else {
            TZT(i, k) = z / (z / (kPsfPerKpa * tmax) + 1.0 / ks) / kPsfPerKpa;
            TZZ(i, k) = z * 0.0254;
        }
    }
}

// A drilled shaft in user p-y curves takes the sand shape above 1 degree of friction and the
// cohesive one otherwise (exactly 1 included).
void tz_shape(int iptype,
              int code,
              int k,
              double d,
              TzTable& TZT,
              TzTable& TZZ,
              TzValues& TZTMAX,
              const TzValues& TZPHI) {
    const bool sand = code == 4 || code == 7 || code == 8;
    if (iptype == 1) {
        if (sand)
            TZDPSA(k, TZT, TZZ, TZTMAX, TZPHI);
        else if (code == 5 || code == 12)
            TZAPICL(k, d, TZT, TZZ, TZTMAX);
        else
            TZDPCL(k, TZT, TZZ, TZTMAX);
    } else if (iptype == 2) {
        if (sand || (code == 5 && TZPHI(k) > 1.0))
            TZDSSA(k, d, TZT, TZZ, TZTMAX);
        else
            TZDSCL(k, d, TZT, TZZ, TZTMAX);
    }
}

} // namespace pc
