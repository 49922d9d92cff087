#pragma once
// Fixed-length text of N characters, blank-padded like the text fields of the reports and the
// names file: assignment cuts a longer text to N characters and pads a shorter one.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace pc {

template <int N> struct FString {
    char c[N];
    FString() { std::fill(c, c + N, ' '); }
    FString(std::string_view s) { assign(s); } // NOLINT: implicit like a text assignment
    FString& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    void assign(std::string_view s) {
        const std::size_t n = std::min<std::size_t>(s.size(), N);
        std::memcpy(c, s.data(), n);
        std::fill(c + n, c + N, ' ');
    }
    static constexpr int size() { return N; }
    // All N characters, trailing blanks included.
    std::string_view view() const { return std::string_view(c, N); }
    operator std::string_view() const { return view(); } // NOLINT
    // Length without trailing blanks (0 for a blank text).
    int len_trim() const {
        int n = N;
        while (n > 0 && c[n - 1] == ' ')
            --n;
        return n;
    }
    std::string_view trimmed() const {
        return std::string_view(c, static_cast<std::size_t>(len_trim()));
    }
    std::string str() const { return std::string(trimmed()); }
    bool blank() const { return len_trim() == 0; }
    char& operator[](int i) { return c[i]; }
    char operator[](int i) const { return c[i]; }
    bool operator==(const FString& o) const { return std::equal(c, c + N, o.c); }
};

} // namespace pc
