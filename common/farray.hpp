#pragma once
// Fixed-capacity arrays indexed like the tables of the analysis: from a lower bound (1 unless
// stated), column-major for two and three dimensions. Bounds are checked in debug and
// sanitizer builds (PC_CHECK_BOUNDS); an index outside the table is a broken invariant.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>

#if defined(PC_CHECK_BOUNDS) && PC_CHECK_BOUNDS
#include <cstdio>
#define PC_ASSERT(cond)                                                                            \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, #cond);      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
#else
#define PC_ASSERT(cond) ((void)0)
#endif

namespace pc {

// Storage of an array. Small arrays are held in place. Large ones (the per-pile and per-curve
// tables of several megabytes) are held in zeroed memory from the system, so that building or
// resetting a block costs nothing for the pages a run never touches; only plain numbers are
// held this way, where all-zero bytes are the value 0.
inline constexpr std::size_t kInlineArrayBytes = std::size_t{256} * 1024;

namespace farray_detail {
inline thread_local bool lack_allowed = false;
inline std::atomic<int> lacking{0};
} // namespace farray_detail

// While one lives on a thread, a large store made there that the system has no memory for is
// left without it (lacking_stores() counts them) instead of its construction failing. The
// blocks are made so, as the library loads and at every reset: a process whose address space
// cannot hold their tables still loads the library, and the reset that starts a run fails with
// std::bad_alloc while any store lacks its memory.
class StoresMayLackMemory {
  public:
    StoresMayLackMemory() : outer_(farray_detail::lack_allowed) {
        farray_detail::lack_allowed = true;
    }
    ~StoresMayLackMemory() { farray_detail::lack_allowed = outer_; }
    StoresMayLackMemory(const StoresMayLackMemory&) = delete;
    StoresMayLackMemory& operator=(const StoresMayLackMemory&) = delete;

  private:
    bool outer_;
};
// The same from a call with true to one with false on the same thread, where no one scope holds
// what is made between them (the definitions of the blocks).
inline void stores_may_lack_memory(bool may) { farray_detail::lack_allowed = may; }
inline int lacking_stores() { return farray_detail::lacking.load(std::memory_order_relaxed); }

template <class T, std::size_t Count, bool Heap = (sizeof(T) * Count > kInlineArrayBytes)>
struct FStore {
    T v[Count];
    T* ptr() { return v; }
    const T* ptr() const { return v; }
};

template <class T, std::size_t Count> struct FStore<T, Count, true> {
    static_assert(std::is_arithmetic_v<T>, "only plain numbers are held in system memory");
    T* p;
    FStore() : p(allocate(farray_detail::lack_allowed)) {}
    ~FStore() {
        if (p != nullptr)
            munmap(p, sizeof(T) * Count);
        else
            farray_detail::lacking.fetch_sub(1, std::memory_order_relaxed);
    }
    FStore(const FStore& o) : p(allocate(false)) {
        if (o.p != nullptr) std::memcpy(p, o.p, sizeof(T) * Count);
    }
    FStore& operator=(const FStore& o) {
        if (this != &o && p != nullptr && o.p != nullptr) std::memcpy(p, o.p, sizeof(T) * Count);
        return *this;
    }
    T* ptr() { return p; }
    const T* ptr() const { return p; }

  private:
    // Anonymous pages read as zero and take memory only when first written. Without the memory,
    // no store (counted) where a store may lack it, std::bad_alloc elsewhere.
    static T* allocate(bool may_lack) {
        void* m = mmap(nullptr, sizeof(T) * Count, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) return static_cast<T*>(m);
        if (!may_lack) throw std::bad_alloc();
        farray_detail::lacking.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
};

// Lo..Lo+N-1.
template <class T, int N, int Lo = 1> struct FArray1 {
    FStore<T, static_cast<std::size_t>(N)> s;
    static constexpr int lo() { return Lo; }
    static constexpr int hi() { return Lo + N - 1; }
    static constexpr int size() { return N; }
    T& operator()(int i) {
        PC_ASSERT(Lo <= i && i < Lo + N);
        return s.ptr()[i - Lo];
    }
    const T& operator()(int i) const {
        PC_ASSERT(Lo <= i && i < Lo + N);
        return s.ptr()[i - Lo];
    }
    T* data() { return s.ptr(); }
    const T* data() const { return s.ptr(); }
    void fill(const T& x) { std::fill(data(), data() + N, x); }
};

template <class T, int N1, int N2, int Lo1 = 1, int Lo2 = 1> struct FArray2 {
    FStore<T, static_cast<std::size_t>(N1) * N2> s;
    static constexpr int size1() { return N1; }
    static constexpr int size2() { return N2; }
    T& operator()(int i, int j) {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2);
        return s.ptr()[(i - Lo1) + static_cast<std::size_t>(j - Lo2) * N1];
    }
    const T& operator()(int i, int j) const {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2);
        return s.ptr()[(i - Lo1) + static_cast<std::size_t>(j - Lo2) * N1];
    }
    // Address of column j, for routines that take one column as a vector.
    T* column(int j) {
        PC_ASSERT(Lo2 <= j && j < Lo2 + N2);
        return s.ptr() + static_cast<std::size_t>(j - Lo2) * N1;
    }
    T* data() { return s.ptr(); }
    const T* data() const { return s.ptr(); }
    void fill(const T& x) { std::fill(data(), data() + static_cast<std::size_t>(N1) * N2, x); }
};

