#include "common/blocks.hpp"

#include <memory>
#include <new>

#include "common/kept.hpp"

namespace pc {

namespace {
// The blocks are made as the library loads, in the order of their definitions below, between
// these two: a table that the process's address space cannot hold is left lacking, and the
// library loads all the same; its first run then ends for want of memory.
struct LoadingBlocks {
    explicit LoadingBlocks(bool starts) { stores_may_lack_memory(starts); }
};
const LoadingBlocks g_blocks_start(true);
} // namespace

namespace {
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are a type and a name
#define PC_DEFINE_BLOCK(type, name) Kept<type> kept_##name;
PC_BLOCKS(PC_DEFINE_BLOCK)
#undef PC_DEFINE_BLOCK
} // namespace

#define PC_DEFINE_BLOCK(type, name) type& name = *kept_##name;
PC_BLOCKS(PC_DEFINE_BLOCK)
#undef PC_DEFINE_BLOCK
// NOLINTEND(bugprone-macro-parentheses)

namespace {
const LoadingBlocks g_blocks_end(false);
} // namespace

namespace {
thread_local unsigned* pile_conditions = nullptr;

int rank(int code) {
    switch (code) {
    case 5:
        return 3;
    case 1:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}
} // namespace

void ConditionWord::store(int code) {
    if (pile_conditions == nullptr) {
        word_.store(code);
    } else if (code > 0 && code < 32) {
        *pile_conditions |= 1U << static_cast<unsigned>(code);
    }
}

int ConditionWord::prevailing(int icond, unsigned flags) {
    int out = icond;
    for (int code = 1; code < 32; ++code) {
        if ((flags & (1U << static_cast<unsigned>(code))) == 0) continue;
        if (rank(code) > rank(out) || (rank(code) == 0 && rank(out) == 0)) out = code;
    }
    return out;
}

PileConditions::PileConditions(unsigned& flags) : outer_(pile_conditions) {
    pile_conditions = &flags;
}
PileConditions::~PileConditions() { pile_conditions = outer_; }

void reset_blocks() {
    // Every block is made again, its tables lacking where the system has no memory for them
    // (each block alive all the same, as a later reset and the process's end need it); the
    // reset then fails.
    {
        StoresMayLackMemory lack;
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are a type and a name
#define PC_RESET_BLOCK(type, name)                                                                 \
    std::destroy_at(&name);                                                                        \
    std::construct_at(&name);
        PC_BLOCKS(PC_RESET_BLOCK)
#undef PC_RESET_BLOCK
        // NOLINTEND(bugprone-macro-parentheses)
    }
    if (lacking_stores() > 0) throw std::bad_alloc();
}

} // namespace pc
