// Checks of the slab deck: the control values before the mesh is read, then the mesh and the
// restraints, with the widest front of the element order that sizes the frontal solver. A failed
// check leaves its numbered diagnoses and the rest of the deck on the slab report and fails the
// slab analysis.
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kCheck1Diag("(/,/,' *** DIAGNOSIS BY CHECK1, ERROR',I3)");
const Format kCheck2Diag("(/,/,' *** DIAGNOSIS BY CHECK2, ERROR',I3,6X,' ASSOCIATED NUMBER',I5)");
const Format kNeverAppears("(/,' CHECK WHY NODE',I4,' NEVER APPEARS')");
const Format kFrontWidth("(/,/,' MAXIMUM FRONTWIDTH ENCOUNTERED =',I5)");
const Format kPostDisaster("(/,/,' NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS',/)");

std::string num(int v) { return fmt_i(v, 0); }

// The records of the deck not read yet, each as 80 columns after five blanks.
void list_rest_of_deck() {
    write_fmt(kChSlabReport, kPostDisaster, {});
    std::string line;
    while (read_line(kChSlabDeck, line)) {
        line.resize(80, ' ');
        write_record(kChSlabReport, "     " + line);
    }
}

} // namespace

void CHECK1(int& status) {
    const auto& C = SLABCTL;
    // What each test names: the control value and the values it may take. The fixed sizes are
    // the program's own, not the deck's.
    const auto value = [](const char* name, int v) { return std::string(name) + " = " + num(v); };
    const std::string elements = num(C.NELEM) + (C.NELEM == 1 ? " ELEMENT" : " ELEMENTS");
    // NNODE is checked here: the product of the counts as read is formed without overflow.
    const long long used = static_cast<long long>(C.NELEM) * C.NNODE;
    struct Test {
        bool failed;
        int at; // the value's place in the first control record; 0: a fixed size
        std::string item;
        std::string problem;
    };
    const std::array<Test, 12> tests = {{
        {C.NPOIN <= 0, 1, value("NPOIN", C.NPOIN), "AT LEAST 1 NODE IS REQUIRED"},
        {C.NPOIN > used, 1, value("NPOIN", C.NPOIN),
         "MORE NODES THAN " + elements + " OF " + num(C.NNODE) + " NODES CAN USE (" +
             fmt_i(used, 0) + ")"},
        {C.NVFIX < 0 || C.NVFIX > C.NPOIN, 6, value("NVFIX", C.NVFIX),
         "EXPECTED 0 TO NPOIN = " + num(C.NPOIN) + " RESTRAINED NODES"},
        {C.NCASE <= 0, 0, value("NCASE", C.NCASE), "EXPECTED 1 OR MORE"},
        {C.NTYPE < 0 || C.NTYPE > 2, 0, value("NTYPE", C.NTYPE), "EXPECTED 0 TO 2"},
        {!(C.NNODE == 4 || C.NNODE == 8 || C.NNODE == 9), 4, value("NNODE", C.NNODE),
         "EXPECTED 4, 8 OR 9 NODES PER ELEMENT"},
        {C.NDOFN < 2 || C.NDOFN > 6, 0, value("NDOFN", C.NDOFN), "EXPECTED 2 TO 6"},
        {C.NMATS <= 0 || C.NMATS > C.NELEM, C.NELEM < 1 ? 2 : 3,
         C.NELEM < 1 ? value("NELEM", C.NELEM) : value("NMATS", C.NMATS),
         C.NELEM < 1 ? std::string("AT LEAST 1 ELEMENT IS REQUIRED")
                     : "EXPECTED 1 TO NELEM = " + num(C.NELEM) + " MATERIALS"},
        {C.NPROP < 3 || C.NPROP > 5, 0, value("NPROP", C.NPROP), "EXPECTED 3 TO 5"},
        {C.NGAUS < 1 || C.NGAUS > 3, 5, value("NGAUS", C.NGAUS),
         "EXPECTED 1, 2 OR 3 GAUSS POINTS PER DIRECTION"},
        {C.NDIME < 1 || C.NDIME > 3, 0, value("NDIME", C.NDIME), "EXPECTED 1 TO 3"},
        {C.NSTRE < 2 || C.NSTRE > 8, 0, value("NSTRE", C.NSTRE), "EXPECTED 2 TO 8"},
    }};
    bool any = false;
    for (int k = 0; k < 12; ++k) {
        const Test& t = tests[static_cast<std::size_t>(k)];
        if (!t.failed) continue;
        any = true;
        for (const int unit : {kChSlabLog, kChSlabReport, kChStdErr})
            write_fmt(unit, kCheck1Diag, {k + 1});
        name_slab_fault(t.at == 0
                            ? SlabFault{0, "FIXED SIZES OF THE SLAB PROGRAM", t.item, t.problem}
                            : slab_control_fault(1, t.at, t.item, t.problem));
    }
    if (!any) return;
    list_rest_of_deck();
    report_slab_faults(kStatusInputInconsistent, status);
}

