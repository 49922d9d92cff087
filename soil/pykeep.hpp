#pragma once
// The depth-only terms of the p-y criteria kept per pile and node (internal to soil/).
//
// In the analysis a pile's p-y springs are evaluated again and again with only the deflections
// changed (the closure iterations of the lateral solution, the difference steps of the head
// stiffness). What a criterion computes at a node's depth (at_depth: ultimate resistances,
// coefficients, y50, the curve's breakpoints) and the node's share of the layer's integral
// depend only on the node, the soil and the loading, so they are kept and reused while those
// inputs stay bitwise equal.
//
// Inputs compared: for the layer, the loading (ISTATC, CYCLES), the unit system, the ground
// line, the cap level and the cap's width and thickness, the layer's depths and code, the node
// range, the settings of the equivalent depth and of the multipliers along depth, the constants
// the criteria read, and the tables the soil lookups read (the soil profiles, the layers, the
// pile section's depths and widths), compared once per PYSOIL call; for the node, its number
// and place in the range, its depths x, s and zg, the segment, the tributary length, the
// multipliers along depth and the layer's equivalent depth; and the criterion object as the
// nodes before left it: the state the first node handled in a call starts from is compared
// whole, and each later node's is the one its predecessor in the same call left, known by that
// slot's version. A node whose terms are reused skips its width and lookups too. Any
// difference recomputes the node, and with it every later node of the layer.
//
// A layer whose nodes all kept their terms in its last evaluation is evaluated directly from
// the kept copies (KeptTerms::repeat) when, besides its key, the criterion's entry state and the
// pile's node inputs (the depths and axial positions of its nodes, the layers' node ranges,
// the stored equivalent depths, the multipliers along depth of its set), compared once per
// PYSOIL call, are bitwise those of that evaluation; inside a closure scope (soil.hpp) the
// later calls skip these comparisons.
//
// Storage: one store per pile (a copy of the tables and of the node inputs, the layer keys and
// each layer's entry state, and one slot per node holding a copy of the criterion object,
// sized for the largest criterion of the pile's layers: 192 to 368 bytes a node), allocated
// when the pile is first evaluated, written only by the thread evaluating that pile, freed with
// the blocks at every run start.
#include <cstddef>
#include <cstdint>

namespace pc {

class PyCriterion;
struct FrameNode;
struct PyKeptPile;

inline constexpr std::size_t kKeptStateBytes = 256; // bound on a criterion object kept

// Held by PYSOIL over its layers in the analysis: compares the tables the lookups read with
// pile p's copy (iset the property set of the widths); only while it lives are terms kept.
class KeptCall {
  public:
    KeptCall(int p, int iset);
    ~KeptCall();
    KeptCall(const KeptCall&) = delete;
    KeptCall& operator=(const KeptCall&) = delete;

  private:
    PyKeptPile* pile_ = nullptr;
};

class KeptTerms {
  public:
    // For the evaluation of layer lay of pile p with nodes 1..nodes; iset the property set of
    // the widths and c the criterion. A criterion that keeps no state, a mode other than the
    // analysis, or a call from outside PYSOIL keeps nothing (active() false).
    KeptTerms(int p, int lay, int iset, int first, int last, int nodes, const PyCriterion& c);

    bool active() const { return base_ != nullptr; }
    // After the evaluation in which every node of the layer kept its terms, with the layer's
    // inputs unchanged (inside a closure scope, after its first call, without comparing them
    // again): the nodes are evaluated from the kept copies.
    bool repeat() const { return repeat_; }

    // A node's slot (its layout in pyframe.hpp): the kept values of node i at slot_bytes(i),
    // the next node's stride() bytes further.
    struct Slot;
    const std::byte* slot_bytes(int i) const {
        return base_ + static_cast<std::size_t>(i - 1) * stride_;
    }
    std::size_t stride() const { return stride_; }
    // Before a layer is evaluated from its kept copies: the multipliers of the pile's row, set
    // into the kept nodes of the layer (first..last) when they differ from those they hold.
    void set_multipliers(int first, int last, double pmult, double ymult);
    // The kept values of node i for that evaluation: above the ground line (no soil), the
    // frame's node, its share of the integral, the criterion as at_depth left it (c the live
    // criterion of the same type).
    bool above(int i) const;
    const FrameNode& node(int i) const;
    double node_increment(int i) const;
    const PyCriterion& criterion(int i, const PyCriterion& c) const;
    // All of node i's kept values at once: false above the ground line; otherwise its frame
    // node, its share of the integral and the bytes of its criterion copy (of the live type).
    bool kept_node(int i, const FrameNode*& n, double& inc, const void*& state) const;
    void count_reuses(int nodes);
    // The full evaluation records each node's frame values (after reuse or keep) and the nodes
    // above the ground line; layer_done says whether every node of the layer kept its terms.
    void store_node(const FrameNode& n);
    void mark_above(int i);
    void layer_done(bool all_kept);

    // Node n (n.i >= 1, pass 2, before its width and lookups; eq the layer's equivalent depth
    // as stored, 0 without one): true when the kept terms apply; they are then loaded into c,
    // n.b and n.z, and increment() is the node's share of the integral.
    bool reuse(FrameNode& n, double eq, PyCriterion& c);
    double increment() const { return inc_; }
    // Otherwise: begin() before the width and lookups, keep() after pu_increment with its value.
    void begin(const FrameNode& n, double eq, const PyCriterion& c);
    void keep(const FrameNode& n, const PyCriterion& c, double inc);

  private:
    Slot* slot(int i) const;

    PyKeptPile* pile_ = nullptr;
    int lay_ = 0;
    std::byte* base_ = nullptr; // the pile's slots, stride_ bytes apart
    std::size_t stride_ = 0;
    std::size_t state_ = 0; // bytes of each criterion copy
    Slot* cur_ = nullptr;
    std::uint64_t gen_ = 0;
    // The node handled last in this call (0 none yet: the layer's entry state) and the version
    // of the state it left.
    std::int64_t prev_ = 0;
    std::uint64_t prev_version_ = 0;
    double inc_ = 0.0;
    double pmult_ = 0.0, ymult_ = 0.0; // the multipliers of the nodes stored in this call
    bool repeat_ = false;
};

// How many times pile p's evaluations have reused kept terms, node by node, since its store was
// made (0 without one): what shows that the terms are kept at all.
std::uint64_t kept_reuses(int p);
// How many layer evaluations of pile p took the kept copies directly in a closure scope.
std::uint64_t kept_repeats(int p);

} // namespace pc
