// Table K: the p- and y-multipliers of closely spaced piles. The computed modes take the sense of
// the movement from the loads of load case 1 (mode 1) or from the predefined movement (mode 3);
// in the space model the two directions are then combined into PMULT and YMULT with weights from
// the same loads or movement. The user modes print the factors of the pile table.
#include <cmath>
#include <span>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"
#include "loads/loads.hpp"
#include "soil/soil.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

constexpr int kEcho = kChEcho;

const Format kTableK("(/,/,/,5X,'* TABLE K *   REDUCTION FACTORS        ')");
const Format kDiameter("(/,7X,'PILE DIAMETER = ',F10.3,1X,A3)");
const Format kAverage("(/,7X,'AVERAGE DIAMETER IS USED TO GET RATIO S/B')");
// A block heading: its title (for a direction, the direction after it; for a computed mode, a
// line on the sense), a line of 40 blanks and the column line.
constexpr const char* kBlockHead = "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE VARNOS'";
constexpr const char* kBlockTail = ",/,7X,'                                 ',/,"
                                   "7X,'     VARNO NO     P-FACTOR     Y-FACTOR        ',/)";
const Format kBlockPlane(std::string(kBlockHead) + kBlockTail);
const Format kBlockUser(std::string(kBlockHead) + ",1X,A" + kBlockTail);
const Format kBlockComputed(std::string(kBlockHead) + ",1X,A,/,7X,A,1X,A,A3" + kBlockTail);

using Factors = FArray1<double, kMaxPileEntries>;

double sense(double v) { return v < 0.0 ? -1.0 : 1.0; }
const char* sense_text(double v) { return v < 0.0 ? "(-)" : "(+)"; }

// The diameter at the top of the first pile's property (0 when there is no pile).
double first_pile_diameter() {
    const int pp = PILES.NPILE >= 1 ? PILES.IPPROP(1) : 0;
    return pp >= 1 && pp <= kMaxPropRows ? PSECT.DIAMT(pp, 1) : 0.0;
}

void heading() { write_fmt(kEcho, kTableK, std::span<const FItem>{}); }

void rows(const Factors& pf, const Factors& yf) {
    for (int p = 1; p <= PILES.NPILE; ++p) {
        WRBLNK(kEcho, 12);
        WRINT(kEcho, 5, p);
        WRBLNK(kEcho, 5);
        WRREAL(kEcho, 12, 4, pf(p));
        WRBLNK(kEcho, 1);
        WRREAL(kEcho, 12, 4, yf(p));
        WREOL(kEcho);
    }
}

// A block of the space model for direction 'Y' or 'Z'; mode 1 or 3 also says the sense.
void space_block(char dir, int mode, double v, const Factors& pf, const Factors& yf) {
    const bool y = dir == 'Y';
    const char* along = y ? "ALONG Y-DIRECTION" : "ALONG Z-DIRECTION";
    if (mode == 1)
        write_fmt(kEcho, kBlockComputed,
                  {along, "ESTIMATED ASSUMING MOVEMENT IN",
                   y ? "THE DIRECTION OF Y-FORCE " : "THE DIRECTION OF Z-FORCE ", sense_text(v)});
    else if (mode == 3)
        write_fmt(kEcho, kBlockComputed,
                  {along, "ESTIMATED BASED ON DEFINED MOVEMENT IN",
                   y ? "THE Y-DIRECTION OF " : "THE Z-DIRECTION OF ", sense_text(v)});
    else
        write_fmt(kEcho, kBlockUser, {along});
    rows(pf, yf);
}

// PMULT and YMULT from the factors of both directions, weighted by a (along Y) and b (along Z);
// the Y factors are kept in PMULTY and YMULTY.
void combine(double a, double b) {
    auto& m = PYMULT;
    const double len = direction_length(a, b);
    const double cy = a / len;
    const double cz = b / len;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        m.PMULTY(p) = m.PMULT(p);
        m.YMULTY(p) = m.YMULT(p);
        m.PMULT(p) = std::sqrt((cy * m.PMULTY(p)) * (cy * m.PMULTY(p)) +
                               (cz * m.PMULTZ(p)) * (cz * m.PMULTZ(p)));
        m.YMULT(p) = std::sqrt((cy * m.YMULTY(p)) * (cy * m.YMULTY(p)) +
                               (cz * m.YMULTZ(p)) * (cz * m.YMULTZ(p)));
    }
}

void space_factors() {
    auto& m = PYMULT;
    const auto& k = CONTRL;
    auto& hooks = solver_hooks();
    const int mode = k.PYMODE;
    if (mode == 2 || mode == 4) {
        heading();
        space_block('Y', mode, 0.0, m.PMULTY, m.YMULTY);
        space_block('Z', mode, 0.0, m.PMULTZ, m.YMULTZ);
        return;
    }
    if (mode != 1 && mode != 3) return;
    double vy = 0.0;
    double vz = 0.0;
    double a = 0.0;
    double b = 0.0;
    if (mode == 1) {
        FArray1<double, 6> r{};
        CASRES(1, r);
        vy = r(2);
        vz = r(3);
        a = std::fabs(vy);
        b = std::fabs(vz);
        if (a == 0.0 && b == 0.0) {
            a = std::fabs(r(6));
            b = std::fabs(r(5));
        }
    } else {
        vy = k.PYMOVE(1);
        vz = k.PYMOVE(2);
        a = std::fabs(vy);
        b = std::fabs(vz);
    }
    if (a == 0.0 && b == 0.0) a = b = 1.0;
    // The factor routines write no line: called after the heading, what they may say about
    // the factors follows it.
    heading();
    hooks.redfacy(sense(vy));
    hooks.redfacz(sense(vz));
    const double d = first_pile_diameter();
    if (mode == 1) {
        if (k.IAVDIA != 0)
            write_fmt(kEcho, kAverage, std::span<const FItem>{});
        else
            write_fmt(kEcho, kDiameter, {TOMM(d), ULABEL.USML3});
    } else if (k.IAVDIA == 0) {
        write_fmt(kEcho, kDiameter, {d, ULABEL.ULEN3});
    }
    space_block('Y', mode, vy, m.PMULT, m.YMULT);
    space_block('Z', mode, vz, m.PMULTZ, m.YMULTZ);
    combine(a, b);
}

void plane_factors() {
    const auto& k = CONTRL;
    const int mode = k.PYMODE;
    if (mode == 0) return;
    const bool computed = mode == 1 || mode == 3;
    heading();
    if (mode == 1) {
        FArray1<double, 6> r{};
        CASRES(1, r);
        solver_hooks().redfacy(sense(r(2)));
    } else if (mode == 3) {
        solver_hooks().redfacy(sense(k.PYMOVE(1)));
    }
    if (computed && k.IAVDIA == 0)
        write_fmt(kEcho, kDiameter, {TOMM(first_pile_diameter()), ULABEL.USML3});
    write_fmt(kEcho, kBlockPlane, std::span<const FItem>{});
    rows(PYMULT.PMULT, PYMULT.YMULT);
}

} // namespace

void echo_reduction_factors() {
    if (CONTRL.IANTYP == 3)
        space_factors();
    else
        plane_factors();
}

} // namespace pc
