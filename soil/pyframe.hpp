#pragma once
// The common frame of the p-y criteria (internal to soil/).
//
// A criterion routine (PYSOFT, PYSAND, ...) builds a criterion object on its stack and hands it
// to run_frame together with its arguments:
//
//     void PYSAND(int iset, int lay, int& ierr, int p, int row, const PyArray& ydef, ...) {
//         Sand crit(...);                        // a class derived from PyCriterion
//         run_frame(crit, PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil});
//     }
//
// The frame owns everything the criteria share: the passes (the cap pass at node 1 when
// ICAPOP > 0, then the layer's nodes NLAY1..NLAY2, points above a buried head for the integral
// only), the node's depths x, s, zg, the multipliers by depth (RFDINT), the ground line XGRND,
// the curve store's KPYFAM/IBELOW/DBELOW, the skip of nodes less than 1e-6 below the ground line,
// the cap zone of printed curves, the width (SECDIAM, or CAPWID at the cap level and while
// KCAPPY = 1), the effective depth z with EQDEPTH and PYEQDEP, the running integral of the
// ultimate resistance into PUINT, PCAP at the cap level under the load model, and the node
// values: one point at the node's deflection, or a whole curve at the listed or default
// deflections, printed (channels 32 and 17) or stored (PYCURVE). A criterion's ultimate
// resistance, integral share, resistance or modulus that is not a finite number (at a finite
// deflection) ends the evaluation with status 45 and a warning naming the criterion, the pile or
// the cap's face, the depth and the value. The one-point mode allocates nothing.
//
// Plug-in contract: the frame calls, for every node it evaluates, in this order
//   1. soil_values(n, ierr): the lookups at the node depth n.x with the width n.b (and the
//      defaults for missing values). Return false as soon as a lookup leaves ierr non-zero
//      (also a status set before the call): the frame then returns at once.
//   2. eqdepth_values(n): only at the first node of a lower layer whose EQDEPTH is not yet set
//      and only when the shape has an effective depth: the values PYEQDEP reads for the
//      criterion's soil code.
//   3. at_depth(n): the ultimate resistance and the curve's parameters at the effective depth
//      n.z (n.zg in frames without effective depth). State kept across the nodes and the two
//      passes of one call (a running average, the previous node's pu) lives in the object.
//   4. print_block(n): printed curves only (KPYGEN 1, KPYSTO 0): the parameter block on channel
//      32 and x as one free-format value on channel 17.
//   5. pu_increment(n): what the node adds to the layer's integral; the default is the common
//      rule n.trib times integrated_pu() (the static or, under cyclic loading, the cyclic pu).
//      Criteria with a trapezoid, a residual factor or another spacing override it; shapes
//      without an integral (codes 6, 12) return 0.
//   6. For each deflection y of the node (nodes >= 1 only): resistance(y), the curve's p >= 0 at
//      y >= 0, without multipliers; secant_modulus(n, y, p), by default the frame's rule
//      PMULT p / (y YMULT) (times pm / ym with a set of factors along depth), overridden for the
//      criterion's own small-deflection modulus (stored as the criterion gives it).
//   7. Curve mode: default_deflection(k), k = 1..17, when no list is given; print_point(n, k, y,
//      p) writes one printed point (default: channel 32 21X, y and TOKIP(p) by WRREAL 20.5;
//      channel 17 1P,2(1X,G15.8)); override it for another layout or a warning with the point.
// family() is the criterion family stored in KPYFAM; shape() selects the frame:
//   kFullFrame      codes 1, 2, 3, 4, 7, 8, 10, 13, 14
//   kOnePassFrame   codes 6, 9, 12: z = zg, ESEC := 0 before the ground-line test; the cap
//                   pass only where the cap's level is asked for (the load model's PCAP, a
//                   printed curve), otherwise one pass
//   kLiquefiedFrame code 11: both passes, the cap-zone tests and CAPWID, z = zg, ESEC := 0
//                   before the ground-line test
// Every frame leaves PCAP(p) at the cap level under the load model (cap_load_model()).
// A criterion whose one-point deflection departs from |y0| (|y0 - ys| with soil movement in the
// analysis) overrides one_point_deflection. Status codes of a criterion's own (21, 28, 29, 30)
// are set in soil_values with their message blocks, as a lookup's would be.
//
// Concurrency: run_frame writes only pile p's slices of PYPILE and the caller's arrays; the
// curve store is written only in the export (main thread).

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

#include "common/blocks.hpp"
#include "soil/pykeep.hpp"
#include "soil/soil.hpp"

