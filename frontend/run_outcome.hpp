#pragma once
// What a completed run's status file says of each analysis: the load cases and combinations
// whose solution under the full load did not reach it, named, and the points before that
// solution which ended short of their load.
//
// A run that ends with status 0 has reached its end; whether each load case and combination
// reached its full load is on the status file alone, one numbered line after each solution:
//   1 ANALYSIS COMPLETED, 10 ANALYSIS COMPLETED (a trial of the target search, repeated),
//   5 ANALYSIS SKIPPPED ... (a degree of freedom without load), 9 ANALYSIS NOT PERFORMED (a case
//   marked not to be analysed), 1 CALCULATED AND PRINTED (an envelope): no failure;
//   2 SOLUTION AT x % OF THE TOTAL LOAD (or the slab's 2 SLAB SOLUTION BELOW THE FULL LOAD),
//   3 NO CONVERGENCE ON PILE CAP, 6 NO CONVERGENCE ON PILES, 7 SINGULAR STIFFNESS MATRIX: the
//   solution did not reach its load.
// The heading line before a solution tells which solution it is. Only the solution under the
// full load ("ANALYSIS DUE TO TOTAL LOAD", the last of every case and the only one of a
// combination) answers for its analysis. The points before it step the load to failure by
// design, and the case goes on past a point that fails: the incremental (pushover) points
// trace the foundation up to and beyond its capacity, the degree-of-freedom levels and the
// target search record a level or a trial without a solution as such in the stiffness tables.
// Their failures are shown, but not counted against the analysis.
//
// Free of the library: the front end and its tests read a status file's text alone.

#include <cctype>
#include <istream>
#include <string>
#include <vector>

namespace pc::frontend {

struct RunOutcome {
    std::vector<std::string> lines; // one per failed solution, in the order of the file
    int analyses = 0;               // load cases and combinations solved under their full load
    int failed = 0;                 // of those, the ones whose solution did not reach it
};

namespace detail {

inline std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

inline bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The text between key and until (to the end when until is empty), trimmed; empty when the line
// does not hold key.
inline std::string field(const std::string& l, const std::string& key, const std::string& until) {
    const auto at = l.find(key);
    if (at == std::string::npos) return {};
    const auto from = at + key.size();
    const auto to = until.empty() ? std::string::npos : l.find(until, from);
    return trimmed(l.substr(from, to == std::string::npos ? std::string::npos : to - from));
}

// "i/n" as "i of n".
inline std::string of(const std::string& fraction) {
    const auto slash = fraction.find('/');
    if (slash == std::string::npos) return fraction;
    return trimmed(fraction.substr(0, slash)) + " of " + trimmed(fraction.substr(slash + 1));
}

// The failure that a numbered line states, in words; empty for a line that is no failure.
inline std::string failure_text(const std::string& numbered) {
    const auto blank = numbered.find(' ');
    const std::string code = numbered.substr(0, blank);
    if (code == "3") return "no convergence on the pile cap";
    if (code == "6") return "no convergence on the piles";
    if (code == "7") return "singular stiffness matrix";
    if (code != "2" || blank == std::string::npos) return {};
    // The fraction reached, as the line gives it, in lower case and single blanks.
    std::string out;
    for (const char c : trimmed(numbered.substr(blank))) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

inline bool numbered(const std::string& t) {
    const auto blank = t.find(' ');
    if (blank == 0 || blank == std::string::npos) return false;
    for (std::size_t k = 0; k < blank; ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    return true;
}

} // namespace detail

// Reads a status file. Its second line is the deck's title, free text, and is passed over.
inline RunOutcome read_run_outcome(std::istream& in) {
    using namespace detail;
    enum class Solution { None, FullLoad, Point };
    RunOutcome out;
    std::string analysis; // "load case 1", "load combination 2"
    std::string point;    // the point of the case being solved, in words
    Solution solution = Solution::None;
    bool counted = false; // the full-load solution of the analysis has failed already
    std::string l;
    for (int k = 1; std::getline(in, l); ++k) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (k == 2) continue;
        if (starts_with(l, "LOAD CASE : ") || starts_with(l, "LOAD COMB. : ")) {
            analysis = (starts_with(l, "LOAD CASE") ? "load case " : "load combination ") +
                       field(l, ": ", "");
            solution = Solution::None;
            counted = false;
            continue;
        }
        const std::string t = trimmed(l);
        if (starts_with(l, "LOAD CASE") || starts_with(l, "LOAD COMB") ||
            t == "ANALYSIS TO NOT RUN") {
            // A series heading, an envelope or a case not analysed: no solution follows.
            solution = Solution::None;
        } else if (t == "ANALYSIS DUE TO TOTAL LOAD") {
            solution = Solution::FullLoad;
            ++out.analyses;
        } else if (starts_with(t, "INCREMENTAL/PUSHOVER ANALYSIS, POINT :")) {
            solution = Solution::Point;
            point = "incremental point " + of(field(t, "POINT :", "FACTOR :")) + " at factor " +
                    field(t, "FACTOR :", "");
        } else if (starts_with(t, "STIFFNESS ESTIMATION, POINT :")) {
            solution = Solution::Point;
            point = "estimation point " + of(field(t, "POINT :", "FACTOR :")) + " at factor " +
                    field(t, "FACTOR :", "");
        } else if (starts_with(t, "STIFFNESS ESTIMATION, ITER :")) {
            // A trial of the search toward the target, within the point above.
            const auto cut = point.find(", trial ");
            if (cut != std::string::npos) point.resize(cut);
            point += ", trial " + field(t, "ITER :", "FACTOR :") + " at factor " +
                     field(t, "FACTOR :", "");
            solution = Solution::Point;
        } else if (starts_with(t, "DOF :")) {
            solution = Solution::Point;
            point = "degree of freedom " + field(t, "DOF :", "POINT :") + ", level " +
                    field(t, "POINT :", "");
        } else if (numbered(t) && solution != Solution::None) {
            const std::string what = failure_text(t);
            if (what.empty()) continue;
            if (solution == Solution::FullLoad) {
                out.lines.push_back(analysis + ": " + what);
                if (!counted) ++out.failed;
                counted = true;
            } else {
                out.lines.push_back(
                    analysis + ", " + point + ": " + what +
                    " (a point before the solution under the full load: not counted)");
            }
        }
    }
    return out;
}

// The line that counts the failed analyses, naming the files that tell more.
inline std::string count_line(const RunOutcome& o, const std::string& stem) {
    const bool one = o.failed == 1;
    return std::to_string(o.failed) + " of " + std::to_string(o.analyses) +
           (one ? " analyses has no solution for its full load"
                : " analyses have no solution for their full load") +
           "; see " + stem + ".status and the warnings in " + stem + ".results";
}

} // namespace pc::frontend
