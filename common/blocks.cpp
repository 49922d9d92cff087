#include "common/blocks.hpp"

#include <memory>

namespace pc {

#define PC_DEFINE_BLOCK(type, name) type name;
PC_BLOCKS(PC_DEFINE_BLOCK)
#undef PC_DEFINE_BLOCK

void reset_blocks() {
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are a type and a name
#define PC_RESET_BLOCK(type, name)                                                                 \
    std::destroy_at(&name);                                                                        \
    std::construct_at(&name);
    PC_BLOCKS(PC_RESET_BLOCK)
#undef PC_RESET_BLOCK
    // NOLINTEND(bugprone-macro-parentheses)
}

} // namespace pc
