// The curve and section search of the tip-to-head integration, resumed from the element below,
// against the search from the first curve and the first section for every element: piles whose
// first two curves sit at the ground, above, at and below node depths, on several sections.
#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "axial/integration.hpp"

namespace pc::test {
namespace {

// The search as the integration defines it, from curve 1 and section entry 2 every time.
ElementSite full_search(const AxialPile& pile,
                        int e,
                        const TzValues& dep,
                        const SecTable& pos,
                        const SecTable& per,
                        const SecTable& ea) {
    const int n = pile.n;
    const double hv = pile.lv / n, h = pile.length / n;
    const double z = pile.top + pile.lv - (e - 0.5) * hv;
    const double s = pile.length - (e - 0.5) * h;
    ElementSite st;
    for (int c = 1;; ++c) {
        if (z < dep(c)) {
            st.c = c == 1 ? 0 : c;
            st.wdep = c == 1 ? 0.0 : (z - dep(c - 1)) / (dep(c) - dep(c - 1));
            break;
        }
        if (z == dep(c) || c == n + 1) {
            st.c = c;
            st.wdep = 1.0;
            break;
        }
    }
    int m = 2;
    while (m < 2 * pile.nsec && pos(m) < s)
        ++m;
    const double f = pos(m) > pos(m - 1) ? (s - pos(m - 1)) / (pos(m) - pos(m - 1)) : 1.0;
    st.per = per(m - 1) + (per(m) - per(m - 1)) * f;
    st.ea = ea(m - 1) + (ea(m) - ea(m - 1)) * f;
    return st;
}

TEST(ElementSearch, ResumedEqualsFull) {
    struct Case {
        int n;
        double free_segments; // ground below the head, in elements
        double lv;            // vertical length (batter)
        int nsec;
    };
    const Case cases[] = {{1, 0.0, 300, 1},   {2, 0.5, 300, 1},    {10, 0.0, 600, 1},
                          {10, 1.0, 600, 2},  {10, 2.2, 600, 3},   {25, 7.5, 560, 4},
                          {100, 0.3, 900, 5}, {110, 40.0, 1100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        AxialPile pile;
        pile.n = c.n;
        pile.top = 12.0;
        pile.length = 1.1 * c.lv;
        pile.lv = c.lv;
        pile.nsec = c.nsec;
        const double hv = c.lv / c.n;
        const double ground = pile.top + c.free_segments * hv;
        TzValues dep{};
        dep(1) = dep(2) = ground;
        for (int k = 3; k <= c.n + 1; ++k)
            dep(k) = pile.top + (k - 1) * hv;
        SecTable pos{}, per{}, ea{};
        pos(1) = 0.0;
        for (int j = 1; j <= c.nsec; ++j) {
            const double bot = pile.length * j / c.nsec;
            pos(2 * j) = bot;
            if (j < c.nsec) pos(2 * j + 1) = bot;
            per(2 * j - 1) = 10.0 + j;
            per(2 * j) = 9.0 + j;
            ea(2 * j - 1) = 1e6 * j;
            ea(2 * j) = 2e6 * j;
        }
        ElementSite site[kTzCurves];
        element_sites(pile, dep, pos, per, ea, site);
        for (int e = 1; e <= c.n; ++e) {
            SCOPED_TRACE(e);
            const ElementSite want = full_search(pile, e, dep, pos, per, ea);
            EXPECT_EQ(site[e - 1].c, want.c);
            EXPECT_EQ(site[e - 1].wdep, want.wdep);
            EXPECT_EQ(site[e - 1].per, want.per);
            EXPECT_EQ(site[e - 1].ea, want.ea);
        }
    }
}

} // namespace
} // namespace pc::test
