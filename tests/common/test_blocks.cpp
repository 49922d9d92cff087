// The blocks' large tables when the process's address space cannot hold them.
#include <sys/resource.h>

#include <fstream>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/farray.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

// The address space that the process holds now, in bytes; 0 when it cannot be read.
long long address_space() {
    std::ifstream in("/proc/self/status");
    for (std::string l; std::getline(in, l);)
        if (l.rfind("VmSize:", 0) == 0) return std::stoll(l.substr(7)) * 1024;
    return 0;
}

// A reset under an address-space limit below what the tables take fails with std::bad_alloc,
// every block left alive with its tables lacking where the memory was not there; once the
// memory is there again, the next reset makes them whole, and a large table holds what is
// written to it.
TEST(Blocks, AResetWithoutMemoryFailsAndTheNextResetMakesThemWhole) {
    if (test::kAddressSanitizer || test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes do not live under an address-space limit";
    reset_blocks();
    const long long held = address_space();
    ASSERT_GT(held, 300LL << 20);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &was), 0);
    rlimit low = was;
    low.rlim_cur = static_cast<rlim_t>(held - (100LL << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &low), 0);
    bool failed = false;
    try {
        reset_blocks();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    const int lacking = lacking_stores();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &was), 0);
    EXPECT_TRUE(failed);
    EXPECT_GT(lacking, 0);
    reset_blocks();
    EXPECT_EQ(lacking_stores(), 0);
    PILENODE.ZNODE(2500, 107) = 1.5;
    EXPECT_EQ(PILENODE.ZNODE(2500, 107), 1.5);
    reset_blocks();
    EXPECT_EQ(PILENODE.ZNODE(2500, 107), 0.0);
}

} // namespace
} // namespace pc
