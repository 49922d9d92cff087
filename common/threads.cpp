#include "common/threads.hpp"

#include <omp.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "common/blocks.hpp"
#include "common/fork.hpp"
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

class Crew;

// The crew whose team this thread runs the work of, while it does: a region asked for there runs
// on this thread alone, as a nested region of the runtime would. A child made by fork from inside
// a team keeps its thread's value, which names the parent's crew and never the child's own.
thread_local const Crew* t_team_of = nullptr;

// The first exception thrown by the work on any thread of a region, kept for the calling
// thread, which rethrows it once every thread of the region has ended.
class RegionFault {
  public:
    void keep() noexcept {
        bool first = false;
        if (set_.compare_exchange_strong(first, true, std::memory_order_acq_rel))
            fault_ = std::current_exception();
    }
    // On the calling thread, after the region.
    void rethrow() const {
        if (set_.load(std::memory_order_acquire)) std::rethrow_exception(fault_);
    }

  private:
    std::atomic<bool> set_{false};
    std::exception_ptr fault_;
};

void run_work(const RegionCall<int, int>& work, int t, int size, RegionFault& fault) noexcept {
    try {
        work(t, size);
    } catch (...) {
        fault.keep();
    }
}

// Where the runtime would bind the threads of a team, for the kept threads to go there too:
// a binding policy or a list of places (OMP_PROC_BIND, OMP_PLACES, GOMP_CPU_AFFINITY) binds
// the calling thread to its place when the runtime starts, and a thread made from it would
// otherwise inherit that one place. The P places of the partition (the whole list at the top
// level) are taken in the runtime's own order, from the caller's place: thread k of a team of n
// goes to
//   close (or true), n <= P: the k-th place after the caller's;
//   spread, n <= P: the first place of the k-th subpartition after the caller's, the P places
//     cut into n runs of consecutive places, the first P % n of them one place longer;
//   primary: the caller's place;
//   close or spread, n > P: the (k / s)-th place after the caller's, s = n / P threads a place,
//     and each of the n % P threads beyond the s P first ones on the next place in turn.
class Places {
  public:
    // Reads the places once; false when the runtime binds no thread.
    bool bound() {
        std::call_once(read_, [this] { read(); });
        return !sets_.empty();
    }
    // How the runtime would bind a team of n that the calling thread starts.
    struct Team {
        omp_proc_bind_t policy;
        int caller; // the caller's position in the partition
        int n;
    };
    Team team(int n) const { return {omp_get_proc_bind(), caller_position(), n}; }
    // The place number of thread k of the team (the caller's own for k = 0); -1 for none.
    int place_of(const Team& t, int k) const {
        const int P = static_cast<int>(partition_.size());
        const int m = t.caller;
        const int n = t.n;
        int pos = m;
        switch (t.policy) {
        case omp_proc_bind_false:
            return -1;
        case omp_proc_bind_master:
            pos = m;
            break;
        case omp_proc_bind_spread:
            if (n <= P) {
                const int s = P / n;
                const int rest = P % n;
                const auto start = [s, rest](int j) {
                    return j < rest ? j * (s + 1) : rest * (s + 1) + (j - rest) * s;
                };
                int j0 = 0;
                while (j0 + 1 < n && start(j0 + 1) <= m)
                    ++j0;
                pos = k == 0 ? m : start((j0 + k) % n);
                break;
            }
            [[fallthrough]];
        default:
            if (n <= P) {
                pos = (m + k) % P;
            } else {
                const int s = n / P;
                pos = (m + (k < s * P ? k / s : k - s * P)) % P;
            }
            break;
        }
        return partition_[static_cast<std::size_t>(pos)];
    }
    // Binds the calling thread to place p.
    void bind(int p) const {
        const cpu_set_t& set = sets_[static_cast<std::size_t>(p)];
        pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &set);
    }

  private:
    // Without the memory for the table, the threads stay where they are made.
    void read() noexcept {
        try {
            read_table();
        } catch (...) {
            sets_.clear();
        }
    }
    void read_table() {
        if (omp_get_proc_bind() == omp_proc_bind_false) return;
        const int places = omp_get_num_places();
        const int in_partition = omp_get_partition_num_places();
        if (places < 1 || in_partition < 1) return;
        std::vector<cpu_set_t> sets(static_cast<std::size_t>(places));
        for (int p = 0; p < places; ++p) {
            std::vector<int> ids(static_cast<std::size_t>(omp_get_place_num_procs(p)));
            omp_get_place_proc_ids(p, ids.data());
            cpu_set_t& set = sets[static_cast<std::size_t>(p)];
            CPU_ZERO(&set);
            for (const int id : ids)
                if (id >= 0 && id < CPU_SETSIZE) CPU_SET(id, &set);
        }
        partition_.resize(static_cast<std::size_t>(in_partition));
        omp_get_partition_place_nums(partition_.data());
        sets_ = std::move(sets);
    }
    // The caller's position in the partition; the first place for a thread the runtime has
    // not bound, as the runtime takes it.
    int caller_position() const {
        const int p = omp_get_place_num();
        for (std::size_t i = 0; i < partition_.size(); ++i)
            if (partition_[i] == p) return static_cast<int>(i);
        return 0;
    }

    std::once_flag read_;
    std::vector<cpu_set_t> sets_; // by place number
    std::vector<int> partition_;  // the place numbers of the partition, in order
};