namespace pc {

// The arguments of a criterion routine, as PYSOIL passes them.
struct PyCall {
    int iset; // property set for the width
    int lay;  // layer L
    int& ierr;
    int pile; // pile p
    int row;  // PYMULT row when curves are printed (the analysis uses p)
    const PyArray& ydef;
    PyArray& esec;
    const PyArray& ysm1;
    const PyArray& ysm2;
    PyArray& esys;
    PyArray& psoil;
};

struct FrameShape {
    bool cap_pass;        // pass 1 at node 1 whenever ICAPOP > 0 (else only for the cap level)
    bool effective_depth; // lower layers: z from EQDEPTH (PYEQDEP); otherwise z = zg
    bool zero_first;      // ESEC(i) := 0 for every node visited, before the ground-line test
};
inline constexpr FrameShape kFullFrame{true, true, false};
inline constexpr FrameShape kOnePassFrame{false, false, true};
inline constexpr FrameShape kLiquefiedFrame{true, false, true};

// What the frame knows of the node under evaluation. Lengths in internal units.
struct FrameNode {
    int i = 0;              // node; <= 0 a point above a buried head (integral only)
    int pass = 2;           // 1 the cap pass, 2 the layer's nodes
    bool first = false;     // the layer's first node
    bool last = false;      // the layer's last node
    bool cap_level = false; // pass 1 under the load model, or of a printed curve: cap width,
                            // PCAP, curve points unscaled
    bool curve = false;     // curve mode (KPYGEN = 1)
    double x = 0.0;         // vertical depth
    double s = 0.0;         // axial position (for the section lookups)
    double zg = 0.0;        // depth below the ground line
    double z = 0.0;         // effective depth
    double h = 0.0;         // spacing of the pile's nodes (the layer's first two)
    double trib = 0.0;      // tributary length of the common integration rule
    double b = 0.0;         // width
    double pm = 1.0;        // multipliers by depth (1 unless IRFDEP = 1)
    double ym = 1.0;
    bool depth_set = false; // IRFDEP = 1 and the pile has a set: pm and ym apply
    int row = 0;            // PYMULT row
    double pmult = 1.0;     // PMULT(row), YMULT(row)
    double ymult = 1.0;
};

// A node's slot in the kept store (pykeep.hpp): this header, then a copy of the criterion after
// at_depth (the pile's largest criterion rounded to 16 bytes). The criterion's state before the
// node is the one the slot's predecessor left: the node handled before it in the same call
// (pred, at its version pred_version), or, for the first node handled, the layer's entry state
// (pred 0, at the entry's version).
struct alignas(16) KeptTerms::Slot {
    static constexpr int kKey = 10;
    std::uint64_t gen; // the layer key's generation the terms belong to; 0 none
    double inc;        // the node's share of the layer's integral
    double b, z;       // the node's width and effective depth
    double key[kKey];
    std::int64_t pred;
    std::uint64_t pred_version;
    std::uint64_t version; // changes whenever the slot is written
    std::uint64_t above;   // 1: the node lay above the ground line in the last evaluation
    FrameNode node;        // the frame's values of the node in the last evaluation
    std::byte* after() { return reinterpret_cast<std::byte*>(this) + sizeof(Slot); }
    const std::byte* after() const {
        return reinterpret_cast<const std::byte*>(this) + sizeof(Slot);
    }
};

// What the evaluation of a layer from its kept copies needs of the frame: the layer's node range,
// the pile, the PYMULT row, the ground line, the shape's flags and whether soil moves.
struct RepeatLayer {
    int first = 0, last = 0;
    int pile = 0, lay = 0, row = 0;
    double ground = 0.0;
    bool zero_first = false;
    bool movement = false;
};

// Whether the resistance p and the secant modulus es of node n at the deflection y are finite
// numbers (a deflection that is not finite passes: it is the solution's); otherwise the warning
// that names the criterion, the pile or the cap's face, the depth and the value, status 45 in
// call.ierr, and false.
bool finite_node_value(const PyCall& call, const FrameNode& n, double y, double p, double es);

class PyCriterion {
  public:
    virtual int family() const = 0;
    virtual FrameShape shape() const { return kFullFrame; }
    virtual bool soil_values(const FrameNode& n, int& ierr) = 0;
    virtual PyEqDepthIn eqdepth_values(const FrameNode& n) const = 0;
    virtual void at_depth(const FrameNode& n) = 0;
    virtual void print_block(const FrameNode& n) const = 0;
    virtual double integrated_pu() const = 0;
    virtual double pu_increment(const FrameNode& n) { return n.trib * integrated_pu(); }
    virtual double resistance(double y) const = 0;
    virtual double secant_modulus(const FrameNode& n, double y, double p) const {
        return frame_modulus(n, y, p);
    }
    virtual double default_deflection(int k) const = 0;
    // Without soil movement ys is 0; with it the analysis takes the deflection relative to it.
    virtual double one_point_deflection(const FrameNode&, double y0, double ys) const {
        return CONTRL.IPYPRT == 0 ? std::fabs(y0 - ys) : std::fabs(y0);
    }
    virtual void print_point(const FrameNode& n, int k, double y, double p) const;

