// The depth-only terms of the p-y criteria kept per pile and node: see pykeep.hpp.
#include "soil/pykeep.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "common/blocks.hpp"
#include "soil/pyframe.hpp"

namespace pc {

namespace {

constexpr int kLayerKey = 28;
constexpr int kNodeKey = KeptTerms::Slot::kKey;

// The largest copy of the tables the lookups read: the soil profiles (11 columns of up to 80
// points), the layers (3 columns of up to 41) and the pile section's depths and widths.
constexpr std::size_t kMaxTableValues =
    4 + 11 * kMaxProfilePoints + 3 * (kMaxLayers + 1) + 4 * (kMaxPropSections + 1);

} // namespace

struct PyKeptPile {
    int nodes = 0;
    int layers = 0;
    bool in_call = false;         // inside a PYSOIL call of the analysis whose tables were compared
    std::size_t state = 0;        // bytes of each criterion copy
    std::uint64_t next_gen = 0;   // the source of generations and versions
    std::uint64_t tables_gen = 0; // changes with every change of the tables
    std::uint64_t reuses = 0;
    std::uint64_t repeats = 0;
    std::vector<double> tables;               // the copy of the tables the lookups read
    std::vector<std::uint64_t> gen;           // layers 1..layers at index l - 1
    std::vector<double> layer_key;            // kLayerKey values per layer
    std::vector<std::uint64_t> entry_version; // per layer; 0 no entry state yet
    std::unique_ptr<std::byte[]> entry;       // per layer, the criterion's state at its first node
    std::unique_ptr<std::byte[]> data;        // nodes 1..nodes, one slot each
    // Per layer: the closure scope in which every node of the layer last kept its terms, and the
    // layer key's generation then (0 none).
    std::vector<std::uint64_t> repeat_token;
    std::vector<std::uint64_t> repeat_gen;
    // The node inputs compared once per PYSOIL call (node_inputs) and their generation, which
    // changes with every change of them.
    std::vector<double> inputs;
    std::uint64_t inputs_gen = 0;
    // Per layer: the layer key's generation and the node inputs' generation of the evaluation in
    // which every node of the layer last kept its terms (0 none), and the multipliers its kept
    // nodes hold.
    std::vector<std::uint64_t> full_gen;
    std::vector<std::uint64_t> full_inputs;
    std::vector<double> pmult;
    std::vector<double> ymult;
};

// The deleter of a pile's store, given with it to the block below this folder.
static void release_kept(PyKeptPile* k) { delete k; }

namespace {

// The closure scope open on this thread: its pile, its token and the PYSOIL calls made in it.
struct ClosureState {
    int pile = 0;
    std::uint64_t token = 0;
    int calls = 0;
};
thread_local ClosureState g_closure;
// Nothing to register at a thread's first touch, which has no memory to spare at times.
static_assert(std::is_trivially_destructible_v<ClosureState>);
std::atomic<std::uint64_t> g_next_token{0};

bool analysis_mode() {
    const auto& f = SOLFLG;
    return CONTRL.IPYPRT == 0 && f.KPYGEN == 0 && f.KPYSTO == 0;
}

// Bitwise equality of n bytes.
bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// The values of the tables that the soil lookups and the section widths of property iset read,
// in a fixed order; returns their number.
std::size_t table_values(int iset, double* v) {
    std::size_t n = 0;
    const auto& s = SOILPR;
    const auto& l = LAYERS;
    const int points = std::max(s.NSPPT, s.NSPPTG);
    PC_ASSERT(0 <= points && points <= kMaxProfilePoints);
    PC_ASSERT(0 <= l.NLAYER && l.NLAYER <= kMaxLayers);
    v[n++] = s.NSPPT;
    v[n++] = s.NSPPTG;
    for (int k = 1; k <= points; ++k)
        for (const auto* c : {&s.SPDEP, &s.SPDEPG, &s.SPGAM, &s.SPCOH, &s.SPPHI, &s.SPK, &s.SPER,
                              &s.SPE50, &s.SPRQD, &s.SPFS, &s.SPQT})
            v[n++] = (*c)(k);
    v[n++] = l.NLAYER;
    for (int k = 1; k <= l.NLAYER; ++k) {
        v[n++] = l.LAYTOP(k);
        v[n++] = l.LAYBOT(k);
        v[n++] = l.ISOIL(k);
    }
    v[n++] = l.NLAYER >= 1 ? l.LAYTOP(l.NLAYER + 1) : 0.0;
    const auto& t = PSECT;
    // A property without sections (no width is looked up then) adds only its count.
    const int sections = PPROPS.NPSEC(iset);
    v[n++] = sections;
    if (1 <= sections && sections <= kMaxPropSections) {
        for (int j = 1; j <= sections; ++j) {
            v[n++] = t.SECTOP(iset, j);
            v[n++] = t.SECBOT(iset, j);
            v[n++] = t.DIAMT(iset, j);
            v[n++] = t.DIAMB(iset, j);
        }
        v[n++] = t.SECTOP(iset, sections + 1);
    }
    PC_ASSERT(n <= kMaxTableValues);
    return n;
}

// The largest copy of the node inputs: the depths and axial positions of the nodes, the first
// and last node of every layer and whether it holds nodes, the equivalent depths, and the
// multipliers along depth of one set.
constexpr std::size_t kMaxNodeInputs = 2 * kNodeSlots + 4 * kMaxLayers + 1 + 3 * kMaxRfPoints;

// The inputs of pile p's nodes (nodes of them, layers layers) that the frame reads besides the
// layer keys, in a fixed order; returns their number.
std::size_t node_inputs(int p, int nodes, int layers, double* v) {
    std::size_t n = 0;
    const auto& d = PILENODE;
    std::memcpy(v + n, &d.ZNODE(p, 1), sizeof(double) * static_cast<std::size_t>(nodes));
    n += static_cast<std::size_t>(nodes);
    std::memcpy(v + n, &d.SNODE(p, 1), sizeof(double) * static_cast<std::size_t>(nodes));
    n += static_cast<std::size_t>(nodes);
    std::memcpy(v + n, &PYPILE.EQDEPTH(p, 1), sizeof(double) * static_cast<std::size_t>(layers));
    n += static_cast<std::size_t>(layers);
    for (int l = 1; l <= layers; ++l)
        v[n++] = d.NLAY1(p, l) * 4.0 + d.KLAYND(p, l);
    for (int l = 1; l <= layers; ++l)
        v[n++] = d.NLAY2(p, l);
    // The multipliers along depth are looked up only with IRFDEP = 1 (in the layer key).
    const int set = PILES.IRFSET(p);
    if (CONTRL.IRFDEP == 1 && 1 <= set && set <= kMaxRfSets) {
        const auto& r = RFDEPTH;
        const int points = r.KRFSET(set, 2);
        v[n++] = points;
        if (1 <= points && points <= kMaxRfPoints)
            for (int k = 1; k <= points; ++k) {
                v[n++] = r.RFDEP(set, k);
                v[n++] = r.RFP(set, k);
                v[n++] = r.RFY(set, k);
            }
    }
    PC_ASSERT(n <= kMaxNodeInputs);
    return n;
}

// Compares v[0..n) with held and copies it there when they differ: true when they did.
bool changed(std::vector<double>& held, const double* v, std::size_t n) {
    if (held.size() == n && same_bits(held.data(), v, n * sizeof(double))) return false;
    held.assign(v, v + n);
    return true;
}

} // namespace

KeptCall::KeptCall(int p, int iset) {
    if (!analysis_mode()) return;
    PC_ASSERT(1 <= p && p <= kMaxPileEntries);
    const int nodes = PPROPS.NSEGP(PILES.IPPROP(p)) + 1;
    const int layers = LAYERS.NLAYER;
    if (layers < 1) return;
    PC_ASSERT(1 <= nodes && nodes <= kNodeSlots);
    auto& held = PYKEPT.PILE[static_cast<std::size_t>(p)];
    if (!held || held->nodes != nodes || held->layers != layers) {
        held = std::unique_ptr<PyKeptPile, PyKeptPileFree>(new PyKeptPile,
                                                           PyKeptPileFree{&release_kept});
        held->nodes = nodes;
        held->layers = layers;
        held->gen.assign(static_cast<std::size_t>(layers), 0);
        held->layer_key.assign(static_cast<std::size_t>(layers) * kLayerKey, 0.0);
    }
    PyKeptPile& k = *held;
    // The tables cannot change between the calls of one closure scope.
    const bool repeat = g_closure.pile == p && g_closure.calls++ > 0 && k.tables_gen != 0;
    if (!repeat) {
        double v[std::max(kMaxTableValues, kMaxNodeInputs)];
        std::size_t n = table_values(iset, v);
        if (changed(k.tables, v, n) || k.tables_gen == 0) k.tables_gen = ++k.next_gen;
        n = node_inputs(p, nodes, layers, v);
        if (changed(k.inputs, v, n) || k.inputs_gen == 0) k.inputs_gen = ++k.next_gen;
    }
    k.in_call = true;
    pile_ = &k;
}

KeptCall::~KeptCall() {
    if (pile_) pile_->in_call = false;
}

KeptTerms::KeptTerms(
    int p, int lay, int iset, int first, int last, int nodes, const PyCriterion& c) {
    if (c.state_size() == 0 || !analysis_mode()) return;
    PC_ASSERT(1 <= p && p <= kMaxPileEntries);
    auto& held = PYKEPT.PILE[static_cast<std::size_t>(p)];
    // Only inside PYSOIL, which has compared the tables.
    if (!held || !held->in_call || held->nodes != nodes) return;
    PyKeptPile& k = *held;
    PC_ASSERT(1 <= lay && lay <= k.layers);
    // Slots for the largest criterion of the pile's layers (the first evaluation of the pile
    // settles it): nothing kept survives a resize.
    const std::size_t state = (c.state_size() + 15) / 16 * 16;
    if (k.state < state) {
        k.state = state;
        const std::size_t bytes = static_cast<std::size_t>(nodes) * (sizeof(Slot) + state);
        k.data = std::make_unique<std::byte[]>(bytes); // zero: no slot holds terms
        k.entry = std::make_unique<std::byte[]>(static_cast<std::size_t>(k.layers) * state);
        k.entry_version.assign(static_cast<std::size_t>(k.layers), 0);
        k.repeat_token.assign(static_cast<std::size_t>(k.layers), 0);
        k.repeat_gen.assign(static_cast<std::size_t>(k.layers), 0);
        k.full_gen.assign(static_cast<std::size_t>(k.layers), 0);
        k.full_inputs.assign(static_cast<std::size_t>(k.layers), 0);
        k.pmult.assign(static_cast<std::size_t>(k.layers), 0.0);
        k.ymult.assign(static_cast<std::size_t>(k.layers), 0.0);
    }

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
        double(c.state_size()), double(PILES.IPPROP(p)), double(PILES.IRFSET(p)),
        double(k.tables_gen)};
    // clang-format on
    double* held_key = &k.layer_key[static_cast<std::size_t>(lay - 1) * kLayerKey];
    std::uint64_t& gen = k.gen[static_cast<std::size_t>(lay - 1)];
    if (gen == 0 || !same_bits(held_key, key, sizeof key)) {
        std::memcpy(held_key, key, sizeof key);
        gen = ++k.next_gen;
    }
    gen_ = gen;
    const auto li = static_cast<std::size_t>(lay - 1);
    const bool scope = g_closure.pile == p && g_closure.token != 0;
    repeat_ = scope && k.repeat_token[li] == g_closure.token && k.repeat_gen[li] == gen;
    // Otherwise the layer's last evaluation kept every node's terms with the same key and node
    // inputs, and the criterion enters the layer in the state it entered it then.
    if (!repeat_ && k.full_gen[li] == gen && k.full_inputs[li] == k.inputs_gen &&
        k.entry_version[li] != 0 &&
        same_bits(k.entry.get() + li * k.state, c.state(), c.state_size())) {
        repeat_ = true;
        if (scope) {
            k.repeat_token[li] = g_closure.token;
            k.repeat_gen[li] = gen;
        }
    }
    base_ = k.data.get();
    state_ = k.state;
    stride_ = sizeof(Slot) + k.state;
    pile_ = &k;
    lay_ = lay;
}