// The threads that the library keeps for its regions: thread k of a team (k >= 1) is member
// k - 1, which sleeps until a team needs it, runs its work and sleeps again. One team at a
// time; the members are made when a team first needs them and live as long as the process
// (a crew is never destroyed, so that a member may still touch it while the process ends). A
// member that the system refuses to make (no memory, no thread) leaves the team smaller.
class Crew {
  public:
    // Runs work on a team of the calling thread and up to n - 1 members; the work's first
    // exception is rethrown here once every thread of the team has ended. False, with nothing
    // run, when another thread's team holds the crew.
    bool run(int n, const RegionCall<int, int>& work) {
        std::unique_lock<std::mutex> hold(busy_, std::try_to_lock);
        if (!hold.owns_lock()) return false;
        const int size = std::min(n, make_members(n - 1) + 1);
        RegionFault fault;
        const bool bound = places_.bound();
        const Places::Team team = bound ? places_.team(size) : Places::Team{};
        work_ = &work;
        fault_ = &fault;
        size_ = size;
        running_.store(size - 1, std::memory_order_relaxed);
        for (int k = 1; k < size; ++k) {
            Member& m = *members_[static_cast<std::size_t>(k - 1)];
            m.place = bound ? places_.place_of(team, k) : -1;
            m.go.fetch_add(1, std::memory_order_release);
            m.go.notify_one();
        }
        t_team_of = this;
        run_work(work, 0, size, fault);
        t_team_of = nullptr;
        for (int left = running_.load(std::memory_order_acquire); left != 0;
             left = running_.load(std::memory_order_acquire))
            running_.wait(left, std::memory_order_acquire);
        hold.unlock();
        fault.rethrow();
        return true;
    }

  private:
    struct alignas(64) Member {
        std::atomic<unsigned> go{0}; // counts the teams the member was called to
        int place = -1;              // the place of its next team, -1 where it stays
    };

    // Makes members up to `wanted`, as many as the system gives; the count there is.
    int make_members(int wanted) noexcept {
        // A member joins the crew once its thread runs, so that a thread the system refuses
        // leaves no member that would never answer.
        try {
            members_.reserve(static_cast<std::size_t>(wanted));
            while (static_cast<int>(members_.size()) < wanted) {
                auto m = std::make_unique<Member>();
                std::thread(&Crew::serve, this, std::ref(*m), static_cast<int>(members_.size()) + 1)
                    .detach();
                members_.push_back(std::move(m));
            }
        } catch (...) {
        }
        return static_cast<int>(members_.size());
    }

    void serve(Member& m, int k) {
        t_team_of = this;
        unsigned seen = 0;
        int bound_to = -1;
        for (;;) {
            unsigned g = 0;
            while ((g = m.go.load(std::memory_order_acquire)) == seen)
                m.go.wait(seen, std::memory_order_acquire);
            seen = g;
            if (m.place >= 0 && m.place != bound_to) {
                places_.bind(m.place);
                bound_to = m.place;
            }
            run_work(*work_, k, size_, *fault_);
            if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) running_.notify_one();
        }
    }

    std::mutex busy_; // held by the thread whose team runs
    std::vector<std::unique_ptr<Member>> members_;
    Places places_;
    // The team's, set before its members are called.
    const RegionCall<int, int>* work_ = nullptr;
    RegionFault* fault_ = nullptr;
    int size_ = 0;
    alignas(64) std::atomic<int> running_{0}; // members of the team still at work
};

// The crew of this process. A child process made by fork has none of its parent's threads:
// it forgets the parent's crew (left as it was, never freed, so that the child's own is another)
// and makes its own when a team first needs one.
std::atomic<Crew*> g_crew{nullptr};

void forget_threads_after_fork() noexcept { g_crew.store(nullptr, std::memory_order_relaxed); }

[[maybe_unused]] const bool g_fork_steps =
    register_fork_steps(ForkStage::Threads, {nullptr, nullptr, &forget_threads_after_fork});

// The crew, made when first needed; none when the system cannot give the memory for it.
Crew* crew() noexcept {
    Crew* c = g_crew.load(std::memory_order_acquire);
    if (c != nullptr) return c;
    Crew* made = new (std::nothrow) Crew;
    if (made == nullptr) return nullptr;
    if (g_crew.compare_exchange_strong(c, made, std::memory_order_acq_rel)) return made;
    delete made;
    return c;
}

} // namespace

void parallel_team(int n, RegionCall<int, int> work) {
    // The runtime's thread limit caps the team as it would cap a region of its own; its dynamic
    // adjustment, which would leave the count to the runtime's view of the load, does not.
    const int size = std::min(n, omp_get_thread_limit());
    if (size > 1 && omp_in_parallel() == 0) {
        Crew* c = crew();
        if (c != nullptr && c != t_team_of && c->run(size, work)) return;
    }
    // A team of one: asked so, inside a region, without the memory for a crew, or while another
    // thread's team holds it.
    work(0, 1);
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
