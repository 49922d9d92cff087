#pragma once
// Comparison of a report with its expected file: the layout exactly (line count, line lengths,
// trailing blanks, every text, the column where each field ends) and real numbers within one
// unit of their last printed digit, so that a last digit that moves with the compiler's rounding
// does not fail the test while a shifted column or a wrong value does. PILECAP_UPDATE_GOLDEN=1
// rewrites the expected file from the actual report instead of comparing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc::test {

struct GoldenToken {
    std::size_t end = 0; // one past the last character
    std::string text;
};

inline std::vector<GoldenToken> golden_tokens(const std::string& line) {
    std::vector<GoldenToken> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        out.push_back({j, line.substr(i, j - i)});
        i = j;
    }
    return out;
}

// The real number at the start of t (with a decimal point), its length and the unit of its last
// digit; false when t does not start with one.
inline bool golden_real(const std::string& t, double& v, std::size_t& len, double& unit) {
    const char* b = t.c_str();
    char* e = nullptr;
    v = std::strtod(b, &e);
    len = static_cast<std::size_t>(e - b);
    const std::string num = t.substr(0, len);
    const std::size_t dot = num.find('.');
    if (len == 0 || dot == std::string::npos) return false;
    const std::size_t ex = num.find_first_of("Ee");
    const std::size_t mant_end = ex == std::string::npos ? num.size() : ex;
    const int decimals = static_cast<int>(mant_end - dot - 1);
    const int exponent = ex == std::string::npos ? 0 : std::atoi(num.c_str() + ex + 1);
    unit = std::pow(10.0, exponent - decimals);
    return true;
}

// Empty when the lines agree; otherwise what differs.
inline std::string golden_line_difference(const std::string& want, const std::string& got) {
    if (want == got) return {};
    if (want.size() != got.size())
        return "length " + std::to_string(got.size()) + ", expected " + std::to_string(want.size());
    const auto a = golden_tokens(want);
    const auto b = golden_tokens(got);
    if (a.size() != b.size()) return "different fields";
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].end != b[k].end) return "field " + std::to_string(k + 1) + " ends elsewhere";
        if (a[k].text == b[k].text) continue;
        double va = 0, vb = 0, unit = 0, unit_b = 0;
        std::size_t la = 0, lb = 0;
        if (!golden_real(a[k].text, va, la, unit) || !golden_real(b[k].text, vb, lb, unit_b) ||
            a[k].text.substr(la) != b[k].text.substr(lb) || !(std::fabs(va - vb) <= 1.01 * unit))
            return "field " + std::to_string(k + 1) + " '" + b[k].text + "', expected '" +
                   a[k].text + "'";
    }
    return {};
}

inline void expect_golden(const std::string& actual, const std::filesystem::path& expected) {
    const char* update = std::getenv("PILECAP_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        write_file(expected, actual);
        std::printf("updated %s\n", expected.string().c_str());
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expected)) << expected;
    const auto want = lines_of(read_file(expected));
    const auto got = lines_of(actual);
    EXPECT_EQ(got.size(), want.size()) << "line count of " << expected.filename();
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) {
        const std::string d = golden_line_difference(want[i], got[i]);
        EXPECT_TRUE(d.empty()) << expected.filename() << " line " << i + 1 << ": " << d
                               << "\n  got:      [" << got[i] << "]\n  expected: [" << want[i]
                               << "]";
    }
}

} // namespace pc::test