KeptTerms::Slot* KeptTerms::slot(int i) const {
    static_assert(sizeof(Slot) % 16 == 0); // keeps each criterion copy aligned
    return std::launder(reinterpret_cast<Slot*>(base_ + static_cast<std::size_t>(i - 1) * stride_));
}

namespace {

void node_key(const FrameNode& n, double eq, double (&key)[kNodeKey]) {
    // The node's number and flags packed into one exact integer value.
    const int flags = (n.pass == 1 ? 1 : 0) | (n.first ? 2 : 0) | (n.last ? 4 : 0) |
                      (n.cap_level ? 8 : 0) | (n.depth_set ? 16 : 0);
    // clang-format off
    const double v[kNodeKey] = {
        double(n.i * 32 + flags), n.x, n.s, n.zg, n.h, n.trib, n.pm, n.ym, eq, 0.0};
    // clang-format on
    std::memcpy(key, v, sizeof v);
}

} // namespace

bool KeptTerms::reuse(FrameNode& n, double eq, PyCriterion& c) {
    PC_ASSERT(active() && n.i >= 1);
    cur_ = slot(n.i);
    // The state the node starts from: the node handled before it in this call, or the entry
    // state of the layer, compared once per call.
    if (prev_ == 0) {
        const std::size_t size = c.state_size();
        std::byte* entry = pile_->entry.get() + static_cast<std::size_t>(lay_ - 1) * state_;
        std::uint64_t& version = pile_->entry_version[static_cast<std::size_t>(lay_ - 1)];
        if (version == 0 || !same_bits(entry, c.state(), size)) {
            std::memcpy(entry, c.state(), size);
            version = ++pile_->next_gen;
        }
        prev_version_ = version;
    }
    if (cur_->gen != gen_ || cur_->pred != prev_ || cur_->pred_version != prev_version_)
        return false;
    double key[kNodeKey];
    node_key(n, eq, key);
    if (!same_bits(cur_->key, key, sizeof key)) return false;
    c.load_state(cur_->after());
    n.b = cur_->b;
    n.z = cur_->z;
    inc_ = cur_->inc;
    ++pile_->reuses;
    prev_ = n.i;
    prev_version_ = cur_->version;
    return true;
}