void CHECK2(const RArr2& XYNOD,
            const IArr1& NODFIX,
            const IArr2& KODFIX,
            IArr2& NODEL,
            const IArr1& MATEL,
            int& status) {
    auto& C = SLABCTL;
    const auto& L = SLABWK.LINES;
    const int npoin = C.NPOIN;
    const int nelem = C.NELEM;
    const int nnode = C.NNODE;
    std::array<int, 25> nerr{}; // errors 13..24 at their numbers
    // The first items each error counts, named below its diagnosis.
    std::array<std::vector<SlabFault>, 25> named;
    const auto count = [&](int k, auto&& fault) {
        if (nerr[static_cast<std::size_t>(k)]++ < kSlabNamedPerError)
            named[static_cast<std::size_t>(k)].push_back(fault());
    };
    // A fault of value v of element e's record (0: of the record).
    const auto element = [&](int e, int v, std::string item, std::string problem) {
        return slab_element_fault(e, v, std::move(item), std::move(problem));
    };
    const auto node = [&](int n, std::string problem) {
        return SlabFault{slab_deck_line(L.node, n), "NODES", slab_node_name(n), std::move(problem)};
    };
    const auto restraint = [&](int r, std::string problem) {
        return SlabFault{slab_deck_line(L.restraint, r), "RESTRAINTS", "RESTRAINT RECORD " + num(r),
                         std::move(problem)};
    };
    const auto line_of = [](int line) {
        return line > 0 ? " (DECK LINE " + num(line) + ")" : std::string();
    };
    C.MFRON = kSlabMinFront;
    std::vector<int> nfrchg(static_cast<std::size_t>(nelem) + 2, 0);

    // Coincident nodes: a test of every pair, which takes a stop request between its rows.
    for (int i = 2; i <= npoin; ++i) {
        if (const int interrupted = slab_interrupted(); interrupted != 0) {
            status = interrupted;
            return;
        }
        for (int j = 1; j < i; ++j) {
            bool same = true;
            for (int d = 1; d <= C.NDIME && same; ++d)
                same = XYNOD(d, i) == XYNOD(d, j);
            if (!same) continue;
            count(13, [&] {
                return node(i, "IT LIES AT X = " + slab_real(XYNOD(1, i)) +
                                   ", Y = " + slab_real(XYNOD(2, i)) + ", AS " + slab_node_name(j) +
                                   " DOES" + line_of(slab_deck_line(L.node, j)));
            });
        }
    }
    for (int e = 1; e <= nelem; ++e)
        if (MATEL(e) <= 0 || MATEL(e) > C.NMATS)
            count(14, [&] {
                return element(e, 3, slab_element_name(e),
                               "MATERIAL NUMBER " + num(MATEL(e)) + " IS OUTSIDE 1 TO " +
                                   num(C.NMATS));
            });
    for (int e = 1; e <= nelem; ++e)
        for (int i = 1; i <= nnode; ++i) {
            const int n = NODEL(i, e);
            const auto item = [&] {
                return slab_element_name(e) + ", NODE " + num(i) + " OF " + num(nnode);
            };
            if (n == 0)
                count(15, [&] {
                    return element(e, 3 + i, item(),
                                   "NODE NUMBER 0: EVERY NODE OF AN ELEMENT IS GIVEN");
                });
            if (n < 0 || n > npoin)
                count(16, [&] {
                    return element(e, 3 + i, item(),
                                   "NODE NUMBER " + num(n) + " IS OUTSIDE 1 TO " + num(npoin));
                });
        }

    // One pass over the elements finds, for every node, its first element, its last appearance
    // and its repeats within one element.
    std::vector<int> first(static_cast<std::size_t>(npoin) + 1, 0);
    std::vector<int> seen_in(static_cast<std::size_t>(npoin) + 1, 0);
    std::vector<int> seen_at(static_cast<std::size_t>(npoin) + 1, 0); // its position there
    std::vector<int> last(static_cast<std::size_t>(npoin) + 1, 0);    // flat position + 1 in NODEL
    for (int e = 1; e <= nelem; ++e)
        for (int i = 1; i <= nnode; ++i) {
            const int n = NODEL(i, e);
            if (n < 1 || n > npoin) continue;
            const auto un = static_cast<std::size_t>(n);
            if (seen_in[un] == e) {
                count(17, [&] {
                    return element(e, 3 + i, slab_element_name(e),
                                   "NODE NUMBER " + num(n) + " STANDS AT POSITIONS " +
                                       num(seen_at[un]) + " AND " + num(i) + " OF ITS NODES");
                });
            } else {
                seen_in[un] = e;
                seen_at[un] = i;
            }
            if (first[un] == 0) first[un] = e;
            last[un] = (e - 1) * nnode + i;
        }
    for (int n = 1; n <= npoin; ++n) {
        const auto un = static_cast<std::size_t>(n);
        if (first[un] == 0) {
            write_fmt(kChSlabReport, kNeverAppears, {n});
            count(18, [&] { return node(n, "NO ELEMENT USES THE NODE"); });
            if (std::fabs(XYNOD(1, n)) + std::fabs(XYNOD(2, n)) > 1e-30)
                count(19, [&] {
                    return node(n, "NO ELEMENT USES THE NODE, WHICH LIES AT X = " +
                                       slab_real(XYNOD(1, n)) + ", Y = " + slab_real(XYNOD(2, n)));
                });
            for (int r = 1; r <= C.NVFIX; ++r)
                if (NODFIX(r) == n)
                    count(20, [&] {
                        return restraint(r, "IT RESTRAINS " + slab_node_name(n) +
                                                ", WHICH NO ELEMENT USES");
                    });
            continue;
        }
        nfrchg[static_cast<std::size_t>(first[un])] += C.NDOFN;
        const int e2 = (last[un] - 1) / nnode + 1;
        if (e2 < nelem) nfrchg[static_cast<std::size_t>(e2) + 1] -= C.NDOFN;
        NODEL.data()[last[un] - 1] = -n;
    }

    // Widest front: the running count of active variables while each element is assembled.
    int width = 0;
    int front = 0;
    for (int e = 1; e <= nelem; ++e) {
        front += nfrchg[static_cast<std::size_t>(e)];
        width = std::max(width, front);
    }
    write_fmt(kChSlabReport, kFrontWidth, {width});
    if (width > kSlabMinFront) C.MFRON = width + 1;
    if (width > C.MFRON) nerr[21] = 1;

    for (int r = 1; r <= C.NVFIX; ++r) {
        if (NODFIX(r) <= 0 || NODFIX(r) > npoin)
            count(22, [&] {
                return restraint(r, "NODE NUMBER " + num(NODFIX(r)) + " IS OUTSIDE 1 TO " +
                                        num(npoin));
            });
        bool restrained = false;
        for (int d = 1; d <= C.NDOFN; ++d)
            restrained = restrained || KODFIX(d, r) > 0;
        if (!restrained)
            count(23, [&] { return restraint(r, "NO CODE IS POSITIVE: IT RESTRAINS NOTHING"); });
        for (int j = 1; j < r; ++j)
            if (NODFIX(j) == NODFIX(r))
                count(24, [&] {
                    return restraint(r, "IT REPEATS NODE NUMBER " + num(NODFIX(r)) +
                                            " OF RESTRAINT RECORD " + num(j) +
                                            line_of(slab_deck_line(L.restraint, j)));
                });
    }

    // The marks go before anything is reported: NODEL leaves the check as it came.
    // A mark lies in -npoin..-1; an entry read below that (down to the least integer, which has
    // no negation) is a fault of the deck and stays as read.
    int* nodes = NODEL.data();
    for (int k = 0; k < NODEL.size(); ++k)
        if (nodes[k] < 0 && nodes[k] >= -npoin &&
            last[static_cast<std::size_t>(-nodes[k])] == k + 1)
            nodes[k] = -nodes[k];
    bool any = false;
    for (int k = 13; k <= 24; ++k) {
        const int n = nerr[static_cast<std::size_t>(k)];
        if (n == 0) continue;
        any = true;
        write_fmt(kChSlabReport, kCheck2Diag, {k, n});
        const auto& items = named[static_cast<std::size_t>(k)];
        for (const auto& f : items)
            name_slab_fault(f);
        if (k == 21)
            name_slab_fault({0, "FRONTAL SOLVER", "MFRON = " + num(C.MFRON),
                             "THE WIDEST FRONT HOLDS " + num(width) + " VARIABLES"});
        if (n > static_cast<int>(items.size()) && k != 21) {
            write_record(kChSlabReport,
                         "     AND " + num(n - static_cast<int>(items.size())) + " MORE");
            count_slab_faults(n - static_cast<int>(items.size()));
        }
    }
    if (!any) return;
    list_rest_of_deck();
    report_slab_faults(kStatusInputInconsistent, status);
}

} // namespace pc
