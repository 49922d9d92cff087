#include "report/pile_loop.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "common/channels.hpp"
#include "common/threads.hpp"

namespace pc {
namespace {

// The ended captures of one part, written in pile order: the thread that ends a pile writes the
// ended piles that follow the written ones once they are `batch` or more, unless another thread
// is writing this part already (that one looks again after it stops). The captures of part s
// are keyed s npile + p.
class PartWriter {
  public:
    PartWriter(int npile, int part, int batch)
        : ended_(static_cast<std::size_t>(npile) + 2), base_(part * npile), batch_(batch) {}

    // Pile p has ended; its part writes what is ready when `batch` piles or more are.
    bool ended(int p) {
        ended_[static_cast<std::size_t>(p)].store(true);
        return write_ready(batch_);
    }

    // Writes the ready piles when they are at_least or more; true when something was written.
    bool write_ready(int at_least) {
        bool wrote = false;
        for (;;) {
            {
                std::unique_lock<std::mutex> lk(m_, std::try_to_lock);
                if (!lk.owns_lock()) return wrote;
                int w = written_.load();
                for (;;) {
                    const int k = ready_through(w);
                    if (k - w < at_least) break;
                    flush_pile_captures(base_ + w + 1, base_ + k);
                    w = k;
                    written_.store(w);
                    wrote = true;
                }
            }
            // A pile that ended while the lock was held found it taken: look again.
            const int w = written_.load();
            if (ready_through(w) - w < at_least) return wrote;
        }
    }

    int written() const { return written_.load(); }

  private:
    // The last of the ended piles that follow pile w without a gap.
    int ready_through(int w) const {
        int k = w;
        while (ended_[static_cast<std::size_t>(k) + 1].load())
            ++k;
        return k;
    }

    std::vector<std::atomic<bool>> ended_; // by pile, 1 .. npile, and one never set
    std::atomic<int> written_{0};          // piles 1 .. written_ are in their files
    const int base_;
    const int batch_;
    std::mutex m_; // held by the thread that writes this part
};

// The writers of the parts, and the wait of a thread that would run too far ahead of them.
class PileOrderWriter {
  public:
    PileOrderWriter(int npile, int parts, int n) : ahead_(16 * n + 32) {
        for (int s = 0; s < parts; ++s)
            parts_.push_back(std::make_unique<PartWriter>(npile, s, n));
    }

    void ended(int p, int part) {
        if (parts_[static_cast<std::size_t>(part)]->ended(p)) wake();
    }

    // Returns when pile p may start, at most ahead_ piles after the written ones of every part,
    // or when the loop stops.
    void wait_to_start(int p, const std::atomic<bool>& stop) {
        const auto go = [&] { return p <= written() + ahead_ || stop.load(); };
        while (!go()) {
            bool wrote = false;
            for (auto& w : parts_)
                wrote = w->write_ready(1) || wrote;
            if (wrote) wake();
            std::unique_lock<std::mutex> lk(wait_m_);
            // The timeout covers a writer that stopped just before this pile's predecessors
            // ended: the waiting thread then writes them itself.
            wake_.wait_for(lk, std::chrono::milliseconds(1), go);
        }
    }

  private:
    int written() const {
        int w = parts_.front()->written();
        for (const auto& part : parts_)
            w = std::min(w, part->written());
        return w;
    }
    void wake() {
        { std::lock_guard<std::mutex> lk(wait_m_); }
        wake_.notify_all();
    }

    std::vector<std::unique_ptr<PartWriter>> parts_;
    const int ahead_;
    std::mutex wait_m_;
    std::condition_variable wake_;
};

} // namespace

void report_pile_loop(int npile, int n, std::span<const std::function<void(int)>> parts) {
    const int nparts = static_cast<int>(parts.size());
    if (npile < 1 || nparts < 1) return;
    PileOrderWriter writer(npile, nparts, n);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    const int items = npile * nparts;
    const auto work = [&](int, int) {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= items) break;
            const int p = i / nparts + 1;
            const int s = i % nparts;
            // Once the loop stops, the remaining piles end without running.
            writer.wait_to_start(p, stop);
            if (!stop.load()) {
                try {
                    PileCapture cap(s * npile + p);
                    parts[static_cast<std::size_t>(s)](p);
                } catch (...) {
                    // The region carries the exception to the caller once every thread ends.
                    stop.store(true);
                    throw;
                }
            }
            writer.ended(p, s);
        }
    };
    // What the ended piles wrote reaches the files, also before a failure goes on.
    try {
        parallel_team(n, work);
    } catch (...) {
        flush_pile_captures();
        throw;
    }
    flush_pile_captures();
}

void report_pile_loop(int npile, int n, const std::function<void(int)>& body) {
    report_pile_loop(npile, n, std::span<const std::function<void(int)>>(&body, 1));
}

} // namespace pc
