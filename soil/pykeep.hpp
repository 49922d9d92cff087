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
// line, the cap level and the cap's width, the layer's depths and code, the node range, the
// settings of the equivalent depth and of the multipliers along depth, and the constants the
// criteria read; for the node, its number and place in the range, its depths x, s, zg and
// effective depth z, the segment, the tributary length, the width and the multipliers along
// depth; and the whole criterion object as its soil lookups left it (the looked-up values, and
// whatever it carries from the nodes before). The lookups themselves always run. Any difference
// recomputes the node. Not compared: the section table that the sand, silt and stiff-clay
// factors read at the effective depth, input that no analysis changes; the stores go with the
// blocks at every run start.
//
// Storage: one store per pile (the layer keys, and one slot per node holding two copies of the
// criterion object, sized for the largest criterion of the pile's layers: 192 to 544 bytes a
// node), allocated when the pile is first evaluated and written only by the thread evaluating
// that pile.
#include <cstddef>
#include <cstdint>

namespace pc {

class PyCriterion;
struct FrameNode;

inline constexpr std::size_t kKeptStateBytes = 256; // bound on a criterion object kept

class KeptTerms {
  public:
    // For the evaluation of layer lay of pile p with nodes 1..nodes; iset the property set of
    // the widths and c the criterion. A criterion that keeps no state, or a mode other than
    // the analysis, keeps nothing (active() false).
    KeptTerms(int p, int lay, int iset, int first, int last, int nodes, const PyCriterion& c);

    bool active() const { return base_ != nullptr; }

    // Node n (n.i >= 1, pass 2) with its lookups done: true when the kept terms apply; they are
    // then loaded into c, and increment() is the node's share of the integral.
    bool reuse(const FrameNode& n, PyCriterion& c);
    double increment() const { return inc_; }
    // Otherwise: begin() before at_depth, keep() after pu_increment with its value.
    void begin(const FrameNode& n, const PyCriterion& c);
    void keep(const PyCriterion& c, double inc);

  private:
    struct Slot;
    Slot* slot(int i) const;

    std::byte* base_ = nullptr; // the pile's slots, stride_ bytes apart
    std::size_t stride_ = 0;
    std::size_t state_ = 0; // bytes of each criterion copy in a slot
    Slot* cur_ = nullptr;
    std::uint64_t gen_ = 0;
    std::uint64_t* reuses_ = nullptr;
    double inc_ = 0.0;
};

// How many times pile p's evaluations have reused kept terms, node by node, since its store was
// made (0 without one): what shows that the terms are kept at all.
std::uint64_t kept_reuses(int p);

} // namespace pc
