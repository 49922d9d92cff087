/*
 * Compares program output with a stored golden file, line by line, and reports the first line that
 * differs through GoogleTest. Each line is cut into words; non-integer numbers may differ by about
 * one unit of their last printed digit, while other words must match in text and column. With the
 * update variable set to 1, the same entry point writes the golden file from the actual output and
 * compares nothing.
 */
#include "tests/golden.hpp"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc::test {
namespace {

struct Word {
    std::size_t begin;
    std::size_t end; // one past the last character
    std::string text;
};

std::vector<Word> words_of(const std::string& line) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size()) break;
        const std::size_t b = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        out.push_back({b, i, line.substr(b, i - b)});
    }
    return out;
}

} // namespace

// A printed number and one unit of its last digit; false for any other word. An integer (no
// decimal point, no exponent) is a count, a node, a pile or a status: it must match exactly.
bool printed_number(const std::string& w, double& value, double& unit, bool& integer) {
    // Groups: 1 sign, 2 whole digits, 4 decimals, 6 exponent value. Every part is optional, so the
    // pattern also matches "", "-" and "."; the digit check below turns those away.
    static const std::regex kNumber(R"(([-+]?)(\d*)(\.(\d*))?([EeDd]([-+]?\d+))?)");
    std::smatch m;
    if (!std::regex_match(w, m, kNumber) || (m[2].length() == 0 && m[4].length() == 0))
        return false;
    // strtod does not read the Fortran exponent letter D, so it would stop there and drop the
    // exponent.
    std::string t = w;
    for (char& ch : t)
        if (ch == 'D' || ch == 'd') ch = 'E';
    value = std::strtod(t.c_str(), nullptr);
    const int exponent = m[6].matched ? std::stoi(m[6].str()) : 0;
    // For 1.250E-03 the exponent is -3 and there are 3 decimals, so the unit is 10^-6.
    unit = std::pow(10.0, exponent - static_cast<int>(m[4].length()));
    integer = !m[3].matched && !m[5].matched;
    return true;
}

std::string golden_line_difference(const std::string& actual, const std::string& expected) {
    if (actual.size() != expected.size()) return "line lengths differ";
    const auto a = words_of(actual);
    const auto e = words_of(expected);
    if (a.size() != e.size()) return "word counts differ";
    for (std::size_t k = 0; k < a.size(); ++k) {
        double va = 0, ua = 0, ve = 0, ue = 0;
        bool ia = false, ie = false;
        const bool na = printed_number(a[k].text, va, ua, ia);
        const bool ne = printed_number(e[k].text, ve, ue, ie);
        if (na && ne && !ia && !ie) {
            // Ends are compared, not beginnings, so -0.001 and 0.001 in the same right-aligned
            // column can still match though the sign moves the start.
            if (a[k].end != e[k].end) return "number '" + a[k].text + "' is not aligned";
            // The coarser unit sets the limit. The extra 1% absorbs binary rounding: 0.124 against
            // 0.125 must pass even if the computed difference lands just above 0.001.
            if (std::fabs(va - ve) > 1.01 * std::max(ua, ue))
                return "number '" + a[k].text + "' differs from '" + e[k].text + "'";
        } else if (a[k].text != e[k].text || a[k].begin != e[k].begin) {
            return "'" + a[k].text + "' differs from '" + e[k].text + "'";
        }
    }
    return "";
}

namespace {

bool update_golden() {
    const char* v = std::getenv("PILECAP_UPDATE_GOLDEN");
    return v != nullptr && std::string(v) == "1";
}

} // namespace

void expect_golden(const std::string& actual, const std::filesystem::path& golden) {
    const auto lines = lines_of(actual);
    if (update_golden()) {
        std::string t;
        // The end mark keeps trailing blanks visible in the file; the comparison strips it again.
        for (const auto& l : lines)
            t += l + "|\n";
        std::filesystem::create_directories(golden.parent_path());
        write_file(golden, t);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    std::vector<std::string> want;
    for (auto l : lines_of(read_file(golden))) {
        ASSERT_TRUE(!l.empty() && l.back() == '|') << golden << ": a line without its end mark";
        l.pop_back();
        want.push_back(l);
    }
    // Comparing the common lines first shows where the text diverges before a bare line-count
    // mismatch is reported.
    const std::size_t n = std::min(lines.size(), want.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string d = golden_line_difference(lines[i], want[i]);
        EXPECT_EQ(d, "") << golden.filename() << " line " << i + 1 << "\n  actual:   [" << lines[i]
                         << "]\n  expected: [" << want[i] << "]";
        if (!d.empty()) return;
    }
    EXPECT_EQ(lines.size(), want.size()) << golden << ": number of lines";
}

void expect_golden(const std::string& actual, const std::string& name, const std::string& report) {
    expect_golden(actual, data_case(name) / (report + ".golden"));
}

} // namespace pc::test