    // The frame's secant modulus: PMULT p / (y YMULT), times pm / ym with a set of factors
    // along depth; 0 at a zero deflection (a criterion without a small-deflection rule).
    static double frame_modulus(const FrameNode& n, double y, double p) {
        const double d = y * n.ymult;
        if (d == 0.0) return 0.0;
        double es = p * n.pmult / d;
        if (n.depth_set) es = es * n.pm / n.ym;
        return es;
    }

    // The whole object, for keeping its depth-only terms between evaluations (pykeep.hpp): its
    // size (0: nothing is kept), its bytes, a copy built in raw storage and read back. A
    // criterion derives from KeptCriterion to have them.
    virtual std::size_t state_size() const { return 0; }
    virtual const void* state() const { return nullptr; }
    virtual void save_state(void*) const {}
    virtual void load_state(const void*) {}
    // The criterion kept at from (a copy made by save_state), to be evaluated in place.
    virtual const PyCriterion* kept_view(const void*) const { return nullptr; }
    // The layer evaluated from the kept copies of its nodes (a closure iteration after one in
    // which every node kept its terms), in the criterion's own code; false: not done here.
    virtual bool repeat_layer(KeptTerms&, const PyCall&, const RepeatLayer&) const { return false; }

  protected:
    ~PyCriterion() = default;
};

// The base of a criterion D whose depth-only terms are kept. D holds plain values only (no
// pointers or references) and is built by run_criterion, so that its padding is zero.
template <class D> class KeptCriterion : public PyCriterion {
  public:
    std::size_t state_size() const final {
        static_assert(sizeof(D) <= kKeptStateBytes && sizeof(D) % 8 == 0 &&
                      alignof(D) <= alignof(std::max_align_t));
        return sizeof(D);
    }
    const void* state() const final { return static_cast<const D*>(this); }
    void save_state(void* to) const final {
        std::construct_at(static_cast<D*>(to), static_cast<const D&>(*this));
    }
    void load_state(const void* from) final {
        static_cast<D&>(*this) = *std::launder(static_cast<const D*>(from));
    }
    const PyCriterion* kept_view(const void* from) const final {
        return std::launder(static_cast<const D*>(from));
    }
    bool repeat_layer(KeptTerms& kept, const PyCall& call, const RepeatLayer& r) const final;

  protected:
    ~KeptCriterion() = default;
};

// The layer's nodes from their kept copies: the same values as the full evaluation, with the
// node values, the integral's shares and the criterion taken from the copies, the running
// integral and the ground line stored once at the end. The node values at the node's
// deflection (relative to the soil's movement) are those of node_values in the frame; a kept
// node is never at the cap level.
template <class D>
bool KeptCriterion<D>::repeat_layer(KeptTerms& kept,
                                    const PyCall& call,
                                    const RepeatLayer& r) const {
    const int first = r.first;
    const int last = r.last;
    if (first > last) return true;
    const bool movement = r.movement;
    kept.set_multipliers(first, last, PYMULT.PMULT(r.row), PYMULT.YMULT(r.row));
    // The arrays by address: the stores below cannot change where they are.
    const double* ydef = &call.ydef(first);
    const double* ysm1 = &call.ysm1(first);
    const double* ysm2 = &call.ysm2(first);
    double* esec = &call.esec(first);
    double* esys = &call.esys(first);
    double* psoil = &call.psoil(first);
    double sum = 0.0;
    int reused = 0;
    const std::byte* at = kept.slot_bytes(first);
    const std::size_t stride = kept.stride();
    for (int k = 0; k <= last - first; ++k, at += stride) {
        const auto* s = std::launder(reinterpret_cast<const KeptTerms::Slot*>(at));
        if (s->above != 0) {
            esec[k] = 0.0;
            esys[k] = 0.0;
            psoil[k] = 0.0;
            continue;
        }
        sum += s->inc;
        ++reused;
        const D& c = *std::launder(reinterpret_cast<const D*>(s->after()));
        const FrameNode& n = s->node;
        const double y0 = ydef[k];
        const double ys = movement ? std::sqrt(ysm1[k] * ysm1[k] + ysm2[k] * ysm2[k]) : 0.0;
        const double y = c.one_point_deflection(n, y0, ys);
        const double pr = c.resistance(y);
        const double es = c.secant_modulus(n, y, pr);
        if (!finite_node_value(call, n, y, pr, es)) return true;
        esec[k] = es;
        if (movement) esys[k] = es * ys;
        double ps = pr * n.pmult;
        if (n.depth_set) ps *= n.pm;
        psoil[k] = y0 > ys ? -ps : ps;
    }
    PYPILE.PUINT(r.pile, r.lay) = sum;
    PYPILE.XGRND(r.pile) = r.ground;
    kept.count_reuses(reused);
    return true;
}

// Runs the frame of criterion c over the nodes of layer call.lay of pile call.pile.
void run_frame(PyCriterion& c, const PyCall& call);

// Builds criterion D from args in zeroed storage (its padding then compares equal from one call
// to the next) and runs the frame with it.
template <class D, class... A> void run_criterion(const PyCall& call, A... args) {
    alignas(D) std::byte storage[sizeof(D)]{};
    D* c = std::construct_at(reinterpret_cast<D*>(storage), args...);
    run_frame(*c, call);
    std::destroy_at(c);
}

// The equivalent depth of layer lay for pile p (what PYEQDEP stores), from the values of the
// layer's criterion and the integrals PUINT(p, 1 .. lay - 1) left by the layers above.
double equivalent_depth(int p, int lay, int iset, const PyEqDepthIn& v);

// The ten depth-over-width abscissae of the sand coefficient tables (0 .. 6).
const FArray1<double, 10>& sand_ratios();

// ---- Helpers shared by several criteria

// The number of load cycles CYCLES is read by the stiff clays without free water and reset by
// weak rock and liquefied sand, all on worker threads: every access from a criterion goes
// through an atomic reference. The resets keep their own rules: weak rock raises exactly 0 to
// 1, liquefied sand any value not positive. The analysis driver writes CYCLES between the
// parallel loops only.
inline double load_cycles() {
    static_assert(std::atomic_ref<double>::is_always_lock_free);
    return std::atomic_ref<double>(CURCAS.CYCLES).load(std::memory_order_relaxed);
}
inline void reset_cycles(bool not_positive_too) {
    std::atomic_ref<double> cycles(CURCAS.CYCLES);
    double now = cycles.load(std::memory_order_relaxed);
    const bool reset = not_positive_too ? !(now > 0.0) : now == 0.0;
    if (reset) cycles.compare_exchange_strong(now, 1.0, std::memory_order_relaxed);
}

// The depth-weighted average of a strength over the nodes of one layer visited so far (the
// trapezoid rule between consecutive nodes, divided by the depth from the layer's first node).
// It restarts at the layer's first node, or at the first node it sees when that one was
// skipped (above the ground line, or the cap pass below points above a buried head).
class LayerAverage {
  public:
    double next(bool first, double x, double c) {
        if (first || !started_) {
            started_ = true;
            x_first_ = x_prev_ = x;
            c_prev_ = c;
            sum_ = 0.0;
            return c;
        }
        sum_ += (c_prev_ + c) / 2.0 * (x - x_prev_);
        x_prev_ = x;
        c_prev_ = c;
        return x > x_first_ ? sum_ / (x - x_first_) : c;
    }

