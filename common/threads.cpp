#include "common/threads.hpp"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/blocks.hpp"
#include "common/platform.hpp"

namespace pc {

int thread_count(int requested, int processors, int items, int mode) {
    const int p = processors;
    int n = 0;
    if (requested == 0) {
        n = p > 3 ? p - 2 : (p >= 2 ? p - 1 : p);
    } else {
        n = std::min(requested, p);
    }
    n = std::min(n, items);
    if (mode == 1) n = std::min(n, 2);
    // No piles or a negative request would give a count the runtime cannot use.
    return std::max(n, 1);
}

void SETTHR(
    int& requested, int& /*maximum*/, int& case_count, int& run_count, int& items, int& mode) {
    const int n = thread_count(requested, processor_count(), items, mode);
    if (n > case_count) case_count = n;
    if (n > run_count) run_count = n;
    // Only the regions take the count: the runtime's own setting is the process's, and a run
    // that changed it would hand its count to the next run in the process.
    THREAD.NTHRSET = n;
}

void SETTHR2D(
    int& requested, int& maximum, int& case_count, int& run_count, int& items, int& mode) {
    SETTHR(requested, maximum, case_count, run_count, items, mode);
}

namespace {

// Whether the environment names the runtime's wait policy or spin count (a variable with an
// empty value is not set).
bool wait_policy_in_environment() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("OMP_WAIT_POLICY") || set("GOMP_SPINCOUNT") || set("KMP_BLOCKTIME");
}

// Read when the library loads, as the runtime reads its own settings when it starts: a value
// set later reaches neither.
const bool g_runtime_waits = wait_policy_in_environment();

// Set while this thread runs the work of a team of the crew: a region asked for there runs on
// this thread alone, as a nested region of the runtime would.
thread_local bool t_in_team = false;

void run_work(const RegionCall<int, int>& work, int t, int size) noexcept {
    t_in_team = true;
    work(t, size);
    t_in_team = false;
}

// The threads that the library keeps for its regions: thread k of a team (k >= 1) is member
// k - 1, which sleeps until a team needs it, runs its work and sleeps again. One team at a
// time; the members are made when a team first needs them and live as long as the process
// (the crew is never destroyed, so that a member may still touch it while the process ends).
class Crew {
  public:
    // Runs work on a team of n: the calling thread and n - 1 members. False, with nothing run,
    // when another thread's team holds the crew or a member cannot be made.
    bool run(int n, const RegionCall<int, int>& work) {
        std::unique_lock<std::mutex> hold(busy_, std::try_to_lock);
        if (!hold.owns_lock()) return false;
        // A member joins the crew once its thread runs, so that a thread the system refuses
        // leaves no member that would never answer.
        try {
            members_.reserve(static_cast<std::size_t>(n - 1));
            while (static_cast<int>(members_.size()) < n - 1) {
                auto m = std::make_unique<Member>();
                std::thread(&Crew::serve, this, std::ref(*m), static_cast<int>(members_.size()) + 1)
                    .detach();
                members_.push_back(std::move(m));
            }
        } catch (const std::exception&) {
            return false;
        }
        work_ = &work;
        size_ = n;
        running_.store(n - 1, std::memory_order_relaxed);
        for (int k = 1; k < n; ++k) {
            Member& m = *members_[static_cast<std::size_t>(k - 1)];
            m.go.fetch_add(1, std::memory_order_release);
            m.go.notify_one();
        }
        run_work(work, 0, n);
        for (int left = running_.load(std::memory_order_acquire); left != 0;
             left = running_.load(std::memory_order_acquire))
            running_.wait(left, std::memory_order_acquire);
        return true;
    }

  private:
    struct alignas(64) Member {
        std::atomic<unsigned> go{0}; // counts the teams the member was called to
    };

    void serve(Member& m, int k) {
        unsigned seen = 0;
        for (;;) {
            unsigned g = 0;
            while ((g = m.go.load(std::memory_order_acquire)) == seen)
                m.go.wait(seen, std::memory_order_acquire);
            seen = g;
            run_work(*work_, k, size_);
            if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) running_.notify_one();
        }
    }

    std::mutex busy_; // held by the thread whose team runs
    std::vector<std::unique_ptr<Member>> members_;
    const RegionCall<int, int>* work_ = nullptr; // the team's, set before its members are called
    int size_ = 0;
    alignas(64) std::atomic<int> running_{0}; // members of the team still at work
};

Crew& crew() {
    static Crew* c = new Crew; // never destroyed, see Crew
    return *c;
}

} // namespace

void parallel_team(int n, RegionCall<int, int> work) {
    if (n <= 1 || t_in_team) {
        work(0, 1);
        return;
    }
    // A runtime told to cap its teams (a thread limit, dynamic adjustment) may lower the count,
    // which the crew would not.
    const bool capped = omp_get_dynamic() || omp_get_thread_limit() < n;
    if (!g_runtime_waits && !capped && !omp_in_parallel() && crew().run(n, work)) return;
#pragma omp parallel num_threads(n) default(none) shared(work)
    work(omp_get_thread_num(), omp_get_num_threads());
}

void parallel_items(int count, int n, ItemShare share, RegionCall<int> body) {
    std::atomic<int> next{0}; // the items handed out on demand so far
    parallel_team(n, [count, share, &body, &next](int t, int size) {
        if (share == ItemShare::Blocks) {
            const int q = count / size;
            const int r = count % size;
            const int first = t * q + std::min(t, r) + 1;
            const int last = first + q + (t < r ? 1 : 0) - 1;
            for (int i = first; i <= last; ++i)
                body(i);
        } else {
            for (int i = next.fetch_add(2, std::memory_order_relaxed); i < count;
                 i = next.fetch_add(2, std::memory_order_relaxed)) {
                body(i + 1);
                if (i + 2 <= count) body(i + 2);
            }
        }
    });
}

} // namespace pc
