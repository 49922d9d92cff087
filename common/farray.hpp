#pragma once
// Fixed-capacity arrays indexed like the tables of the analysis: from a lower bound (1 unless
// stated), column-major for two and three dimensions. Bounds are checked in debug and
// sanitizer builds (PC_CHECK_BOUNDS); an index outside the table is a broken invariant.

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#if defined(PC_CHECK_BOUNDS) && PC_CHECK_BOUNDS
#include <cstdio>
#define PC_ASSERT(cond)                                                                            \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, #cond);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
#else
#define PC_ASSERT(cond) ((void)0)
#endif

namespace pc {

// Lo..Lo+N-1.
template <class T, int N, int Lo = 1> struct FArray1 {
    T v[N];
    static constexpr int lo() { return Lo; }
    static constexpr int hi() { return Lo + N - 1; }
    static constexpr int size() { return N; }
    T& operator()(int i) {
        PC_ASSERT(Lo <= i && i < Lo + N);
        return v[i - Lo];
    }
    const T& operator()(int i) const {
        PC_ASSERT(Lo <= i && i < Lo + N);
        return v[i - Lo];
    }
    T* data() { return v; }
    const T* data() const { return v; }
    void fill(const T& x) { std::fill(v, v + N, x); }
};

template <class T, int N1, int N2, int Lo1 = 1, int Lo2 = 1> struct FArray2 {
    T v[N1 * N2];
    static constexpr int size1() { return N1; }
    static constexpr int size2() { return N2; }
    T& operator()(int i, int j) {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2);
        return v[(i - Lo1) + static_cast<std::size_t>(j - Lo2) * N1];
    }
    const T& operator()(int i, int j) const {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2);
        return v[(i - Lo1) + static_cast<std::size_t>(j - Lo2) * N1];
    }
    // Address of column j, for routines that take one column as a vector.
    T* column(int j) {
        PC_ASSERT(Lo2 <= j && j < Lo2 + N2);
        return v + static_cast<std::size_t>(j - Lo2) * N1;
    }
    T* data() { return v; }
    const T* data() const { return v; }
    void fill(const T& x) { std::fill(v, v + static_cast<std::size_t>(N1) * N2, x); }
};

template <class T, int N1, int N2, int N3, int Lo1 = 1, int Lo2 = 1, int Lo3 = 1> struct FArray3 {
    T v[static_cast<std::size_t>(N1) * N2 * N3];
    T& operator()(int i, int j, int k) {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2 && Lo3 <= k &&
                  k < Lo3 + N3);
        return v[(i - Lo1) + static_cast<std::size_t>(N1) * ((j - Lo2) +
                                                             static_cast<std::size_t>(N2) * (k - Lo3))];
    }
    const T& operator()(int i, int j, int k) const {
        PC_ASSERT(Lo1 <= i && i < Lo1 + N1 && Lo2 <= j && j < Lo2 + N2 && Lo3 <= k &&
                  k < Lo3 + N3);
        return v[(i - Lo1) + static_cast<std::size_t>(N1) * ((j - Lo2) +
                                                             static_cast<std::size_t>(N2) * (k - Lo3))];
    }
    T* data() { return v; }
    void fill(const T& x) { std::fill(v, v + static_cast<std::size_t>(N1) * N2 * N3, x); }
};

} // namespace pc
