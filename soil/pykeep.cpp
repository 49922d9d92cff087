// The depth-only terms of the p-y criteria kept per pile and node: see pykeep.hpp.
#include "soil/pykeep.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/blocks.hpp"
#include "soil/pyframe.hpp"

namespace pc {

namespace {

constexpr int kLayerKey = 28;
constexpr int kNodeKey = 10;

} // namespace

// A node's slot: this header, then the criterion's bytes after its lookups and a copy of the
// criterion after at_depth, each state_ bytes (the pile's largest criterion, rounded to 16).
struct KeptTerms::Slot {
    std::uint64_t gen; // the layer key's generation the terms belong to; 0 none
    double inc;        // the node's share of the layer's integral
    double key[kNodeKey];
    std::byte* before() { return reinterpret_cast<std::byte*>(this) + sizeof(Slot); }
    std::byte* after(std::size_t state) { return before() + state; }
};

struct PyKeptPile {
    int nodes = 0;
    int layers = 0;
    std::size_t state = 0; // bytes of each criterion copy in a slot
    std::uint64_t next_gen = 0;
    std::uint64_t reuses = 0;
    std::vector<std::uint64_t> gen;    // layers 1..layers at index l - 1
    std::vector<double> layer_key;     // kLayerKey values per layer
    std::unique_ptr<std::byte[]> data; // nodes 1..nodes, one slot each
};

void PyKeptPileFree::operator()(PyKeptPile* k) const { delete k; }

namespace {

bool analysis_mode() {
    const auto& f = SOLFLG;
    return CONTRL.IPYPRT == 0 && f.KPYGEN == 0 && f.KPYSTO == 0;
}

} // namespace

KeptTerms::KeptTerms(
    int p, int lay, int iset, int first, int last, int nodes, const PyCriterion& c) {
    if (c.state_size() == 0 || !analysis_mode()) return;
    const int layers = LAYERS.NLAYER;
    PC_ASSERT(1 <= p && p <= kMaxPileEntries && 1 <= lay && lay <= layers);
    PC_ASSERT(1 <= nodes && nodes <= kNodeSlots);
    // A new store, or a larger one for a larger criterion (the first evaluation of a pile
    // settles it): nothing kept survives.
    auto& held = PYKEPT.PILE[static_cast<std::size_t>(p)];
    const std::size_t state = (c.state_size() + 15) / 16 * 16;
    if (!held || held->nodes != nodes || held->layers != layers || held->state < state) {
        const std::size_t keep_state = held && held->nodes == nodes ? held->state : 0;
        held.reset(new PyKeptPile);
        held->nodes = nodes;
        held->layers = layers;
        held->state = std::max(state, keep_state);
        held->gen.assign(static_cast<std::size_t>(layers), 0);
        held->layer_key.assign(static_cast<std::size_t>(layers) * kLayerKey, 0.0);
        const std::size_t bytes =
            static_cast<std::size_t>(nodes) * (sizeof(Slot) + 2 * held->state);
        held->data = std::make_unique<std::byte[]>(bytes); // zero: no slot holds terms
    }
    PyKeptPile& k = *held;

    const auto& K = CONTRL;
    const auto& e = CONSTS;
    const auto& l = LAYERS;
    // clang-format off
    const double key[kLayerKey] = {
        double(CURCAS.ISTATC), load_cycles(), double(K.IUNITS),
        PILES.PTOPX(p), PILES.PGRND(p), l.LAYTOP(lay), l.LAYBOT(lay),
        double(l.ISOIL(lay)), lay >= 2 ? double(l.ISOIL(lay - 1)) : -1.0,
        double(first), double(last), double(iset), double(lay),
        double(K.ICAPOP), double(SOLFLG.KCAPPY), CAPDAT.CAPWID, CAPDAT.CAPTHK,
        double(K.IRFDEP), double(K.ILAYEQ), double(K.ILAYSM),
        e.EPS5, e.EPS6, e.EPS14, e.PI,
        double(c.state_size()), double(PILES.IPPROP(p)), double(PILES.IRFSET(p)), 0.0};
    // clang-format on
    double* held_key = &k.layer_key[static_cast<std::size_t>(lay - 1) * kLayerKey];
    std::uint64_t& gen = k.gen[static_cast<std::size_t>(lay - 1)];
    if (gen == 0 || std::memcmp(held_key, key, sizeof key) != 0) {
        std::memcpy(held_key, key, sizeof key);
        gen = ++k.next_gen;
    }
    gen_ = gen;
    base_ = k.data.get();
    state_ = k.state;
    stride_ = sizeof(Slot) + 2 * k.state;
    reuses_ = &k.reuses;
}

KeptTerms::Slot* KeptTerms::slot(int i) const {
    static_assert(sizeof(Slot) % 16 == 0); // keeps each criterion copy aligned
    return std::launder(reinterpret_cast<Slot*>(base_ + static_cast<std::size_t>(i - 1) * stride_));
}

namespace {

void node_key(const FrameNode& n, double (&key)[kNodeKey]) {
    // The node's number and flags packed into one exact integer value.
    const int flags = (n.pass == 1 ? 1 : 0) | (n.first ? 2 : 0) | (n.last ? 4 : 0) |
                      (n.cap_level ? 8 : 0) | (n.depth_set ? 16 : 0);
    // clang-format off
    const double v[kNodeKey] = {
        double(n.i * 32 + flags), n.x, n.s, n.zg, n.z, n.h, n.trib, n.b, n.pm, n.ym};
    // clang-format on
    std::memcpy(key, v, sizeof v);
}

// Bitwise equality of n bytes (a multiple of 8) compared as 64-bit words.
bool same_bits(const void* a, const void* b, std::size_t n) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    for (std::size_t k = 0; k < n; k += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, pa + k, 8);
        std::memcpy(&wb, pb + k, 8);
        if (wa != wb) return false;
    }
    return true;
}

} // namespace

bool KeptTerms::reuse(const FrameNode& n, PyCriterion& c) {
    PC_ASSERT(active() && n.i >= 1);
    cur_ = slot(n.i);
    if (cur_->gen != gen_) return false;
    double key[kNodeKey];
    node_key(n, key);
    if (!same_bits(cur_->key, key, sizeof key)) return false;
    if (!same_bits(cur_->before(), c.state(), c.state_size())) return false;
    c.load_state(cur_->after(state_));
    inc_ = cur_->inc;
    ++*reuses_;
    return true;
}

void KeptTerms::begin(const FrameNode& n, const PyCriterion& c) {
    PC_ASSERT(active() && n.i >= 1);
    cur_ = slot(n.i);
    cur_->gen = 0; // a criterion that stops before keep() leaves no terms behind
    node_key(n, cur_->key);
    std::memcpy(cur_->before(), c.state(), c.state_size());
}

void KeptTerms::keep(const PyCriterion& c, double inc) {
    c.save_state(cur_->after(state_));
    cur_->inc = inc;
    cur_->gen = gen_;
}

std::uint64_t kept_reuses(int p) {
    PC_ASSERT(1 <= p && p <= kMaxPileEntries);
    const auto& held = PYKEPT.PILE[static_cast<std::size_t>(p)];
    return held ? held->reuses : 0;
}

} // namespace pc