void KeptTerms::begin(const FrameNode& n, double eq, const PyCriterion&) {
    PC_ASSERT(active() && n.i >= 1 && cur_ == slot(n.i));
    cur_->gen = 0; // a criterion that stops before keep() leaves no terms behind
    node_key(n, eq, cur_->key);
    cur_->pred = prev_;
    cur_->pred_version = prev_version_;
}

void KeptTerms::keep(const FrameNode& n, const PyCriterion& c, double inc) {
    c.save_state(cur_->after());
    cur_->b = n.b;
    cur_->z = n.z;
    cur_->inc = inc;
    cur_->version = ++pile_->next_gen;
    cur_->gen = gen_;
    prev_ = n.i;
    prev_version_ = cur_->version;
}

bool KeptTerms::above(int i) const { return slot(i)->above != 0; }

const FrameNode& KeptTerms::node(int i) const { return slot(i)->node; }

double KeptTerms::node_increment(int i) const { return slot(i)->inc; }

const PyCriterion& KeptTerms::criterion(int i, const PyCriterion& c) const {
    return *c.kept_view(slot(i)->after());
}

bool KeptTerms::kept_node(int i, const FrameNode*& n, double& inc, const void*& state) const {
    const Slot* s = slot(i);
    if (s->above != 0) return false;
    n = &s->node;
    inc = s->inc;
    state = s->after();
    return true;
}

