#include "common/thread_scratch.hpp"

#include <pthread.h>

#include <new>

namespace pc::detail {
namespace {

// The storage of the calling thread, last made first.
thread_local ThreadScratchNode* t_scratch = nullptr;

void free_scratch(void* head) {
    auto* n = static_cast<ThreadScratchNode*>(head);
    t_scratch = nullptr;
    while (n != nullptr) {
        ThreadScratchNode* next = n->next;
        n->destroy(n);
        n = next;
    }
}

// The key whose value at a thread's end frees that thread's storage: made once, never deleted.
// Without a key (the process has used them all) the storage lives as long as the process.
struct ScratchKey {
    bool made = false;
    pthread_key_t key{};
};

// Made as the library loads.
const ScratchKey g_scratch_key = [] {
    ScratchKey s;
    s.made = pthread_key_create(&s.key, free_scratch) == 0;
    return s;
}();

const ScratchKey& scratch_key() { return g_scratch_key; }

} // namespace

void keep_thread_scratch(ThreadScratchNode* node) {
    const ScratchKey& k = scratch_key();
    node->next = t_scratch;
    if (k.made && pthread_setspecific(k.key, node) != 0) throw std::bad_alloc();
    t_scratch = node;
}

} // namespace pc::detail
