#pragma once
// What a completed run's status file says of each analysis: the load cases and combinations
// whose solution under the full load did not reach it, and those whose stiffness estimation has
// a point or a level without its result, named; and the points before the solution under the
// full load which ended short of their load.
//
// A run that ends with status 0 has reached its end; whether each load case and combination
// reached its full load is on the status file alone, one numbered line after each solution:
//   1 ANALYSIS COMPLETED, 10 ANALYSIS COMPLETED (a trial of the target search, repeated),
//   5 ANALYSIS SKIPPPED ... (a degree of freedom without load), 9 ANALYSIS NOT PERFORMED (a case
//   marked not to be analysed), 1 CALCULATED AND PRINTED (an envelope): no failure;
//   2 SOLUTION AT x % OF THE TOTAL LOAD (or the slab's 2 SLAB SOLUTION BELOW THE FULL LOAD),
//   3 NO CONVERGENCE ON PILE CAP, 6 NO CONVERGENCE ON PILES, 7 SINGULAR STIFFNESS MATRIX: the
//   solution did not reach its load.
// The heading line before a solution tells which solution it is. The solution under the full
// load ("ANALYSIS DUE TO TOTAL LOAD", the last of every case and the only one of a combination)
// answers for its analysis reaching its load. The points before it:
// - the incremental (pushover) points trace the foundation up to and beyond its capacity by
//   design: their failures are shown, but not counted;
// - a level of the degree-of-freedom estimation is a factor of the case's load at which the case
//   asks for the cap's stiffness: a level whose solution did not reach its load gives no
//   stiffness of that level, and counts against its analysis;
// - a point of the estimation toward a target is searched for by trials, which step past the
//   target by design; a point whose search ended without its result has one more numbered line
//   after its last trial (2 STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED, with what the search
//   last found), and counts against its analysis. A trial that failed is shown with that line,
//   or on its own, not counted, where none follows.
// The solution of a flexible cap writes no numbered line when it reaches its load.
//
// A completed run always writes the heading of the file, and under it each load case and
// combination with either its solution under the full load or the mark of a case not to be
// analysed. A file that cannot be read, that lacks the heading or that names an analysis
// without either does not show that each analysis reached its full load.
//
// The texts are the library's own (common/status_texts.hpp, free of the rest of the library):
// the front end and its tests read a status file's text alone.

#include <cctype>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status_texts.hpp"