// The same table with the first index outermost: row i (one pile's entries) is contiguous, so
// threads that each write their own piles write disjoint cache lines.
template <class T, int N1, int N2> struct FArray2Rows {
    FStore<T, static_cast<std::size_t>(N1) * N2> s;
    static constexpr int size1() { return N1; }
    static constexpr int size2() { return N2; }
    T& operator()(int i, int j) {
        PC_ASSERT(1 <= i && i <= N1 && 1 <= j && j <= N2);
        return s.ptr()[static_cast<std::size_t>(i - 1) * N2 + (j - 1)];
    }
    const T& operator()(int i, int j) const {
        PC_ASSERT(1 <= i && i <= N1 && 1 <= j && j <= N2);
        return s.ptr()[static_cast<std::size_t>(i - 1) * N2 + (j - 1)];
    }
    T* data() { return s.ptr(); }
    const T* data() const { return s.ptr(); }
    void fill(const T& x) { std::fill(data(), data() + static_cast<std::size_t>(N1) * N2, x); }
};

template <class T, int N1, int N2, int N3, int Lo1 = 1, int Lo2 = 1, int Lo3 = 1> struct FArray3 {
    FStore<T, static_cast<std::size_t>(N1) * N2 * N3> s;
    T& operator()(int i, int j, int k) {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2 && Lo3 <= k && k < Lo3 + N3);
        return s.ptr()[index(i, j, k)];
    }
    const T& operator()(int i, int j, int k) const {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2 && Lo3 <= k && k < Lo3 + N3);
        return s.ptr()[index(i, j, k)];
    }
    T* data() { return s.ptr(); }
    const T* data() const { return s.ptr(); }
    void fill(const T& x) { std::fill(data(), data() + static_cast<std::size_t>(N1) * N2 * N3, x); }

  private:
    static std::size_t index(int i, int j, int k) {
        return static_cast<std::size_t>(i - Lo1) +
               static_cast<std::size_t>(N1) *
                   (static_cast<std::size_t>(j - Lo2) + static_cast<std::size_t>(N2) * (k - Lo3));
    }
};

// A table of N1 blocks of N2 x N3 entries, the first index outermost: block i (one pile's node
// profile) is contiguous and column-major inside, so a run that writes only its own piles takes
// memory only for their pages of a large table.
template <class T, int N1, int N2, int N3> struct FArray3Blocks {
    static constexpr std::size_t kBlock = static_cast<std::size_t>(N2) * N3;
    FStore<T, static_cast<std::size_t>(N1) * N2 * N3> s;
    T& operator()(int i, int j, int k) {
        PC_ASSERT(1 <= i && i <= N1 && 1 <= j && j <= N2 && 1 <= k && k <= N3);
        return s.ptr()[index(i, j, k)];
    }
    const T& operator()(int i, int j, int k) const {
        PC_ASSERT(1 <= i && i <= N1 && 1 <= j && j <= N2 && 1 <= k && k <= N3);
        return s.ptr()[index(i, j, k)];
    }
    // The N2 x N3 entries of block i, (j, k) at [(j - 1) + (k - 1) N2].
    T* block(int i) {
        PC_ASSERT(1 <= i && i <= N1);
        return s.ptr() + static_cast<std::size_t>(i - 1) * kBlock;
    }
    const T* block(int i) const {
        PC_ASSERT(1 <= i && i <= N1);
        return s.ptr() + static_cast<std::size_t>(i - 1) * kBlock;
    }
    T* data() { return s.ptr(); }
    const T* data() const { return s.ptr(); }

  private:
    static std::size_t index(int i, int j, int k) {
        return static_cast<std::size_t>(i - 1) * kBlock + static_cast<std::size_t>(j - 1) +
               static_cast<std::size_t>(N2) * static_cast<std::size_t>(k - 1);
    }
};

} // namespace pc
