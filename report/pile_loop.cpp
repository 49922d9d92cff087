#include "report/pile_loop.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "common/channels.hpp"

namespace pc {
namespace {

// Writes the captures of the ended piles in pile order: the thread that ends a pile writes the
// ended piles that follow the written ones once they are `batch` or more, unless another thread
// is writing already (that one looks again after it stops). A thread too far ahead of the
// written piles waits for them, and writes them itself when it can.
class PileOrderWriter {
  public:
    PileOrderWriter(int npile, int batch, int ahead)
        : ended_(static_cast<std::size_t>(npile) + 2), batch_(batch), ahead_(ahead) {}

    void ended(int p) {
        ended_[static_cast<std::size_t>(p)].store(true);
        write_ready(batch_);
    }

    // Returns when pile p may start: at most ahead_ piles after the written ones.
    void wait_to_start(int p) {
        const auto near = [&] { return p <= written_.load() + ahead_; };
        while (!near()) {
            write_ready(1);
            std::unique_lock<std::mutex> lk(wait_m_);
            // The timeout covers a writer that stopped just before this pile's predecessors
            // ended: the waiting thread then writes them itself.
            wake_.wait_for(lk, std::chrono::milliseconds(1), near);
        }
    }

  private:
    // The piles that have ended after the written ones, up to the first that has not.
    int ready_through(int w) const {
        int k = w;
        while (ended_[static_cast<std::size_t>(k) + 1].load())
            ++k;
        return k;
    }

    void write_ready(int at_least) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lk(write_m_, std::try_to_lock);
                if (!lk.owns_lock()) return;
                int w = written_.load();
                for (;;) {
                    const int k = ready_through(w);
                    if (k - w < at_least) break;
                    flush_pile_captures(k);
                    w = k;
                    {
                        std::lock_guard<std::mutex> wl(wait_m_);
                        written_.store(w);
                    }
                    wake_.notify_all();
                }
            }
            // A pile that ended while the lock was held found it taken: look again.
            if (ready_through(written_.load()) - written_.load() < at_least) return;
        }
    }

    std::vector<std::atomic<bool>> ended_; // by pile, 1 .. npile, and a last one never set
    std::atomic<int> written_{0};          // piles 1 .. written_ are in their files
    const int batch_;
    const int ahead_;
    std::mutex write_m_; // held by the thread that writes
    std::mutex wait_m_;
    std::condition_variable wake_;
};

} // namespace

void report_pile_loop(int npile, int n, const std::function<void(int)>& body) {
    PileOrderWriter writer(npile, n, 4 * n + 8);
    std::atomic<int> next{1};
    std::atomic<bool> stop{false};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(npile) + 1);
#pragma omp parallel num_threads(n) default(none) shared(npile, body, writer, next, stop, errors)
    for (;;) {
        const int p = next.fetch_add(1, std::memory_order_relaxed);
        if (p > npile || stop.load(std::memory_order_relaxed)) break;
        writer.wait_to_start(p);
        try {
            PileCapture cap(p);
            body(p);
        } catch (...) {
            errors[static_cast<std::size_t>(p)] = std::current_exception();
            stop.store(true, std::memory_order_relaxed);
        }
        writer.ended(p);
    }
    flush_pile_captures();
    for (const auto& e : errors)
        if (e) std::rethrow_exception(e);
}

} // namespace pc
