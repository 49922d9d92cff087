#pragma once
// Working storage kept by a thread from one call to the next (the items of a record, the text of
// a field), so that a warm call allocates nothing. A thread_local object with a destructor would
// register that destructor at the thread's first touch, and the system ends the process when it
// has no memory for the registration; here the thread's first touch makes the storage or throws
// std::bad_alloc, which the run reports as any memory wanting. The storage is freed when its
// thread ends; the thread that ends the process keeps it, like everything else of the library.
#include <memory>
#include <type_traits>

namespace pc {
namespace detail {

struct ThreadScratchNode {
    ThreadScratchNode* next = nullptr;
    void (*destroy)(ThreadScratchNode*) = nullptr;
};

// Adds node to the storage freed when the calling thread ends; throws std::bad_alloc when the
// system cannot note it.
void keep_thread_scratch(ThreadScratchNode* node);

} // namespace detail

// This thread's T for the call site named by Tag (a type of the caller's own), value-initialised
// at the thread's first call.
template <class T, class Tag> T& thread_scratch() {
    struct Holder : detail::ThreadScratchNode {
        T value{};
    };
    thread_local T* kept = nullptr;
    static_assert(std::is_trivially_destructible_v<decltype(kept)>);
    if (kept != nullptr) [[likely]]
        return *kept;
    auto made = std::make_unique<Holder>();
    made->destroy = [](detail::ThreadScratchNode* n) { delete static_cast<Holder*>(n); };
    detail::keep_thread_scratch(made.get());
    kept = &made.release()->value;
    return *kept;
}

} // namespace pc
