// Frontal solution of the slab's equations: the elements are assembled in turn into a front of
// active variables, each variable is eliminated right after the last element that holds its
// node, and its equation is kept in memory (beyond the memory budget, on channel 2); the back
// substitution reads the equations in reverse.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kZeroPivot("(' ',3X,'NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ',I4,"
                        "' OF VALUE ',E17.6)");

constexpr double kNegligible = 1e-30;
// A free variable's pivot below this fraction of its assembled diagonal term is what rounding
// leaves of a zero pivot: the equations are singular.
constexpr double kSingular = 1e-12;
// Values of one storage block of the equations kept in memory (8 MiB), and the alignment of a
// block: that of the kernel's huge pages, so that a first solution faults in 512 times fewer
// pages where the kernel offers them.
constexpr std::size_t kBlockValues = std::size_t{1} << 20;
constexpr std::size_t kBlockAlign = std::size_t{2} << 20;

// A storage block of n values; null when it cannot be had.
SlabEquations::Block new_block(std::size_t n) {
    const std::size_t bytes = (n * sizeof(double) + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
    void* p = std::aligned_alloc(kBlockAlign, bytes);
#ifdef MADV_HUGEPAGE
    if (p) madvise(p, bytes, MADV_HUGEPAGE); // advice only: a refusal changes nothing
#endif
    return {std::unique_ptr<double[], SlabEquations::Block::Free>(static_cast<double*>(p))};
}

constexpr const char* kDofName[6] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};

// Position of the slot pair (p, q), p <= q, in the front matrix packed by columns (0-based).
inline std::size_t packed(int p, int q) {
    return static_cast<std::size_t>(q) * static_cast<std::size_t>(q - 1) / 2 +
           static_cast<std::size_t>(p) - 1;
}
inline std::size_t pair(int a, int b) { return a <= b ? packed(a, b) : packed(b, a); }

// The record of one eliminated equation: the MFRON terms, the right-hand side, the pivot slot
// and the variable.
void pack_record(std::string& buf, const std::vector<double>& eq, double rhs, int slot, int var) {
    const std::size_t n = eq.size() * sizeof(double);
    buf.resize(n + sizeof(double) + 2 * sizeof(std::int32_t));
    char* b = buf.data();
    std::memcpy(b, eq.data(), n);
    std::memcpy(b + n, &rhs, sizeof(double));
    const std::int32_t s = slot;
    const std::int32_t v = var;
    std::memcpy(b + n + sizeof(double), &s, sizeof s);
    std::memcpy(b + n + sizeof(double) + sizeof s, &v, sizeof v);
}

bool unpack_record(
    const std::string& buf, std::vector<double>& eq, double& rhs, int& slot, int& var) {
    const std::size_t n = eq.size() * sizeof(double);
    if (buf.size() != n + sizeof(double) + 2 * sizeof(std::int32_t)) return false;
    const char* b = buf.data();
    std::memcpy(eq.data(), b, n);
    std::memcpy(&rhs, b + n, sizeof(double));
    std::int32_t s = 0;
    std::int32_t v = 0;
    std::memcpy(&s, b + n + sizeof(double), sizeof s);
    std::memcpy(&v, b + n + sizeof(double) + sizeof s, sizeof v);
    slot = s;
    var = v;
    return true;
}

