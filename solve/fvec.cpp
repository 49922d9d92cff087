// The foundation's force vector and tangent stiffness at the cap origin as sums over the piles,
// one parallel loop per call. Every pile writes its contribution, already carried to the
// origin, with its status and its conditions into a slot of its own; the calling thread then
// adds the slots in pile order. No lock is taken while piles are evaluated and the sums do not
// depend on the thread count or the schedule.
#include <cmath>
#include <omp.h>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/threads.hpp"
#include "pile/pile.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

// One pile's share of a loop, on its own cache lines.
struct alignas(64) PileSlot {
    double v[36];     // the contribution at the origin: 6, 36 (by columns) or 3 values
    int status;       // the status the pile's evaluation raised
    unsigned cond;    // the conditions it raised, bit 1 << code
    long long solves; // lateral solves of its head evaluations
};

// The slots of piles 1..NPILE (index p - 1); grown on the main thread only, kept between calls
// so that a loop allocates nothing once the largest group has been seen.
// Made as the library loads, never destroyed: the loop may still fill them while the process
// ends.
std::vector<PileSlot>& g_slots = *new std::vector<PileSlot>;

std::vector<PileSlot>& slots(int npile) {
    std::vector<PileSlot>& s = g_slots;
    if (s.size() < static_cast<std::size_t>(npile)) s.resize(static_cast<std::size_t>(npile));
    return s;
}

PileSchedule g_schedule = kDefaultPileSchedule;
PileLoopRecord g_record;

void clear(PileSlot& s) {
    s.status = 0;
    s.cond = 0;
    s.solves = 0;
}

// The loop over piles 1..npile: body(p, slot) on the threads of the last thread rule, then the
// captured channel writes in pile order and the piles' conditions into ICOND.
template <class Body> void run_loop(int npile, std::vector<PileSlot>& s, const Body& body) {
    const int n = THREAD.NTHRSET;
    const auto one = [&](int p) {
        PileCapture cap(p);
        PileSlot& slot = s[static_cast<std::size_t>(p - 1)];
        clear(slot);
        PileConditions conditions(slot.cond);
        body(p, slot);
    };
    // How the piles are handed out is named in the loop itself, so the process's own runtime
    // setting is left as the run found it.
    parallel_items(npile, n,
                   g_schedule == PileSchedule::Static ? ItemShare::Blocks : ItemShare::OnDemand,
                   one);
    flush_pile_captures();
    unsigned flags = 0;
    long long solves = 0;
    for (int p = 1; p <= npile; ++p) {
        flags |= s[static_cast<std::size_t>(p - 1)].cond;
        solves += s[static_cast<std::size_t>(p - 1)].solves;
    }
    SOLFLG.ICOND = ConditionWord::prevailing(SOLFLG.ICOND, flags);
    g_record = PileLoopRecord{npile, n, solves};
}

// The status word after the loop: kept when set on entry, else the first pile's in pile order.
void raise_status(int& ISTAT, const std::vector<PileSlot>& s, int npile) {
    for (int p = 1; p <= npile && ISTAT == 0; ++p)
        ISTAT = s[static_cast<std::size_t>(p - 1)].status;
}

void thread_rule(int npile, bool plane) {
    auto& t = THREAD;
    int items = npile;
    int mode = 0;
    if (plane) {
        SETTHR2D(t.NTHRREQ, t.NTHRMAX, t.NTHRCAS, t.NTHRRUN, items, mode);
    } else {
        SETTHR(t.NTHRREQ, t.NTHRMAX, t.NTHRCAS, t.NTHRRUN, items, mode);
    }
}

void add_time(double start, bool always_parallel) {
    const double dt = omp_get_wtime() - start;
    if (always_parallel || CONTRL.KFLAG == 0) {
        TIMING.TPARAL += dt;
    } else {
        TIMING.TPRINT += dt;
    }
}

// Pile p's force on the cap at the origin.
void FVECLOOP(int p, const FArray1<double, 6>& U, int entry_status, PileSlot& slot) {
    FArray2<double, 6, 6> TFORIG, TDHEAD, TLOCGL, TGLLOC;
    PILETRAN(p, TFORIG, TDHEAD, TLOCGL, TGLLOC);
    FArray1<double, 6> dh, fh;
    TRANS6(dh.data(), TDHEAD.data(), U.data(), 1);
    const PileHeadResult r = PHEADF(p, fh, dh, slot.status);
    slot.solves = r.lateral.solves;
    if (slot.status != 0 || entry_status != 0) {
        for (int i = 0; i < 6; ++i)
            slot.v[i] = 0.0;
        return;
    }
    TRANS6(slot.v, TFORIG.data(), fh.data(), 1);
}

// Pile p's head stiffness carried to the origin: TFORIG SHEAD TDHEAD.
void STIFFLOOP(int p,
               const FArray1<double, 6>& U,
               const FArray1<double, 6>& DUINC,
               int ITCAP,
               int KPLAIN,
               PileSlot& slot) {
    FArray2<double, 6, 6> TFORIG, TDHEAD, TLOCGL, TGLLOC, SHEAD, KT;
    PILETRAN(p, TFORIG, TDHEAD, TLOCGL, TGLLOC);
    FArray1<double, 6> dh;
    TRANS6(dh.data(), TDHEAD.data(), U.data(), 1);
    const PileHeadResult r = PHEADK(p, SHEAD, dh, DUINC, ITCAP, KPLAIN, slot.status);
    slot.solves = r.lateral.solves;
    TRANS6(KT.data(), SHEAD.data(), TDHEAD.data(), 6);
    TRANS6(slot.v, TFORIG.data(), KT.data(), 6);
}

