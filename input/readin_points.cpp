// The analysis points of a load case, checked where the case is read: the levels, the
// incremental factors and the target data must be able to drive the points before any case is
// solved, and the warning names the line and the value as the file gives them. Status 38 beyond
// the tables of the points, 39 for data that cannot drive them. A case that is not analysed
// (LCSKIP = 1) is not checked.
#include <cmath>

#include "common/blocks.hpp"
#include "input/input.hpp"

namespace pc {
namespace {

std::string num(int n) { return input_num(n); }

} // namespace

bool check_case_points(InputReader& in, int c) {
    const auto& L = LCASES;
    if (L.LCSKIP(c) == 1) return true;
    const int iopt = L.LCANOP(c);
    const int kincr = L.LCINCR(c);
    const int m = L.LCNSTL(c);
    const int npushf = L.LCNPSF(c);
    const std::string lc = "LOAD CASE " + num(c) + ", ";
    const std::string section = in.section_name();
    // Each warning names the place of the value it quotes (the count of factors: the second
    // reading of LCNPSF, the one that holds; the combination of a stiffness estimation with
    // incremental points: LCINCR of record 5, read after LCANOP of record 4).
    const auto fail = [&](const void* value, const std::string& item, const std::string& problem) {
        return in.inconsistent_at(value, section, lc + item, problem);
    };
    const auto over = [&](const void* value, const std::string& item, const std::string& problem) {
        return in.capacity_at(value, section, lc + item, problem);
    };
    if (iopt >= 1 && kincr >= 1)
        return fail(&L.LCINCR(c), "LCANOP = " + num(iopt) + ", LCINCR = " + num(kincr),
                    "A STIFFNESS ESTIMATION CANNOT BE COMBINED WITH INCREMENTAL POINTS");
    // Every kind of point is made of the cap's displacements: those under each load component
    // alone (degree of freedom by degree of freedom), those that the search toward a target
    // reads, those that an incremental point reports at its factor. A flexible cap's solution
    // returns none: its slab takes the slab deck's loads whatever the point's load or factor, and
    // ICAPFE 2 writes the decks only; no point would have its result.
    if ((iopt >= 1 || kincr >= 1) && CONTRL.ICAPFE > 0) {
        const char* run = iopt >= 11  ? "A STIFFNESS ESTIMATION TOWARD A TARGET DISPLACEMENT"
                          : iopt >= 1 ? "A STIFFNESS ESTIMATION DEGREE OF FREEDOM BY DEGREE OF "
                                        "FREEDOM"
                                      : "AN INCREMENTAL (PUSHOVER) ANALYSIS";
        const bool incremental = iopt < 1;
        return fail(incremental ? &L.LCINCR(c) : &L.LCANOP(c),
                    (incremental ? "LCINCR = " + num(kincr) : "LCANOP = " + num(iopt)) +
                        ", ICAPFE = " + num(CONTRL.ICAPFE),
                    std::string(run) +
                        " NEEDS THE CAP'S DISPLACEMENTS: A FLEXIBLE CAP AND ITS SLAB DECKS GIVE "
                        "NONE");
    }
    if (iopt >= 1 && m > kMaxPoints)
        return over(&L.LCNSTL(c), "LCNSTL (FOUNDATION-STIFFNESS VALUES) = " + num(m),
                    "AT MOST " + num(kMaxPoints) + " ARE ALLOWED FOR A STIFFNESS ESTIMATION");
    if (kincr >= 1 && npushf > kMaxPoints)
        return over(&L.LCNPSF(c), "LCNPSF (INCREMENTAL FACTORS) = " + num(npushf),
                    "AT MOST " + num(kMaxPoints) + " ARE ALLOWED FOR AN INCREMENTAL ANALYSIS");
    if (iopt < 11) return true;

    // No values at all would give the ten default load levels, and no target data either.
    if (m <= kTargetValues)
        return fail(&L.LCNSTL(c), "LCNSTL (FOUNDATION-STIFFNESS VALUES) = " + num(m),
                    "AN ESTIMATION TOWARD TARGET DISPLACEMENTS NEEDS ITS LEVELS FOLLOWED BY "
                    "THE 12 TARGET VALUES");
    const int n = m - kTargetValues;
    const auto value = [&](int k, const char* what) {
        return "FOUNDATION-STIFFNESS VALUE " + num(n + k) + " (" + what +
               ") = " + input_num(L.STFLEV(c, n + k));
    };
    const auto at = [&](int k) { return &L.STFLEV(c, n + k); };
    // The echo shows any non-zero mode as a target deflection, the search only 1: only the two
    // values on which both agree are accepted.
    const double kind = L.STFLEV(c, n + kTargetKind);
    if (kind != 0.0 && kind != 1.0)
        return fail(at(kTargetKind), value(kTargetKind, "TARGET MODE"),
                    "THE TARGET MODE MUST BE 0 (TOTAL APPLIED LOAD) OR 1 (TARGET DEFLECTION)");
    const bool plane = CONTRL.IANTYP == 2;
    // The degree of freedom and the iteration limit are integers given as reals: a fraction
    // would be cut off where they are used.
    const auto integral = [&](int k, const char* what) {
        const double v = L.STFLEV(c, n + k);
        if (v == std::trunc(v)) return true;
        return fail(at(k), value(k, what), "EXPECTED A WHOLE NUMBER");
    };
    if (!integral(kTargetDof, "DEGREE OF FREEDOM")) return false;
    const int dof = truncated(L.STFLEV(c, n + kTargetDof));
    if (plane ? !(dof == 1 || dof == 2 || dof == 3 || dof == 6) : (dof < 1 || dof > 6))
        return fail(at(kTargetDof), value(kTargetDof, "DEGREE OF FREEDOM"),
                    plane ? "THE PLANE MODEL'S TARGET DEGREE OF FREEDOM MUST BE 1 (X), "
                            "2 (Y), OR 3 OR 6 (ROTATION Z)"
                          : "THE TARGET DEGREE OF FREEDOM MUST BE 1 TO 6");
    if (kind == 1.0 && !integral(kTargetIter, "ITERATIONS")) return false;
    if (kind == 1.0 && truncated(L.STFLEV(c, n + kTargetIter)) < 1)
        return fail(at(kTargetIter), value(kTargetIter, "ITERATIONS"),
                    "THE SEARCH TOWARD THE TARGET NEEDS AT LEAST 1 ITERATION");
    // The search takes the axial loads in the piles into the equivalent stiffness for any entry
    // above 0, the echo says so for 1 alone: 1 yes, 0 or below no.
    const double axial = L.STFLEV(c, n + kTargetAxial);
    if (axial > 0.0 && axial != 1.0)
        return fail(at(kTargetAxial), value(kTargetAxial, "AXIAL LOADS"),
                    "EXPECTED 1 (THE AXIAL LOADS IN THE PILES COUNT IN THE EQUIVALENT STIFFNESS) "
                    "OR 0 OR BELOW (THEY DO NOT)");
    return true;
}

int truncated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 1.0e9) return 1000000000;
    if (v <= -1.0e9) return -1000000000;
    return static_cast<int>(v);
}

} // namespace pc
