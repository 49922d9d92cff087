#pragma once
// Unit conversions between the internal units (pounds and inches, or kilonewtons and metres)
// and the printed or input units. Each factor is applied as the chain of single operations
// written here, never as one combined factor, so that the printed last digits are stable.
// The generic system (IUNITS 3) converts like the English one wherever the test is "not SI".

#include "common/blocks.hpp"

namespace pc {

inline bool english_kips() { return CONTRL.IUNITS == 1 && CONTRL.IKIPS == 1; }
inline bool not_si() { return CONTRL.IUNITS != 2; }
inline bool si() { return CONTRL.IUNITS == 2; }

inline double TOKIP(const double& x) { return english_kips() ? x / 1000.0 : x; }
inline double TOLB(const double& x) { return english_kips() ? x * 1000.0 : x; }
inline double TOFT(const double& x) { return not_si() ? x / 12.0 : x; }
inline double TOPSF(const double& x) { return not_si() ? (x * 12.0) * 12.0 : x; }
inline double TOPCF(const double& x) { return not_si() ? ((x * 12.0) * 12.0) * 12.0 : x; }
inline double TOMM(const double& x) { return si() ? x * 1000.0 : x; }
inline double TOMM2(const double& x) { return si() ? (x * 1000.0) * 1000.0 : x; }
inline double TOMM4(const double& x) {
    return si() ? (((x * 1000.0) * 1000.0) * 1000.0) * 1000.0 : x;
}
inline double FROMFT(const double& x) { return not_si() ? x * 12.0 : x; }
inline double FROMPSF(const double& x) { return not_si() ? (x / 12.0) / 12.0 : x; }
inline double FROMPCF(const double& x) { return not_si() ? ((x / 12.0) / 12.0) / 12.0 : x; }
inline double FROMMM(const double& x) { return si() ? x / 1000.0 : x; }
inline double FROMMM2(const double& x) { return si() ? (x / 1000.0) / 1000.0 : x; }
inline double FROMMM4(const double& x) {
    return si() ? (((x / 1000.0) / 1000.0) / 1000.0) / 1000.0 : x;
}

// The deflection below which a p-y curve that starts with an infinite slope (soft clay, stiff
// clay without free water) is taken at its secant there: EPS14 inches in every unit system, so
// 0.0254 EPS14 m in SI, where EPS14 m would start an SI copy from other moduli.
inline double small_deflection() { return si() ? CONSTS.EPS14 * 0.0254 : CONSTS.EPS14; }

} // namespace pc