namespace pc::frontend {

// The lines of the file that the reader recognised, by kind: a test on a real run's file shows
// with them that every heading the run wrote was read as what it is.
struct Recognised {
    int headings = 0;     // load case and combination headings
    int not_analysed = 0; // of those, the ones marked not to be analysed
    int incremental = 0;  // incremental (pushover) points
    int estimation = 0;   // points of the estimation toward a target
    int trials = 0;       // solutions of the target search, within those points
    int dof_levels = 0;   // levels of the degree-of-freedom estimation
    int envelopes = 0;
    int outcomes = 0;     // numbered lines after a solution
    int points_short = 0; // points of the estimation toward a target without their result
    int unknown = 0;      // lines after the title that are none of the file's texts
};

struct RunOutcome {
    std::vector<std::string> lines; // one per failed solution or point, in the order of the file
    int analyses = 0;               // load cases and combinations solved under their full load
    int failed = 0;                 // of those, the ones whose solution did not reach it
    int estimations_short = 0; // load cases whose estimation has a point or level without result
    bool read = false;         // the file was opened and read to its end
    bool headed = false;       // it begins with the heading of a run's status file
    std::vector<std::string> unsolved; // analyses named without a solution under the full load
    Recognised seen;
};

namespace detail {

inline std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

inline bool starts_with(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The line, trimmed, is the text of the file, trimmed.
inline bool is(const std::string& t, std::string_view text) { return t == trimmed(text); }

// The text between key and until (to the end when until is empty), trimmed; empty when the line
// does not hold key.
inline std::string field(const std::string& l, std::string_view key, std::string_view until) {
    const auto at = l.find(key);
    if (at == std::string::npos) return {};
    const auto from = at + key.size();
    const auto to = until.empty() ? std::string::npos : l.find(until, from);
    return trimmed(
        std::string_view(l).substr(from, to == std::string::npos ? std::string::npos : to - from));
}

// "i/n" as "i of n".
inline std::string of(const std::string& fraction) {
    const auto slash = fraction.find('/');
    if (slash == std::string::npos) return fraction;
    return trimmed(fraction.substr(0, slash)) + " of " + trimmed(fraction.substr(slash + 1));
}

inline bool numbered(const std::string& t) {
    const auto blank = t.find(' ');
    if (blank == 0 || blank == std::string::npos) return false;
    for (std::size_t k = 0; k < blank; ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    return true;
}

// The words of a numbered line after its number, in lower case and single blanks.
inline std::string words(const std::string& numbered) {
    std::string out;
    for (const char c : trimmed(std::string_view(numbered).substr(numbered.find(' ')))) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The numbered lines of the file after a solution, and the failure each states ("" none; null:
// the line's own words).
struct OutcomeLine {
    std::string_view text;
    const char* failure;
};
inline constexpr OutcomeLine kOutcomeLines[] = {
    {status_text::kCompleted, ""},
    {status_text::kTrialRepeated, ""},
    {status_text::kSkipped, ""},
    {status_text::kSlabShort, nullptr},
    {status_text::kNoCapConvergence, "no convergence on the pile cap"},
    {status_text::kNoPileConvergence, "no convergence on the piles"},
    {status_text::kSingular, "singular stiffness matrix"},
};

// Whether the numbered line t is one of the file's outcome lines; failure is what it states.
inline bool outcome_line(const std::string& t, std::string& failure) {
    namespace st = status_text;
    const std::string lead = trimmed(st::kPartialLead);
    const std::string tail = trimmed(st::kPartialTail);
    if (starts_with(t, lead) && t.size() > lead.size() + tail.size() &&
        t.compare(t.size() - tail.size(), tail.size(), tail) == 0) {
        failure = words(t);
        return true;
    }
    for (const auto& o : kOutcomeLines) {
        if (!is(t, o.text)) continue;
        failure = o.failure != nullptr ? o.failure : words(t);
        return true;
    }
    // A line of another wording whose number is one of a failure still states a failure.
    const std::string code = t.substr(0, t.find(' '));
    failure = code == "2" || code == "3" || code == "6" || code == "7" ? words(t) : "";
    return false;
}

// What the line of a point of the estimation toward a target without its result says after its
// text: the last displacement that the search recorded, its factor and the target, in words.
inline std::string search_found(const std::string& t) {
    namespace st = status_text;
    std::string found;
    const std::string disp = field(t, st::kLastComputed, st::kFactor);
    if (!disp.empty())
        found += "; last computed displacement " + disp + " at factor " +
                 field(t, st::kFactor, st::kTargetDef);
    const std::string target = field(t, st::kTargetDef, "");
    if (!target.empty()) found += (disp.empty() ? "; target " : ", target ") + target;
    return found;
}

} // namespace detail

// Constants that allocate nothing: made before main, they could not be told from a program that
// cannot start, and they have nothing to destroy at exit.
inline constexpr char kNotCounted[] =
    " (a point before the solution under the full load: not counted)";
inline constexpr char kPileWarningEnds[] =
    ", with piles that may fail, which ends the point without its factor";
inline constexpr char kPointCounted[] = " (a point of the stiffness estimation: counted)";
inline constexpr char kLevelCounted[] = " (a level of the stiffness estimation: counted)";

// Reads a status file. Its second line is the deck's title, free text, and is passed over.
inline RunOutcome read_run_outcome(std::istream& in) {
    using namespace detail;
    namespace st = status_text;
    enum class Solution { None, FullLoad, Point, NotRun, Envelope };
    enum class Point { Incremental, Estimation, Dof };
    RunOutcome out;
    const bool opened = static_cast<bool>(in);
    // A line that cannot be read (memory that it cannot get) throws rather than end the file
    // early: a status file that the front end cut short is not one that the run left short.
    in.exceptions(std::ios::badbit);
    std::string analysis; // "load case 1", "load combination 2"
    bool pending = false; // the analysis named last has shown neither its solution nor its mark
    std::string point;    // the point of the case being solved, in words
    Point kind = Point::Incremental;
    std::string trial;                 // the trial of the search being solved, in words
    std::string last_trial;            // the last trial of the point and how its solution ended
    bool last_trial_completed = false; // that solution reached its load
    std::string held; // a trial that failed, shown when its point's line does not follow
    Solution solution = Solution::None;
    bool counted = false;   // the full-load solution of the analysis has failed already
    bool estimated = false; // the estimation of the analysis is short already
    // The numbered line of a point of the estimation toward a target without its result, trimmed.
    const std::string point_short =
        trimmed(st::kPointShortCode) + " " + std::string(st::kPointShort);
    const auto show_held = [&] {
        if (!held.empty()) out.lines.push_back(held + kNotCounted);
        held.clear();
    };
    const auto estimation_short = [&](std::string line) {
        out.lines.push_back(std::move(line) + (kind == Point::Dof ? kLevelCounted : kPointCounted));
        if (!estimated) ++out.estimations_short;
        estimated = true;
    };
    const auto new_point = [&](Point k, std::string words) {
        show_held();
        solution = Solution::Point;
        kind = k;
        point = std::move(words);
        trial.clear();
        last_trial.clear();
        last_trial_completed = false;
    };
    const auto end_of_analysis = [&] {
        show_held();
        if (pending) out.unsolved.push_back(analysis);
        pending = false;
        solution = Solution::None;
    };
    std::string l;
    for (int k = 1; std::getline(in, l); ++k) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (k == 1) out.headed = l == st::kRunHeading;
        if (k <= 2) continue;
        if (starts_with(l, st::kCase) || starts_with(l, st::kComb)) {
            end_of_analysis();
            const bool is_case = starts_with(l, st::kCase);
            analysis =
                (is_case ? "load case " : "load combination ") +
                trimmed(std::string_view(l).substr((is_case ? st::kCase : st::kComb).size()));
            pending = true;
            counted = false;
            estimated = false;
            ++out.seen.headings;
            continue;
        }
        const std::string t = trimmed(l);
        if (is(t, st::kCaseSeries) || is(t, st::kCombSeries)) {
            end_of_analysis();
        } else if (starts_with(l, st::kCaseEnvelope) || starts_with(l, st::kCombEnvelope)) {
            end_of_analysis();
            solution = Solution::Envelope;
            ++out.seen.envelopes;
        } else if (solution == Solution::Envelope &&
                   (t == st::kMinimumEnvelope || t == st::kMaximumEnvelope ||
                    is(t, st::kEnvelopePrinted))) {
            // The envelope's kind and the line that it is printed.
        } else if (is(t, st::kNotRun)) {
            // A case or combination not analysed: no solution follows.
            show_held();
            solution = Solution::NotRun;
            pending = false;
            ++out.seen.not_analysed;
        } else if (solution == Solution::NotRun && is(t, st::kNotPerformed)) {
            // The numbered line of a case not analysed.
        } else if (t == st::kTotalLoad) {
            show_held();
            solution = Solution::FullLoad;
            pending = false;
            ++out.analyses;
        } else if (starts_with(t, st::kIncrementalPoint)) {
            new_point(Point::Incremental, "incremental point " +
                                              of(field(t, st::kIncrementalPoint, st::kFactor)) +
                                              " at factor " + field(t, st::kFactor, ""));
            ++out.seen.incremental;
        } else if (starts_with(t, st::kEstimationPoint)) {
            new_point(Point::Estimation, "estimation point " +
                                             of(field(t, st::kEstimationPoint, st::kFactor)) +
                                             " at factor " + field(t, st::kFactor, ""));
            ++out.seen.estimation;
        } else if (starts_with(t, st::kTrial)) {
            // A trial of the search toward the target, within the point above.
            show_held();
            trial = "trial " + field(t, st::kTrial, st::kFactor) + " at factor " +
                    field(t, st::kFactor, "");
            solution = Solution::Point;
            ++out.seen.trials;
        } else if (starts_with(t, st::kDof)) {
            new_point(Point::Dof, "degree of freedom " + field(t, st::kDof, st::kDofLevel) +
                                      ", level " + field(t, st::kDofLevel, ""));
            ++out.seen.dof_levels;
        } else if (solution == Solution::Point && kind == Point::Estimation &&
                   starts_with(t, point_short)) {
            // The point's search ended without its result: its last trial told with it. A trial
            // whose solution completed ended the point by a warning that its piles may fail
            // (bearing, pull-out, torsion), which the search accepts no solution with.
            held.clear();
            if (last_trial_completed) last_trial += kPileWarningEnds;
            estimation_short(analysis + ", " + point + ": solution not achieved" +
                             (last_trial.empty() ? "" : "; last " + last_trial) + search_found(t));
            ++out.seen.points_short;
        } else if (numbered(t) && (solution == Solution::FullLoad || solution == Solution::Point)) {
            std::string what;
            if (outcome_line(t, what))
                ++out.seen.outcomes;
            else
                ++out.seen.unknown;
            if (solution == Solution::Point && !trial.empty()) {
                last_trial = trial + ": " + (what.empty() ? words(t) : what);
                last_trial_completed = is(t, st::kCompleted);
            }
            if (what.empty()) continue;
            if (solution == Solution::FullLoad) {
                out.lines.push_back(analysis + ": " + what);
                if (!counted) ++out.failed;
                counted = true;
            } else if (kind == Point::Dof) {
                estimation_short(analysis + ", " + point + ": " + what);
            } else if (!trial.empty()) {
                held = analysis + ", " + point + ", " + trial + ": " + what;
            } else {
                out.lines.push_back(analysis + ", " + point + ": " + what + kNotCounted);
            }
        } else {
            ++out.seen.unknown;
        }
    }
    end_of_analysis();
    out.read = opened && !in.bad();
    return out;
}

// Whether the file shows how each load case and combination ended.
inline bool shows_every_analysis(const RunOutcome& o) {
    return o.read && o.headed && o.unsolved.empty();
}

// Whether a completed run ends short of what it asked for: some analysis short of its full
// load or of its stiffness estimation, or a status file that does not show that each reached
// its full load.
inline bool completed_short(const RunOutcome& o) {
    return o.failed > 0 || o.estimations_short > 0 || !shows_every_analysis(o);
}

// The lines that count the analyses short of their full load and of their stiffness
// estimation, naming the files that tell more; none when there are none.
inline std::vector<std::string> count_lines(const RunOutcome& o, const std::string& stem) {
    const std::string of_all = " of " + std::to_string(o.analyses);
    const std::string see = "; see " + stem + ".status and the warnings in " + stem + ".results";
    std::vector<std::string> lines;
    if (o.failed > 0)
        lines.push_back(std::to_string(o.failed) + of_all +
                        (o.failed == 1 ? " analyses has no solution for its full load"
                                       : " analyses have no solution for their full load") +
                        see);
    if (o.estimations_short > 0)
        lines.push_back(
            std::to_string(o.estimations_short) + of_all +
            (o.estimations_short == 1
                 ? " analyses has a stiffness estimation short of what it asked for"
                 : " analyses have stiffness estimations short of what they asked for") +
            see);
    return lines;
}

// The line that says what the status file at path lacks; empty when it shows every analysis.
inline std::string record_line(const RunOutcome& o, const std::string& path) {
    const std::string unknown =
        ": whether each load case and combination reached its full load is not known";
    if (!o.read) return "the status file " + path + " cannot be read" + unknown;
    if (!o.headed) return "the status file " + path + " holds no record of the analyses" + unknown;
    if (o.unsolved.empty()) return {};
    std::string names;
    for (const auto& a : o.unsolved)
        names += (names.empty() ? "" : ", ") + a;
    return "the status file " + path + " shows no solution under the full load for " + names;
}

// What the final line of a completed run says after "exit 1": empty when every analysis reached
// its full load and every stiffness estimation its points, otherwise in parentheses why the run
// ends 1.
inline std::string completed_note(const RunOutcome& o) {
    if (!completed_short(o)) return {};
    std::string note = " (completed";
    const std::string of_all = " of " + std::to_string(o.analyses);
    if (o.failed > 0)
        note += ", " + std::to_string(o.failed) + of_all +
                (o.failed == 1 ? " analyses short of its full load"
                               : " analyses short of their full load");
    if (o.estimations_short > 0)
        note += ", " + std::to_string(o.estimations_short) + of_all +
                (o.estimations_short == 1 ? " analyses short of its stiffness estimation"
                                          : " analyses short of their stiffness estimations");
    if (!o.read)
        note += ", the status file unreadable";
    else if (!shows_every_analysis(o))
        note += ", the status file incomplete";
    return note + ")";
}

} // namespace pc::frontend