// Row p of the plane model: the head displacement in pile axes d = G U, the axial, lateral and
// rotational head response, and G^T (PNUM (P, V, M)).
void FVEC2DLOOP(int p, const FArray1<double, 3>& U, int entry_status, PileSlot& slot) {
    const auto& t = PILES;
    const double b = t.PBATT(p);
    const double X = t.PTOPX(p);
    const double Y = t.PTOPY(p);
    const double c = std::cos(b);
    const double s = std::sin(b);
    FArray2<double, 3, 3> G, GT;
    G(1, 1) = c;
    G(1, 2) = s;
    G(1, 3) = X * s - Y * c;
    G(2, 1) = -s;
    G(2, 2) = c;
    G(2, 3) = X * c + Y * s;
    G(3, 1) = 0.0;
    G(3, 2) = 0.0;
    G(3, 3) = 1.0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            GT(i, j) = G(j, i);
    FArray1<double, 3> d;
    TRANS3(d.data(), G.data(), U.data(), 1);

    double P = 0.0, V = 0.0, M = 0.0;
    SlotArray AXDISP, AXFORC;
    int& status = slot.status;
    PAXIAL2D(p, P, d(1), AXDISP, AXFORC, status);
    P *= t.PAXF(p);
    PILESEG2D(p, status);
    // Without its nodes the row has no lateral analysis.
    if (status == 0) {
        const LateralResult r = LLP2D(p, d(2), d(3), P, V, M, status, d, GT, AXDISP, AXFORC);
        slot.solves = r.solves;
    }
    if (status != 0 || entry_status != 0) {
        for (int i = 0; i < 3; ++i)
            slot.v[i] = 0.0;
        return;
    }
    FArray1<double, 3> f;
    f(1) = t.PNUM(p) * P;
    f(2) = t.PNUM(p) * V;
    f(3) = t.PNUM(p) * M;
    TRANS3(slot.v, GT.data(), f.data(), 1);
}

} // namespace

void FVECSUM(double* INOUT, const double* IN) {
    for (int k = 0; k < 6; ++k)
        INOUT[k] += IN[k];
}
void STIFFSUM(double* INOUT, const double* IN) {
    for (int k = 0; k < 36; ++k)
        INOUT[k] += IN[k];
}
void FVEC2DSUM(double* INOUT, const double* IN) {
    for (int k = 0; k < 3; ++k)
        INOUT[k] += IN[k];
}

void set_pile_schedule(PileSchedule schedule) { g_schedule = schedule; }

const PileLoopRecord& last_pile_loop() { return g_record; }

void FVEC(FArray1<double, 6>& FCAP, const FArray1<double, 6>& UCAP, int& ISTAT) {
    const int npile = PILES.NPILE;
    thread_rule(npile, false);
    FCAP.fill(0.0);
    const FArray1<double, 6> U = UCAP;
    const int entry = ISTAT;
    std::vector<PileSlot>& s = slots(npile);
    const double start = omp_get_wtime();
    run_loop(npile, s, [&U, entry](int p, PileSlot& slot) { FVECLOOP(p, U, entry, slot); });
    for (int p = 1; p <= npile; ++p)
        FVECSUM(FCAP.data(), s[static_cast<std::size_t>(p - 1)].v);
    raise_status(ISTAT, s, npile);
    add_time(start, true);
}

void STIFF(FArray2<double, 6, 6>& SCAP,
           const FArray1<double, 6>& UCAP,
           const FArray1<double, 6>& DUINC,
           int ITCAP,
           int KPLAIN,
           int& ISTAT) {
    const int npile = PILES.NPILE;
    thread_rule(npile, false);
    FArray2<double, 6, 6> sum;
    sum.fill(0.0);
    const FArray1<double, 6> U = UCAP;
    std::vector<PileSlot>& s = slots(npile);
    const double start = omp_get_wtime();
    run_loop(npile, s, [&U, &DUINC, ITCAP, KPLAIN](int p, PileSlot& slot) {
        STIFFLOOP(p, U, DUINC, ITCAP, KPLAIN, slot);
    });
    for (int p = 1; p <= npile; ++p)
        STIFFSUM(sum.data(), s[static_cast<std::size_t>(p - 1)].v);
    raise_status(ISTAT, s, npile);
    add_time(start, false);
    SCAP = sum;
}

void FVEC2D(FArray1<double, 3>& FCAP, const FArray1<double, 3>& UCAP, int& ISTAT) {
    const int npile = PILES.NPILE;
    thread_rule(npile, true);
    FCAP.fill(0.0);
    const FArray1<double, 3> U = UCAP;
    const int entry = ISTAT;
    std::vector<PileSlot>& s = slots(npile);
    const double start = omp_get_wtime();
    run_loop(npile, s, [&U, entry](int p, PileSlot& slot) { FVEC2DLOOP(p, U, entry, slot); });
    for (int p = 1; p <= npile; ++p)
        FVEC2DSUM(FCAP.data(), s[static_cast<std::size_t>(p - 1)].v);
    raise_status(ISTAT, s, npile);
    add_time(start, false);
}

} // namespace pc
