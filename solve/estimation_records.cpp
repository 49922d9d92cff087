// The ends of the cap solutions at the points of the stiffness estimations and of the
// incremental analysis: the degree-of-freedom records of channels 12 and 11 that the estimation
// reads back, the test of a target-displacement point with the equivalent stiffness at the
// origin on the pile stiffness file (channel 23), and the plane model's incremental point.
#include <cmath>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/log_texts.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "report/report.hpp"
#include "solve/scratch_files.hpp"
#include "solve/solve.hpp"

namespace pc {
namespace {

namespace lt = log_text;
namespace st = status_text;

const Format kDofRecord("(5X,I5,2X,1P,7(G18.8,3X))");
const Format kTargetLine("(/,5X,A,A,' COMPUTED DEF.: ',F11.4,' TARGET DEF.: ',F11.4,"
                         "' ERROR(%): ',F11.4)");
const Format kMatrixHead("(5X,'* EQV. STIFFNESS MATRIX AT ORIGIN *')");

// The bound below which a load or a target counts as zero, held in single precision.
const double kZero = static_cast<double>(1.0e-14f);

// The records of level ITERC of degree of freedom d = IPOINT, n = 3 or 6 components. reached:
// a state was accepted (P(d), U of that state; displacements per unit load unless P(d) is zero);
// otherwise -ITERC with zeros on channel 12 and the unit vector of d on channel 11.
void dof_records(bool reached, int n, const double* P, const double* U) {
    const int level = ANLPTS.ITERC;
    const int d = ANLPTS.IPOINT;
    double ld[7] = {};
    double col[6] = {};
    if (!reached) {
        write_dof_record(kChKPoint, -level, ld, n + 1);
        write_dof_record(kChKPoint, -level, col, n);
        if (d >= 1 && d <= n) col[d - 1] = 1.0;
        write_dof_record(kChFlex, level, col, n);
        return;
    }
    const double pd = d >= 1 && d <= n ? P[d - 1] : 0.0;
    ld[0] = pd;
    const bool divide = std::fabs(pd) >= kZero;
    for (int k = 0; k < n; ++k) {
        ld[k + 1] = U[k];
        col[k] = divide ? U[k] / pd : U[k];
    }
    write_dof_record(kChKPoint, level, ld, n + 1);
    write_dof_record(kChKPoint, level, col, n);
    write_dof_record(kChFlex, level, col, n);
}

enum class Target { Accept, Repeat, Ordinary };

// The test of the computed displacement UCAP(IDOFTG) against the target, by the search state
// KTGST: 1 the search's last trial (accepted whatever its error), 2 accepted within TOLTGT
// percent (an error of exactly the tolerance included), else repeated, 3 accepted without a
// test, above 3 accepted; 0 or below the ordinary end. A zero target is tested by the absolute
// difference.
Target target_test(const double* U, int n) {
    auto& T = TGTSRC;
    if (T.KTGST <= 0) return Target::Ordinary;
    const int dof = T.IDOFTG;
    T.CMPDSP = dof >= 1 && dof <= n ? U[dof - 1] : 0.0;
    const double diff = T.CMPDSP - T.TGTDSP;
    const double err = std::fabs(T.TGTDSP) < kZero ? std::fabs(diff) : std::fabs(diff / T.TGTDSP);
    if (T.KTGST == 1) {
        write_fmt(kChLog, kTargetLine,
                  {lt::kEstimation, " MAX. ITER. REACHED, ", T.CMPDSP, T.TGTDSP, 100.0 * err});
    } else if (T.KTGST == 2) {
        write_fmt(kChLog, kTargetLine, {lt::kEstimation, "", T.CMPDSP, T.TGTDSP, 100.0 * err});
        flush_channel(kChLog);
        if (err > T.TOLTGT / 100.0) {
            write_record(kChStatus, st::kTrialRepeated);
            return Target::Repeat;
        }
        T.KTGST = 0;
    } else if (T.KTGST == 3) {
        T.KTGST = 0;
    }
    flush_channel(kChLog);
    return Target::Accept;
}

// The tangent of the last iteration (n x n, as formed, not symmetrised) on the pile stiffness
// file: the heading and one row per degree of freedom.
template <int N> void matrix_rows(const FArray2<double, N, N>& SKTRC) {
    write_fmt(kChPileStf, kMatrixHead, {});
    for (int i = 1; i <= N; ++i) {
        WRBLNK(kChPileStf, 5);
        for (int j = 1; j <= N; ++j)
            WRREAL(kChPileStf, 19, 5, SKTRC(i, j));
        WREOL(kChPileStf);
    }
}

} // namespace

void point_status_line(double TCONV) {
    if (TCONV < 1.0 - CONSTS.EPS14)
        status_partial_line(100.0 * TCONV);
    else
        write_record(kChStatus, st::kCompleted);
}

void write_dof_record(int unit, int level, const double* values, int count) {
    PC_ASSERT(0 <= count && count <= 7);
    FItem items[8] = {level, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < count; ++k)
        items[k + 1] = FItem(values[k]);
    write_fmt(unit, kDofRecord, std::span<const FItem>(items, static_cast<std::size_t>(count + 1)));
}

void estimation_point_records(bool reached,
                              const FArray1<double, 6>& P,
                              const FArray1<double, 6>& U,
                              int& /*ISTAT*/) {
    dof_records(reached, 6, P.data(), U.data());
}

bool target_point_handshake(FArray1<double, 6>& PFINAL,
                            FArray1<double, 6>& UFINAL,
                            const FArray1<double, 6>& P,
                            FArray1<double, 6>& UCAP,
                            const FArray2<double, 6, 6>& SKTRC,
                            int& ISTAT) {
    PFINAL = P;
    UFINAL = UCAP;
    const Target t = target_test(UCAP.data(), 6);
    if (t == Target::Ordinary) return false;
    if (t == Target::Repeat) return true;

    // The equivalent stiffness at the origin, then every pile's on its extra pass.
    matrix_rows(SKTRC);
    auto& K = CONTRL;
    if (!open_output_pass_scratch(ISTAT)) return true;
    K.KFLAG = 2;
    FArray1<double, 6> FCAP{};
    solver_hooks().fvec(FCAP, UCAP, ISTAT);
    close_channel(kChPileTop);
    if (ISTAT != 0) {
        K.KFLAG = 0;
        return true;
    }
    SOLFLG.KPRINT = CURCAS.IPRINT;
    SOLFLG.KPRNODE = CURCAS.NPREVY;
    PSTFWR();
    K.KFLAG = 0;
    write_record(kChStatus, st::kCompleted);
    return true;
}

void dof_point_records_2d(bool accepted,
                          const FArray1<double, 3>& PCUR,
                          const FArray1<double, 3>& UCAP,
                          int& /*ISTAT*/) {
    dof_records(accepted, 3, PCUR.data(), UCAP.data());
}

void incremental_point_2d(const FArray1<double, 3>& PCUR,
                          const FArray1<double, 3>& UCAP,
                          double TCONV,
                          FArray1<double, 6>& PFINAL,
                          FArray1<double, 6>& UFINAL,
                          int& ISTAT) {
    PFINAL.fill(0.0);
    UFINAL.fill(0.0);
    for (int i = 1; i <= 3; ++i) {
        PFINAL(i) = PCUR(i);
        UFINAL(i) = UCAP(i);
    }
    point_status_line(TCONV);
    auto& K = CONTRL;
    if (!open_output_pass_scratch(ISTAT)) return;
    K.KFLAG = 1;
    FArray1<double, 3> F{};
    solver_hooks().fvec2d(F, UCAP, ISTAT);
    close_channel(kChPileTop);
    if (ISTAT != 0) {
        K.KFLAG = 0;
        return;
    }
    const auto& A = ANLPTS;
    const double factor = A.IPOINT >= 1 && A.IPOINT <= kMaxPoints ? A.PTPUSH(A.IPOINT) : 0.0;
    CAPWR(K.IANTYP, A.IPOINT, factor, PFINAL.data(), UFINAL.data());
    ENVEWR2DP();
    K.KFLAG = 0;
}

bool target_point_2d(const FArray1<double, 3>& PCUR,
                     const FArray1<double, 3>& UCAP,
                     const FArray2<double, 3, 3>& SKTRC,
                     FArray1<double, 6>& PFINAL,
                     FArray1<double, 6>& UFINAL,
                     int& ISTAT) {
    PFINAL.fill(0.0);
    UFINAL.fill(0.0);
    for (int i = 1; i <= 3; ++i) {
        PFINAL(i) = PCUR(i);
        UFINAL(i) = UCAP(i);
    }
    const Target t = target_test(UCAP.data(), 3);
    if (t == Target::Ordinary) return true;
    if (t == Target::Repeat) return false;

    matrix_rows(SKTRC);
    auto& K = CONTRL;
    if (!open_output_pass_scratch(ISTAT)) return false;
    K.KFLAG = 2;
    FArray1<double, 3> F{};
    solver_hooks().fvec2d(F, UCAP, ISTAT);
    close_channel(kChPileTop);
    if (ISTAT != 0) {
        K.KFLAG = 0;
        return false;
    }
    SOLFLG.KPRINT = CURCAS.IPRINT;
    SOLFLG.KPRNODE = CURCAS.NPREVY;
    PSTFWR2D();
    K.KFLAG = 0;
    write_record(kChStatus, st::kCompleted);
    return false;
}

} // namespace pc