  private:
    double x_first_ = 0.0, x_prev_ = 0.0, c_prev_ = 0.0, sum_ = 0.0;
    bool started_ = false;
    [[maybe_unused]] char unused_tail_[7]{}; // no padding: held in kept criterion objects
};
static_assert(sizeof(LayerAverage) == 5 * sizeof(double));

// Deflection k (1..17) of a default list for a curve that has no deflection scale of its own
// (a curve that is zero, or a straight line without cut-off): (k - 1) b / 320.
inline double unscaled_deflection(double b, int k) { return (k - 1) * b / 320.0; }

// The friction-angle terms of the sand and silt criteria (radians): alpha = phi / 2, beta =
// pi / 4 + phi / 2, Ka = tan^2(pi / 4 - phi / 2); K0 = 0.4.
struct SandAngles {
    explicit SandAngles(double phi_rad);
    double phi = 0.0, alpha = 0.0, beta = 0.0, ka = 0.0;
};
inline constexpr double kSandK0 = 0.4;
// The values PYEQDEP reads for the sand and silt codes at node n.
PyEqDepthIn sand_eqdepth(const FrameNode& n, double gam, const SandAngles& a);
// The factors A and B of the sand and silt criteria against depth over width (abscissae
// sand_ratios()): the static rows for istatc 1, the cyclic rows otherwise.
const FArray1<double, 10>& sand_a_table(int istatc);
const FArray1<double, 10>& sand_b_table(int istatc);

} // namespace pc
