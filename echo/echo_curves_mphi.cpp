// The last steps of the input echo: the moment-curvature sets (Table J) filed into MPHI with
// their bilinear copies, the copy of the moment-curvature listing of the nonlinear cross
// sections, the reduction factors along depth (Table J1) and the soil-movement profile
// (Table J2); the reduction factors of closely spaced piles (Table K) follow.
#include <span>
#include <string>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"

namespace pc {
namespace {

constexpr int kEcho = kChEcho;

const Format kTableJ("(/,/,/,5X,'* TABLE J *   MOMENT CURVATURE SETS    ')");
const Format kUserSets("(/,/,5X,'  USER DEFINED MOMENT CURVATURE')");
const Format kSetCount("(/,7X,'NUM OF SETS :',I3)");
const Format kMcSet("(/,/,7X,'CURVE SET',I3,10X,'NUM OF CURVES',I3,/)");
const Format kMcCurve("(/,8X,'CURVE',I3,6X,'        AXIAL LOAD ',3X,E10.3,A4,/)");
const Format kMcCols("(12X,'POINT',14X,'MOMENT',13X,'CURVATURE',/,"
                     "12X,'     ',13X,A4,'-',A2,13X,'RADIAN/',A2)");
const Format kGenerated("(/,/,5X,'  INTERNALLY GENERATED MOMENT CURVATURE',/)");

const Format kTableJ1("(/,/,/,5X,'* TABLE J1 *  REDUCTION FACTORS ALONG DEPTH  ')");
const Format kRfSet("(/,8X,'  SET',I3,10X,'NUM OF POINTS',I3,/)");
const Format kRfCols("(12X,'     DEPTH,',A2,10X,'P-FACTOR   ',10X,'Y-FACTOR   ')");

const Format kTableJ2("(/,/,/,5X,'* TABLE J2 *  SOIL MOVEMENT DATA       ')");
const Format kSmColsSpace("(12X,'POINT',9X,'DEPTH',13X,'MOVE Y-DIR',13X,'MOVE Z-DIR',/,"
                          "12X,'     ',9X,2X,A2,18X,A2,18X,A2)");
const Format
    kSmColsPlane("(12X,'POINT',9X,'DEPTH',13X,'MOVE Y-DIR',/,12X,'     ',9X,2X,A2,18X,A2)");

void put(const Format& f) { write_fmt(kEcho, f, std::span<const FItem>{}); }

bool insym() { return CONTRL.INSYM == 1; }

// An elastic-perfectly-plastic curve as the user gives it: the origin, the yield point and the
// end of a plateau at the yield moment (with non-symmetric sections the same on both sides of
// the origin, point 3). Comparisons are exact: only a curve entered as such passes.
bool bilinear_curve(int s, int c) {
    const auto& m = MPHI;
    if (!insym())
        return m.NMCPT(s, c) == 3 && m.MCMOM(s, c, 1) == 0.0 && m.MCCUR(s, c, 1) == 0.0 &&
               m.MCMOM(s, c, 2) == m.MCMOM(s, c, 3);
    return m.NMCPT(s, c) == 5 && m.MCMOM(s, c, 3) == 0.0 && m.MCCUR(s, c, 3) == 0.0 &&
           m.MCMOM(s, c, 1) == m.MCMOM(s, c, 2) && m.MCMOM(s, c, 4) == m.MCMOM(s, c, 5);
}

// The user sets into MPHI; a set whose every curve is bilinear is marked and copied whole.
void file_user_sets() {
    const auto& in = TABLEJ;
    auto& m = MPHI;
    for (int s = 1; s <= in.NMCSET; ++s) {
        m.NMCCRV(s) = in.MCINNC(s, 0);
        for (int c = 1; c <= m.NMCCRV(s); ++c) {
            m.NMCPT(s, c) = in.MCINNC(s, c);
            m.MCAXL(s, c) = in.MCINM(s, c, 0);
            for (int k = 1; k <= m.NMCPT(s, c); ++k) {
                m.MCMOM(s, c, k) = in.MCINM(s, c, k);
                m.MCCUR(s, c, k) = in.MCINC(s, c, k);
            }
        }
    }
    for (int s = 1; s <= in.NMCSET; ++s) {
        bool passes = true;
        for (int c = 1; c <= m.NMCCRV(s) && passes; ++c)
            passes = bilinear_curve(s, c);
        m.KMCSYM(s) = passes ? 1 : 0;
        if (!passes) continue;
        for (int c = 1; c <= m.NMCCRV(s); ++c)
            for (int k = 1; k <= m.NMCPT(s, c); ++k) {
                m.MCMOMK(s, c, k) = m.MCMOM(s, c, k);
                m.MCCURK(s, c, k) = m.MCCUR(s, c, k);
            }
    }
}

void echo_user_sets() {
    const auto& m = MPHI;
    const auto& l = ULABEL;
    put(kUserSets);
    write_fmt(kEcho, kSetCount, {TABLEJ.NMCSET});
    for (int s = 1; s <= TABLEJ.NMCSET; ++s) {
        write_fmt(kEcho, kMcSet, {s, m.NMCCRV(s)});
        for (int c = 1; c <= m.NMCCRV(s); ++c) {
            write_fmt(kEcho, kMcCurve, {c, TOKIP(m.MCAXL(s, c)), l.UFRP4});
            write_fmt(kEcho, kMcCols, {l.UFRP4, l.ULEN2, l.ULEN2});
            for (int k = 1; k <= m.NMCPT(s, c); ++k) {
                WRBLNK(kEcho, 10);
                WRINT(kEcho, 5, k);
                WRBLNK(kEcho, 11);
                WRREAL(kEcho, 12, 5, TOKIP(m.MCMOM(s, c, k)));
                WRBLNK(kEcho, 9);
                WRREAL(kEcho, 12, 5, m.MCCUR(s, c, k));
                WREOL(kEcho);
            }
        }
    }
}

using Counts = FArray2<int, kMaxCrossSects, kMaxMcCurves + 1, 1, 0>;
using Axial = FArray2<double, kMaxCrossSects, kMaxMcCurves>;
using Index = FArray2<int, kMaxCrossSects, kMaxMcCurves>;
using Moments = FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0>;
using Curvatures = FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints>;

// One bending direction of cross section x as set n: its curves, and with key points the
// bilinear copy (M0, 0), P(i1), P(m) or, with non-symmetric sections, (M0, 0), P(i1), (0, 0),
// P(i3), P(m), P being the points of the key-point curve and m its last point.
void file_section_set(int n,
                      int x,
                      const Counts& nc,
                      const Axial& ax,
                      const Moments& mm,
                      const Curvatures& mc,
                      const Counts& knc,
                      const Index& ix,
                      const Index& ix2,
                      const Moments& km,
                      const Curvatures& kc) {
    auto& m = MPHI;
    m.NMCCRV(n) = nc(x, 0);
    for (int c = 1; c <= m.NMCCRV(n); ++c) {
        m.NMCPT(n, c) = nc(x, c);
        m.MCAXL(n, c) = ax(x, c);
        for (int k = 1; k <= m.NMCPT(n, c); ++k) {
            m.MCMOM(n, c, k) = mm(x, c, k);
            m.MCCUR(n, c, k) = mc(x, c, k);
        }
    }
    if (XSECT.NLKEYP(x) != 1) {
        m.KMCSYM(n) = 0;
        return;
    }
    m.KMCSYM(n) = 1;
    for (int c = 1; c <= m.NMCCRV(n); ++c) {
        const int last = knc(x, c);
        const int i1 = ix(x, c);
        const int i3 = ix2(x, c);
        // The reader accepts key points only within their curve.
        PC_ASSERT(1 <= i1 && i1 <= last && last <= kMaxMcPoints);
        const double m0 = insym() ? km(x, c, 0) : 0.0;
        const auto set = [&](int k, double moment, double curvature) {
            m.MCMOMK(n, c, k) = moment;
            m.MCCURK(n, c, k) = curvature;
        };
        set(1, m0, 0.0);
        set(2, km(x, c, i1), kc(x, c, i1));
        if (insym()) {
            PC_ASSERT(1 <= i3 && i3 <= last);
            set(3, 0.0, 0.0);
            set(4, km(x, c, i3), kc(x, c, i3));
            set(5, km(x, c, last), kc(x, c, last));
        } else {
            set(3, km(x, c, last), kc(x, c, last));
        }
    }
}

// The sets of the nonlinear cross sections after the user sets, in the numbering that the
// section table gives them (z, then y in the space model; none for type 10). Returns how many.
int file_section_sets() {
    if (XSECT.NSECT < 1) return 0;
    const auto& g = MCSECT;
    const auto& k = MCKEYP;
    int n = TABLEJ.NMCSET;
    for (int x = 1; x <= g.NMCGZ; ++x) {
        if (XSECT.IXSNL(x) != 1 || XSECT.NLTYPE(x) == 10) continue;
        ++n;
        file_section_set(n, x, g.MGZNC, g.MGZAX, g.MGZM, g.MGZC, k.MKZNC, k.MKZIX, k.MKZIX2, k.MKZM,
                         k.MKZC);
        if (CONTRL.IANTYP != 3) continue;
        ++n;
        file_section_set(n, x, g.MGYNC, g.MGYAX, g.MGYM, g.MGYC, k.MKYNC, k.MKYIX, k.MKYIX2, k.MKYM,
                         k.MKYC);
    }
    return n - TABLEJ.NMCSET;
}

// The listing that comes with the input holds the generated sets as text: each of its lines is
// copied as it stands (at most 256 characters, trailing blanks dropped), never interpreted.
void copy_mphi_listing() {
    put(kGenerated);
    std::string line;
    while (read_line(kChMPhi, line)) {
        WRTRIM(kEcho, line);
        WREOL(kEcho);
    }
}

void echo_depth_factors() {
    if (CONTRL.IRFDEP != 1) return;
    const auto& r = RFDEPTH;
    put(kTableJ1);
    if (r.NRFSET < 1) return;
    write_fmt(kEcho, kSetCount, {r.NRFSET});
    for (int s = 1; s <= r.NRFSET; ++s) {
        write_fmt(kEcho, kRfSet, {s, r.KRFSET(s, 2)});
        write_fmt(kEcho, kRfCols, {ULABEL.UDEP2});
        for (int j = 1; j <= r.KRFSET(s, 2); ++j) {
            WRBLNK(kEcho, 11);
            WRREAL(kEcho, 12, 5, TOFT(r.RFDEP(s, j)));
            WRBLNK(kEcho, 9);
            WRREAL(kEcho, 12, 5, r.RFP(s, j));
            WRBLNK(kEcho, 9);
            WRREAL(kEcho, 12, 5, r.RFY(s, j));
            WREOL(kEcho);
        }
    }
}

// Movements are printed in the internal length unit, depths in feet or metres.
void echo_soil_movement() {
    if (CONTRL.ISMOVE != 1) return;
    const auto& m = SOILMOV;
    const auto& l = ULABEL;
    const bool space = CONTRL.IANTYP == 3;
    put(kTableJ2);
    if (space)
        write_fmt(kEcho, kSmColsSpace, {l.UDEP2, l.ULEN2, l.ULEN2});
    else
        write_fmt(kEcho, kSmColsPlane, {l.UDEP2, l.ULEN2});
    for (int k = 1; k <= m.NSMOV; ++k) {
        WRBLNK(kEcho, 10);
        WRINT(kEcho, 5, k);
        WRBLNK(kEcho, 11);
        WRREAL(kEcho, 12, 5, TOFT(m.SMDEP(k)));
        WRBLNK(kEcho, 9);
        WRREAL(kEcho, 12, 5, m.SMOVY(k));
        if (space) {
            WRBLNK(kEcho, 9);
            WRREAL(kEcho, 12, 5, m.SMOVZ(k));
        }
        WREOL(kEcho);
    }
}

} // namespace

void echo_mphi_and_factors() {
    if (CONTRL.IMCSET >= 1) put(kTableJ);
    if (CONTRL.IMCSET >= 1 && TABLEJ.NMCSET >= 1) {
        file_user_sets();
        echo_user_sets();
    }
    if (file_section_sets() >= 1) copy_mphi_listing();
    echo_depth_factors();
    echo_soil_movement();
    echo_reduction_factors();
}

} // namespace pc