// The eliminated equations of one solution in memory while they fit the budget; once one does
// not, it and every later one go to channel 2.
class EquationKeeper {
  public:
    EquationKeeper(SlabEquations& q, int mfron, int nvar) : q_(q) {
        const std::size_t budget = slab_hooks().equation_budget();
        const std::size_t record = static_cast<std::size_t>(mfron) + 1;
        block_values_ = std::max(record, std::min(kBlockValues, budget / sizeof(double)));
        max_blocks_ = budget / (block_values_ * sizeof(double));
        if (q_.block_values != block_values_) q_.blocks.clear();
        q_.block_values = block_values_;
        q_.kept.clear();
        try {
            q_.kept.reserve(static_cast<std::size_t>(nvar)); // no reallocation below
        } catch (const std::bad_alloc&) {
            full_ = true;
        }
    }
    // False when the equation (terms of slots 1..len, then rhs) goes to channel 2.
    bool keep(const double* eq, int len, double rhs, int slot, int var) {
        if (full_) return false;
        const std::size_t need = static_cast<std::size_t>(len) + 1;
        if (used_ == 0 || fill_ + need > block_values_) {
            if (used_ == max_blocks_ || q_.kept.size() == q_.kept.capacity()) {
                full_ = true;
                return false;
            }
            if (used_ == q_.blocks.size()) {
                SlabEquations::Block b = new_block(block_values_);
                if (!b.data()) {
                    full_ = true;
                    return false;
                }
                try {
                    q_.blocks.push_back(std::move(b));
                } catch (const std::bad_alloc&) {
                    full_ = true;
                    return false;
                }
            }
            ++used_;
            fill_ = 0;
        }
        double* b = q_.blocks[used_ - 1].data() + fill_;
        std::copy(eq, eq + len, b);
        b[len] = rhs;
        q_.kept.push_back({used_ - 1, fill_, len, slot, var});
        fill_ += need;
        return true;
    }

  private:
    SlabEquations& q_;
    std::size_t block_values_ = 0;
    std::size_t max_blocks_ = 0;
    std::size_t used_ = 0; // blocks in use, the last one being filled
    std::size_t fill_ = 0; // values used in the last block
    bool full_ = false;
};

// The eliminated equation r of memory into eq (the slots above its length cleared; eq held
// nonzero terms up to *filled before), its right-hand side, slot and variable.
void recall(const SlabEquations& q,
            std::size_t r,
            std::vector<double>& eq,
            std::size_t& filled,
            double& rhs,
            int& slot,
            int& var) {
    const auto& k = q.kept[r];
    const double* b = q.blocks[k.block].data() + k.at;
    const auto len = static_cast<std::size_t>(k.len);
    std::copy(b, b + len, eq.begin());
    if (filled > len)
        std::fill(eq.begin() + static_cast<std::ptrdiff_t>(len),
                  eq.begin() + static_cast<std::ptrdiff_t>(filled), 0.0);
    filled = len;
    rhs = b[len];
    slot = k.slot;
    var = k.var;
}

// A zero pivot: its line on the slab report, and the node and degree of freedom of its variable
// on the slab report and the runtime log.
void report_zero_pivot(int var, double pivot, double diagonal) {
    write_fmt(kChSlabReport, kZeroPivot, {var, pivot});
    const auto& C = SLABCTL;
    // Of the terms of the equations only the coupled piles' tangents change from one iteration
    // to the next: equations solved before that are singular now are left so by them.
    const bool piles = C.KCOUPL > 0 && C.NCTSTI > 0 && C.NSOLVE > 0;
    slab_warning(with_slab_rule_modes(
        {"THE SLAB EQUATIONS ARE SINGULAR AT " + slab_variable_name(var),
         "PIVOT " + slab_real(pivot) + " AGAINST THE DIAGONAL TERM " + slab_real(diagonal) +
             " OF ITS EQUATION",
         piles
             ? slab_iteration_heading() + " THE EQUATIONS WERE SOLVED " + fmt_i(C.NSOLVE, 0) +
                   (C.NSOLVE == 1 ? " TIME" : " TIMES") +
                   " BEFORE, AND ONLY THE TANGENT STIFFNESS OF THE COUPLED PILES HAS CHANGED "
                   "SINCE: AT THIS STATE IT LEAVES A MODE OF THE SLAB WITHOUT STIFFNESS"
             : "NO RESTRAINT, SPRING, PILE OR STIFFNESS OF THE SLAB HOLDS A MODE THAT MOVES IT"}));
}

// A pivot or diagonal term that is not a finite number: the terms of the equations, finite as
// assembled, overflowed as they were eliminated. Not a singularity.
void report_overflow(int var, double pivot, double diagonal) {
    slab_warning(
        {slab_iteration_heading(), "THE SLAB EQUATIONS OVERFLOW AT " + slab_variable_name(var),
         "PIVOT " + slab_real(pivot) + " AGAINST THE DIAGONAL TERM " + slab_real(diagonal) +
             " OF ITS EQUATION: THE STIFFNESS OF THE SLAB, ITS SPRINGS OR PILES IS "
             "BEYOND THE RANGE OF ITS NUMBERS"});
}