void KeptTerms::count_reuses(int nodes) {
    pile_->reuses += static_cast<std::uint64_t>(nodes);
    ++pile_->repeats;
}

void KeptTerms::store_node(const FrameNode& n) {
    PC_ASSERT(cur_ == slot(n.i));
    cur_->node = n;
    cur_->above = 0;
    pmult_ = n.pmult;
    ymult_ = n.ymult;
}

void KeptTerms::mark_above(int i) {
    Slot* s = slot(i);
    s->above = 1;
    s->node = FrameNode{};
}

void KeptTerms::layer_done(bool all_kept) {
    const auto l = static_cast<std::size_t>(lay_ - 1);
    PyKeptPile& k = *pile_;
    k.repeat_token[l] = all_kept ? g_closure.token : 0;
    k.repeat_gen[l] = gen_;
    k.full_gen[l] = all_kept ? gen_ : 0;
    k.full_inputs[l] = k.inputs_gen;
    // The multipliers the kept nodes hold (every node of a call holds those of the pile's row).
    k.pmult[l] = pmult_;
    k.ymult[l] = ymult_;
}

void KeptTerms::set_multipliers(int first, int last, double pmult, double ymult) {
    const auto l = static_cast<std::size_t>(lay_ - 1);
    PyKeptPile& k = *pile_;
    if (same_bits(&k.pmult[l], &pmult, sizeof pmult) &&
        same_bits(&k.ymult[l], &ymult, sizeof ymult))
        return;
    for (int i = first; i <= last; ++i) {
        Slot* s = slot(i);
        if (s->above != 0) continue;
        s->node.pmult = pmult;
        s->node.ymult = ymult;
    }
    k.pmult[l] = pmult;
    k.ymult[l] = ymult;
}

PyClosureScope::PyClosureScope(int p)
    : outer_pile_(g_closure.pile), outer_token_(g_closure.token), outer_calls_(g_closure.calls) {
    g_closure = ClosureState{p, g_next_token.fetch_add(1, std::memory_order_relaxed) + 1, 0};
}

PyClosureScope::~PyClosureScope() {
    g_closure = ClosureState{outer_pile_, outer_token_, outer_calls_};
}

std::uint64_t kept_reuses(int p) {
    PC_ASSERT(1 <= p && p <= kMaxPileEntries);
    const auto& held = PYKEPT.PILE[static_cast<std::size_t>(p)];
    return held ? held->reuses : 0;
}

} // namespace pc

namespace pc {

std::uint64_t kept_repeats(int p) {
    PC_ASSERT(1 <= p && p <= kMaxPileEntries);
    const auto& held = PYKEPT.PILE[static_cast<std::size_t>(p)];
    return held ? held->repeats : 0;
}

} // namespace pc
