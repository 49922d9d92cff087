#pragma once
// The runtime log of a run, read once into what the front end tells of it: the warnings in the
// order of the log and the final message. Every line that the front end prints from the log
// (the last warning block of a run that did not complete, the count of a completed run's
// warnings, the final message) comes from this one reading.
//
// The log holds two kinds of warning, read as they stand:
// - a line "** WARNING **  HEADING" of the analysis; the pile it names ("PILE VARNO n") and the
//   lines under it are not part of its heading;
// - a block: an empty line, "**** WARNING ****" after 29 blanks, then its lines, each after
//   exactly five blanks. A block of the input's reader names where it found the fault first
//   ("FILE    : path", "LINE    : n", "SECTION : ...", "ITEM    : ..."), then what it found:
//   that message is its heading; the heading of any other block is its first line.
// Nothing in the log marks the end of a block, and the run's own records go on after it with
// the same five blanks: a block written as a load case ends is followed at once by "ANALYSIS FOR
// LOAD CASE i/ n FINISHED", one written as the input is read by the next "READING ..." line. A
// block ends at the first line that is not text after exactly five blanks, or that is one of
// the records that the run writes to its log itself (kOwnRecords). The texts are the library's
// own (common/log_texts.hpp, free of the rest of the library).
//
// The final message is the run's last record: the lines after the last record of five blanks
// alone, up to the timing lines. A log that could not be written to its end has none.
//
// A note ("** NOTE **  FILE:LINE: ITEM: WHY" after five blanks) says that a value of the input is
// read and not used; the front end shows each after "pilecap: note: ". Notes are not warnings.

#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/log_texts.hpp"
#include "run_outcome.hpp"

namespace pc::frontend {

struct LogWarning {
    bool block = false;             // a "**** WARNING ****" block, else a one-line warning
    std::vector<std::string> lines; // as the log holds them: the heading line, then the block's
    std::string heading;            // what names it in the count of the log's warnings
};

struct RunLog {
    std::vector<LogWarning> warnings;       // in the order of the log
    std::vector<std::string> notes;         // their texts "FILE:LINE: ...", in the order of the log
    std::vector<std::string> final_message; // empty when the log holds none
};

namespace detail {

namespace lt = log_text;
inline constexpr std::string_view kFive = "     ";

// The text with its runs of blanks made one, trimmed.
inline std::string single_blanks(std::string_view s) {
    std::string out;
    for (const char c : trimmed(s)) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

inline bool own_record(std::string_view text) {
    for (const auto& r : lt::kOwnRecords)
        if (text.starts_with(r.begins) &&
            (r.holds.empty() || text.find(r.holds, r.begins.size()) != std::string_view::npos))
            return true;
    return false;
}

// Whether the line is a line of a block: text after exactly five blanks, and none of the
// run's own records.
inline bool block_line(std::string_view l) {
    if (l.size() <= kFive.size() || !l.starts_with(kFive) || l[kFive.size()] == ' ') return false;
    return !own_record(l.substr(kFive.size()));
}

// Whether the line (its blanks made one) names where a fault was found, as the reader's blocks
// do before their message.
inline bool where_found(const std::string& t) {
    for (const std::string_view field : {"FILE :", "LINE :", "SECTION :", "ITEM :"})
        if (t.starts_with(field)) return true;
    return false;
}

// The heading of a block from its lines after "**** WARNING ****": the first that does not name
// where the fault was found; a block that names where alone is named by its first line, one
// without lines as a warning.
inline std::string block_heading(const std::vector<std::string>& lines) {
    std::string where;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::string t = single_blanks(lines[k]);
        if (!where_found(t)) return t;
        if (where.empty()) where = std::move(t);
    }
    return where.empty() ? std::string("WARNING") : where;
}

inline std::string line_heading(std::string_view l) {
    std::string_view heading = l.substr(l.find(lt::kLineMark) + lt::kLineMark.size());
    return single_blanks(heading.substr(0, heading.find(lt::kPile)));
}

// The text of a note ("FILE:LINE: ..."); empty for a line that is not one.
inline std::string_view note_text(std::string_view l) {
    if (!l.starts_with(kFive)) return {};
    l.remove_prefix(kFive.size());
    if (!l.starts_with(lt::kNoteMark)) return {};
    l.remove_prefix(lt::kNoteMark.size());
    return l.starts_with(lt::kNoteGap) ? l.substr(lt::kNoteGap.size()) : std::string_view();
}

// Whether the line is the first of the timing lines, which follow the final message.
inline bool timing_line(std::string_view l) {
    return l.starts_with(kFive) && l.substr(kFive.size()).starts_with(lt::kExecutionTime);
}

} // namespace detail

// A line that cannot be read (memory that it cannot get) is not the log's end: it throws, so that
// a log that the front end cut short is never taken for one that the run could not finish.
inline RunLog read_run_log(std::istream& in) {
    using namespace detail;
    RunLog out;
    in.exceptions(std::ios::badbit);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(std::move(l));
    }
    std::size_t last_five = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l == kFive) last_five = i;
        if (const std::string_view note = note_text(l); !note.empty()) {
            out.notes.emplace_back(note);
        } else if (trimmed(l) == lt::kBlockHeading) {
            LogWarning w{true, {l}, {}};
            while (i + 1 < lines.size() && block_line(lines[i + 1]))
                w.lines.push_back(lines[++i]);
            w.heading = block_heading(w.lines);
            out.warnings.push_back(std::move(w));
        } else if (l.find(lt::kLineMark) != std::string::npos) {
            out.warnings.push_back({false, {l}, line_heading(l)});
        }
    }
    for (std::size_t j = last_five + 1; j < lines.size() && !timing_line(lines[j]); ++j)
        out.final_message.push_back(lines[j]);
    return out;
}

// The lines that show the log's notes, one each: "pilecap: note: FILE:LINE: ...".
inline std::vector<std::string> note_lines(const RunLog& log) {
    std::vector<std::string> lines;
    for (const auto& n : log.notes)
        lines.push_back("pilecap: note: " + n);
    return lines;
}

// The last block of the log, the one that a final message refers to; null when it has none.
inline const LogWarning* last_block(const RunLog& log) {
    for (auto w = log.warnings.rbegin(); w != log.warnings.rend(); ++w)
        if (w->block) return &*w;
    return nullptr;
}

// The warnings counted by their heading, in the order each first appears.
inline std::vector<std::pair<std::string, int>> warning_counts(const RunLog& log) {
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& w : log.warnings) {
        auto c = counts.begin();
        while (c != counts.end() && c->first != w.heading)
            ++c;
        if (c == counts.end())
            counts.emplace_back(w.heading, 1);
        else
            ++c->second;
    }
    return counts;
}

// The lines that name the warnings of a completed run's log at path, each heading with its
// count; none without warnings.
inline std::vector<std::string> warning_lines(const RunLog& log, const std::string& path) {
    const std::size_t total = log.warnings.size();
    if (total == 0) return {};
    std::vector<std::string> lines{"the runtime log " + path + " holds " + std::to_string(total) +
                                   (total == 1 ? " warning:" : " warnings:")};
    for (const auto& [heading, n] : warning_counts(log)) {
        std::string count = std::to_string(n);
        if (count.size() < 6) count.insert(0, 6 - count.size(), ' ');
        lines.push_back(count + " x " + heading);
    }
    return lines;
}

} // namespace pc::frontend
