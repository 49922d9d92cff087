// Pile-section properties by depth: pure reads of the section table PSECT, safe on any number
// of worker threads at once. The only value that the search depends on beyond the input is the
// sentinel after the last section of each row, stored once by set_section_sentinels.
#include "common/blocks.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

using SectionColumn = FArray2<double, kMaxPropRows, kMaxPropSections>;

// The sentinel of row b: the top of a notional section below the last one.
double sentinel_of(int b) { return 1.2 * PPROPS.PLENG(b); }

int sections_of(int b) {
    const int n = PPROPS.NPSEC(b);
    PC_ASSERT(1 <= n && n <= kMaxPropSections);
    PC_ASSERT(PSECT.SECTOP(b, n + 1) == sentinel_of(b));
    return n;
}

// Section of the interpolating search at r (distance below the head): 1 above the first
// section, n below the last, else the first section whose bottom is at or below r.
int section_by_bottom(int b, int n, double r) {
    const auto& t = PSECT;
    if (r < t.SECTOP(b, 1)) return 1;
    if (r > t.SECBOT(b, n)) return n;
    for (int j = 1; j <= n; ++j)
        if (t.SECBOT(b, j) >= r) return j;
    return n;
}

// The first section whose next top (the sentinel after the last) lies below r; on a boundary
// the lower section.
int section_by_next_top(int b, int n, double r) {
    for (int j = 1; j <= n; ++j)
        if (PSECT.SECTOP(b, j + 1) > r) return j;
    return n;
}

double relative(int p, double s) { return s - PILES.PTOPX(p); }

double interpolate(int p, int b, double s, const SectionColumn& top, const SectionColumn& bot) {
    const auto& t = PSECT;
    const int n = sections_of(b);
    const double r = relative(p, s);
    if (r < t.SECTOP(b, 1)) return top(b, 1);
    if (r > t.SECBOT(b, n)) return bot(b, n);
    const int j = section_by_bottom(b, n, r);
    const double length = t.SECBOT(b, j) - t.SECTOP(b, j);
    // A section of zero length has no line to follow: its top value (not 0/0).
    if (length == 0.0) return top(b, j);
    return top(b, j) + (r - t.SECTOP(b, j)) * (bot(b, j) - top(b, j)) / length;
}

template <class Column> auto by_next_top(int p, int b, double s, const Column& c) {
    return c(b, section_by_next_top(b, sections_of(b), relative(p, s)));
}

template <class Column> auto by_bottom(int p, int b, double s, const Column& c) {
    return c(b, section_by_bottom(b, sections_of(b), relative(p, s)));
}

// A node outside the slots of the table is a broken invariant of the discretisation.
double node_value(const FArray2Rows<double, kMaxPileEntries, kNodeSlots>& t, int p, int a) {
    if (a >= 1) return t(p, a);
    return t(p, 1) + (a - 1) * (t(p, 2) - t(p, 1));
}

} // namespace

double SECDIAM(int p, int b, double s) {
    const double d = interpolate(p, b, s, PSECT.DIAMT, PSECT.DIAMB);
    if (d < 1e-5) return PSECT.DIAMT(b, PPROPS.NPSEC(b));
    return d;
}

double SECIZ(int p, int b, double s) { return interpolate(p, b, s, PSECT.XIZT, PSECT.XIZB); }
double SECIY(int p, int b, double s) { return interpolate(p, b, s, PSECT.XIYT, PSECT.XIYB); }
double SECAREA(int p, int b, double s) { return interpolate(p, b, s, PSECT.AREAT, PSECT.AREAB); }
double SECGJ(int p, int b, double s) { return interpolate(p, b, s, PSECT.GJT, PSECT.GJB); }
double SECMN(int p, int b, double s) { return interpolate(p, b, s, PSECT.XMNT, PSECT.XMNB); }
double SECVN(int p, int b, double s) { return interpolate(p, b, s, PSECT.XVNT, PSECT.XVNB); }
double SECMNZ(int p, int b, double s) { return interpolate(p, b, s, PSECT.XMNZT, PSECT.XMNZB); }
double SECMNY(int p, int b, double s) { return interpolate(p, b, s, PSECT.XMNYT, PSECT.XMNYB); }
double SECVNZ(int p, int b, double s) { return interpolate(p, b, s, PSECT.XVNZT, PSECT.XVNZB); }
double SECVNY(int p, int b, double s) { return interpolate(p, b, s, PSECT.XVNYT, PSECT.XVNYB); }
double SECCURZ(int p, int b, double s) { return interpolate(p, b, s, PSECT.CURZT, PSECT.CURZB); }
double SECCURY(int p, int b, double s) { return interpolate(p, b, s, PSECT.CURYT, PSECT.CURYB); }
double SECEIZ(int p, int b, double s) { return interpolate(p, b, s, PSECT.EIZT, PSECT.EIZB); }
double SECEIY(int p, int b, double s) { return interpolate(p, b, s, PSECT.EIYT, PSECT.EIYB); }

double SECHZ(int p, int b, double s) { return by_bottom(p, b, s, PSECT.SECHZV); }
double SECHY(int p, int b, double s) { return by_bottom(p, b, s, PSECT.SECHYV); }

double SECEMOD(int p, int b, double s) { return by_next_top(p, b, s, PSECT.EMODT); }
int IEIZIND(int p, int b, double s) { return by_next_top(p, b, s, PSECT.IEIZ); }
int IEIYIND(int p, int b, double s) { return by_next_top(p, b, s, PSECT.IEIY); }
int IMNCAP(int p, int b, double s) { return by_next_top(p, b, s, PSECT.ISECMN); }
int ITAPER(int p, int b, double s) { return by_bottom(p, b, s, PSECT.ISECTP); }
int INONLIN(int p, int b, double s) { return by_bottom(p, b, s, PSECT.ISECNL); }

double ZNODEX(int p, int a) { return node_value(PILENODE.ZNODE, p, a); }
double SNODEX(int p, int a) { return node_value(PILENODE.SNODE, p, a); }

void set_section_sentinels(int nrows) {
    PC_ASSERT(0 <= nrows && nrows <= kMaxPropRows);
    for (int b = 1; b <= nrows; ++b) {
        const int n = PPROPS.NPSEC(b);
        PC_ASSERT(1 <= n && n <= kMaxPropSections);
        PSECT.SECTOP(b, n + 1) = sentinel_of(b);
    }
}

double section_inertia(double given, double width) {
    if (given < 1e-10) return (width * width * 0.0491) * (width * width);
    return given;
}

} // namespace pc