// Marks the last appearance of every node in the element order with its negative number, in one
// pass over the elements: the position kept for a node is the last one met.
void mark_last_appearances(IArr2& NODEL, std::vector<int>& last) {
    const auto& C = SLABCTL;
    last.assign(static_cast<std::size_t>(C.NPOIN) + 1, 0);
    for (int e = 1; e <= C.NELEM; ++e)
        for (int i = 1; i <= C.NNODE; ++i) {
            const int n = NODEL(i, e);
            if (n >= 1 && n <= C.NPOIN) last[static_cast<std::size_t>(n)] = (e - 1) * C.NNODE + i;
        }
    for (int n = 1; n <= C.NPOIN; ++n) {
        const int at = last[static_cast<std::size_t>(n)];
        if (at > 0) NODEL.data()[at - 1] = -n;
    }
}

void restore_nodes(IArr2& NODEL) {
    int* p = NODEL.data();
    for (int k = 0; k < NODEL.size(); ++k)
        p[k] = std::abs(p[k]);
}

} // namespace

void SlabEquations::Block::Free::operator()(double* p) const { std::free(p); }

std::string slab_variable_name(int var) {
    const int ndofn = SLABCTL.NDOFN;
    const int dof = (var - 1) % ndofn + 1;
    return slab_node_name((var - 1) / ndofn + 1) + ", DEGREE OF FREEDOM " +
           (dof <= 6 ? std::string(kDofName[dof - 1]) : fmt_i(dof, 0));
}

