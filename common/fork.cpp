#include "common/fork.hpp"

#include <atomic>

#include <pthread.h>

namespace pc {
namespace {

constexpr int kStages = static_cast<int>(ForkStage::Count);

// The steps of each stage, constant-initialized: a layer may register before this file's own
// objects are made, and the handlers read them without a guard.
struct Stage {
    std::atomic<void (*)() noexcept> prepare{nullptr};
    std::atomic<void (*)() noexcept> parent{nullptr};
    std::atomic<void (*)() noexcept> child{nullptr};
};
constinit Stage g_stages[kStages];
constinit std::atomic<int> g_handlers{0}; // 0 not given yet, 1 given, -1 refused

void run(std::atomic<void (*)() noexcept>& step) noexcept {
    if (auto* f = step.load(std::memory_order_acquire)) f();
}

void prepare_all() noexcept {
    for (int k = 0; k < kStages; ++k)
        run(g_stages[k].prepare);
}

void parent_all() noexcept {
    for (int k = kStages - 1; k >= 0; --k)
        run(g_stages[k].parent);
}

void child_all() noexcept {
    for (int k = kStages - 1; k >= 0; --k)
        run(g_stages[k].child);
}

} // namespace

bool register_fork_steps(ForkStage stage, ForkSteps steps) noexcept {
    const int k = static_cast<int>(stage);
    if (k < 0 || k >= kStages) return false;
    g_stages[k].prepare.store(steps.prepare, std::memory_order_release);
    g_stages[k].parent.store(steps.parent, std::memory_order_release);
    g_stages[k].child.store(steps.child, std::memory_order_release);
    int given = 0;
    if (g_handlers.compare_exchange_strong(given, 1, std::memory_order_acq_rel))
        if (pthread_atfork(&prepare_all, &parent_all, &child_all) != 0)
            g_handlers.store(-1, std::memory_order_release);
    return g_handlers.load(std::memory_order_acquire) == 1;
}

} // namespace pc