void FRSOLV(const RArr2& VALFIX,
            RArr2& DSDIS,
            const RArr2& ELRHS,
            const IArr1& NODFIX,
            RArr2& REACT,
            const RArr3& ELSTIF,
            const IArr2& KODFIX,
            IArr2& NODEL,
            const RArr2& ASDIS,
            const RArr2& TSDIS,
            int& status) {
    const auto& C = SLABCTL;
    const int ndofn = C.NDOFN;
    const int nevab = C.NEVAB;
    const int nvar = C.NPOIN * ndofn;
    const int mfron = C.MFRON;
    PC_ASSERT(nevab <= kSlabMaxEvab && mfron >= 1);

    // Working storage of this call.
    std::vector<int> nfvar(static_cast<std::size_t>(mfron) + 1, 0);
    std::vector<double> frmat(static_cast<std::size_t>(mfron) * (mfron + 1) / 2, 0.0);
    std::vector<double> frrhs(static_cast<std::size_t>(mfron) + 1, 0.0);
    std::vector<double> eqrow(static_cast<std::size_t>(mfron), 0.0); // slot q at eqrow[q - 1]
    std::vector<double> frval(static_cast<std::size_t>(mfron) + 1, 0.0);
    std::vector<double> frdiag(static_cast<std::size_t>(mfron) + 1, 0.0); // assembled diagonal
    std::vector<int> kodvar(static_cast<std::size_t>(nvar) + 1, 0);
    std::vector<int> last;
    int ldest[kSlabMaxEvab + 1];
    int lslot[kSlabMaxEvab + 1];
    std::string record;

    double* react = REACT.data();
    double* dsdis = DSDIS.data();
    const double* asdis = ASDIS.data();
    const double* tsdis = TSDIS.data();

    // Restraints: the later record of a node replaces the earlier one. A prescribed variable's
    // REACT entry holds the correction to impose: the ramped target less the total so far.
    const double span = C.TEND - C.TINI;
    const double factor = span != 0.0 ? (C.TCUR - C.TINI) / span : 1.0;
    REACT.fill(0.0);
    DSDIS.fill(0.0);
    // The mesh check has passed every node number; one out of range is a fault of the caller.
    for (int r = 1; r <= NODFIX.size(); ++r)
        if (NODFIX(r) < 1 || NODFIX(r) > C.NPOIN) {
            status = kStatusInternal;
            return;
        }
    for (int k = 0; k < NODEL.size(); ++k)
        if (NODEL.data()[k] < 1 || NODEL.data()[k] > C.NPOIN) {
            status = kStatusInternal;
            return;
        }
    for (int r = 1; r <= NODFIX.size(); ++r)
        for (int d = 1; d <= ndofn; ++d) {
            const int v = (NODFIX(r) - 1) * ndofn + d;
            react[v - 1] = VALFIX(d, r);
            kodvar[static_cast<std::size_t>(v)] = KODFIX(d, r);
        }
    for (int v = 1; v <= nvar; ++v)
        if (kodvar[static_cast<std::size_t>(v)] == 1 && react[v - 1] != 0.0)
            react[v - 1] = factor * react[v - 1] - (asdis[v - 1] + tsdis[v - 1]);

    mark_last_appearances(NODEL, last);
    int nfront = 0;
    int nelim = 0;
    SlabEquations& eqns = SLABWK.EQNS;
    EquationKeeper keeper(eqns, mfron, nvar);
    rewind_channel(kChSlabEqns);
    rewind_channel(kChSlabStress);
    rewind_channel(kChSlabRhs);

    auto fail = [&](int code) {
        restore_nodes(NODEL);
        status = code;
    };

    // Forward pass: assemble each element, then eliminate the variables it is the last to hold.
    // A solution of a wide front takes a stop request between its elements.
    for (int e = 1; e <= C.NELEM; ++e) {
        if (const int interrupted = slab_interrupted(); interrupted != 0) {
            fail(interrupted);
            return;
        }
        for (int i = 1; i <= C.NNODE; ++i) {
            const int m = NODEL(i, e);
            for (int d = 1; d <= ndofn; ++d) {
                const int k = (i - 1) * ndofn + d;
                ldest[k] = m > 0 ? (m - 1) * ndofn + d : -((-m - 1) * ndofn + d);
            }
        }
        for (int k = 1; k <= nevab; ++k) {
            const int v = std::abs(ldest[k]);
            int s = 0;
            for (int q = 1; q <= nfront; ++q)
                if (nfvar[static_cast<std::size_t>(q)] == v) {
                    s = q;
                    break;
                }
            if (s == 0) {
                for (int q = 1; q <= mfron; ++q)
                    if (nfvar[static_cast<std::size_t>(q)] == 0) {
                        s = q;
                        break;
                    }
                if (s == 0) { // the front is full: MFRON was not sized by the mesh check
                    fail(kStatusInternal);
                    return;
                }
                nfvar[static_cast<std::size_t>(s)] = v;
                if (s > nfront) nfront = s;
            }
            lslot[k] = s;
        }
        for (int k = 1; k <= nevab; ++k) {
            const int sk = lslot[k];
            frrhs[static_cast<std::size_t>(sk)] += ELRHS(k, e);
            const double* col = &ELSTIF(1, k, e);
            for (int l = 1; l <= k; ++l)
                frmat[pair(sk, lslot[l])] += col[l - 1];
            frdiag[static_cast<std::size_t>(sk)] += col[k - 1];
        }
        for (int k = 1; k <= nevab; ++k) {
            if (ldest[k] >= 0) continue;
            const int v = -ldest[k];
            const int s = lslot[k];
            // Slots above the front are free and hold nothing.
            for (int q = 1; q <= nfront; ++q) {
                double& f = frmat[pair(q, s)];
                eqrow[q - 1] = f;
                f = 0.0;
            }
            std::fill(eqrow.begin() + nfront, eqrow.end(), 0.0);
            ++nelim;
            const double rhs = frrhs[static_cast<std::size_t>(s)];
            frrhs[static_cast<std::size_t>(s)] = 0.0;
            if (!keeper.keep(eqrow.data(), nfront, rhs, s, v)) {
                if (!channel_open(kChSlabEqns) && !eqns.scratch.empty() &&
                    !open_run_channel(kChSlabEqns, eqns.scratch, OpenMode::Output,
                                      ChannelForm::Record)) {
                    slab_warning({"FILE    : " + eqns.scratch,
                                  "THE SCRATCH FILE OF THE SLAB EQUATIONS CANNOT BE OPENED"});
                    fail(kStatusRunFile);
                    return;
                }
                pack_record(record, eqrow, rhs, s, v);
                write_binary_bytes(kChSlabEqns, record);
            }
            const double pivot = eqrow[static_cast<std::size_t>(s) - 1];
            const double diagonal = frdiag[static_cast<std::size_t>(s)];
            frdiag[static_cast<std::size_t>(s)] = 0.0;
            const bool prescribed = kodvar[static_cast<std::size_t>(v)] == 1;
            if (!std::isfinite(pivot) || !std::isfinite(diagonal)) {
                report_overflow(v, pivot, diagonal);
                fail(kStatusNotFinite);
                return;
            }
            if (!(pivot > 0.0 || pivot < 0.0) ||
                (!prescribed && std::fabs(pivot) < kSingular * std::fabs(diagonal))) {
                report_zero_pivot(v, pivot, diagonal);
                fail(kStatusSlabFailed);
                return;
            }
            eqrow[static_cast<std::size_t>(s) - 1] = 0.0;
            if (prescribed) {
                const double value = react[v - 1];
                for (int q = 1; q <= nfront; ++q)
                    frrhs[static_cast<std::size_t>(q)] -= eqrow[q - 1] * value;
            } else {
                const double* __restrict row = eqrow.data();
                for (int q = 1; q <= nfront; ++q) {
                    const double cq = row[q - 1];
                    frrhs[static_cast<std::size_t>(q)] -= (rhs * cq) / pivot;
                    if (std::fabs(cq) < kNegligible) continue;
                    double* __restrict colq = &frmat[packed(1, q)];
                    const double f = cq / pivot;
                    for (int p = 0; p < q; ++p)
                        colq[p] -= row[p] * f;
                }
            }
            nfvar[static_cast<std::size_t>(s)] = 0;
            eqrow[static_cast<std::size_t>(s) - 1] = pivot;
            while (nfront > 0 && nfvar[static_cast<std::size_t>(nfront)] == 0)
                --nfront;
        }
    }

    // Back substitution, from the last equation to the first: those of channel 2, then those
    // in memory.
    const int on_file = nelim - static_cast<int>(eqns.kept.size());
    std::size_t filled = eqrow.size();
    for (int r = 0; r < nelim; ++r) {
        double rhs = 0.0;
        int s = 0;
        int v = 0;
        if (r >= on_file) {
            recall(eqns, static_cast<std::size_t>(nelim - 1 - r), eqrow, filled, rhs, s, v);
        } else if (!backspace_channel(kChSlabEqns) || !read_binary(kChSlabEqns, record) ||
                   !backspace_channel(kChSlabEqns) || !unpack_record(record, eqrow, rhs, s, v) ||
                   s < 1 || s > mfron || v < 1 || v > nvar) {
            fail(kStatusInternal); // the scratch file lost an equation
            return;
        } else {
            filled = eqrow.size();
        }
        const double pivot = eqrow[static_cast<std::size_t>(s) - 1];
        if (kodvar[static_cast<std::size_t>(v)] == 1) {
            frval[static_cast<std::size_t>(s)] = react[v - 1];
            double sum = rhs;
            for (int q = 1; q <= mfron; ++q)
                sum -= eqrow[q - 1] * frval[static_cast<std::size_t>(q)];
            react[v - 1] = -sum;
            dsdis[v - 1] = frval[static_cast<std::size_t>(s)];
        } else {
            eqrow[static_cast<std::size_t>(s) - 1] = 0.0;
            double sum = rhs;
            for (int q = 1; q <= mfron; ++q)
                sum -= eqrow[q - 1] * frval[static_cast<std::size_t>(q)];
            frval[static_cast<std::size_t>(s)] = sum / pivot;
            dsdis[v - 1] = frval[static_cast<std::size_t>(s)];
            if (kodvar[static_cast<std::size_t>(v)] == 2) react[v - 1] *= dsdis[v - 1];
        }
    }
    restore_nodes(NODEL);
}

} // namespace pc
