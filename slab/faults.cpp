// The faults of the slab deck: each named on the slab report under its numbered diagnosis, the
// first of an analysis on the runtime log in the warning block of the input reader, so that the
// terminal, which shows the log's last warning, says what is wrong and where.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

std::string num(int v) { return fmt_i(v, 0); }

void keep(const SlabFault& f) {
    auto& F = SLABWK.FAULTS;
    if (F.count == 0) F.first = f;
    ++F.count;
}

// An item with its label when the label is not its number.
std::string named(const char* what, int k, const IArr1& labels) {
    std::string s = std::string(what) + " " + num(k);
    if (k >= 1 && k <= labels.size() && labels(k) != k) s += " (LABEL " + num(labels(k)) + ")";
    return s;
}

// A fault of value `item` of a record whose values stand on `lines` (item 0: the record).
SlabFault value_fault(const std::vector<int>& lines,
                      int item,
                      const char* section,
                      std::string what,
                      std::string problem) {
    const int begins = lines.empty() ? 0 : lines.front();
    const int line = slab_value_line(lines, item);
    return {line, section, std::move(what), std::move(problem),
            record_begins_earlier(begins, line) ? begins : 0};
}

} // namespace

void name_slab_fault(const SlabFault& f) {
    std::string line = "     ";
    if (f.line > 0) line += "DECK LINE " + num(f.line) + ", ";
    line += f.section + ", " + f.item + ": " + f.problem;
    if (record_begins_earlier(f.record_line, f.line))
        line += " (" + record_begins_text(f.record_line) + ")";
    write_record(kChSlabReport, line);
    keep(f);
}

void note_slab_fault(const SlabFault& f) { keep(f); }

void count_slab_faults(int n) { SLABWK.FAULTS.count += n; }

void report_slab_faults(int code, int& status) {
    auto& F = SLABWK.FAULTS;
    if (F.count > 0 && !F.logged) {
        auto lines = input_warning_lines(slab_deck_file(), F.first.line, F.first.section,
                                         F.first.item, F.first.problem, F.first.record_line);
        if (F.count > 1)
            lines.push_back("THE SLAB REPORT " + channel_path(kChSlabReport) + " LISTS " +
                            num(F.count) + " FAULTS OF THE SLAB DECK");
        warning_block(lines, {kChStdErr});
        F.logged = true;
    }
    status = code;
}

std::string slab_element_name(int e) { return named("ELEMENT", e, SLABWK.LABELE); }

std::string slab_node_name(int n) { return named("NODE", n, SLABWK.LABELN); }

int slab_value_line(const std::vector<int>& lines, int item) {
    if (item >= 1 && static_cast<std::size_t>(item) <= lines.size())
        return lines[static_cast<std::size_t>(item - 1)];
    return lines.empty() ? 0 : lines.front();
}

int slab_deck_line(const std::vector<int>& lines, int k) {
    return k >= 1 && static_cast<std::size_t>(k) < lines.size() ? lines[static_cast<std::size_t>(k)]
                                                                : 0;
}

SlabFault slab_element_fault(int e, int item, std::string what, std::string problem) {
    const auto& L = SLABWK.LINES;
    const auto spans = L.element_values.find(e);
    if (spans != L.element_values.end())
        return value_fault(spans->second, item, "ELEMENTS", std::move(what), std::move(problem));
    return {slab_deck_line(L.element, e), "ELEMENTS", std::move(what), std::move(problem)};
}

SlabFault slab_control_fault(int record, int item, std::string what, std::string problem) {
    const auto& L = SLABWK.LINES;
    SlabFault f = value_fault(L.control_values[record == 1 ? 0 : 1], item,
                              record == 1 ? "FIRST CONTROL RECORD" : "SECOND CONTROL RECORD",
                              std::move(what), std::move(problem));
    if (f.line == 0) f.line = record == 1 ? L.control1 : L.control2;
    return f;
}

void slab_warning(const std::vector<std::string>& lines) {
    warning_block(lines, {kChSlabReport, kChStdErr});
}

std::string slab_deck_file() {
    const std::string& file = SLABWK.LINES.file;
    return printable_text(file.empty() ? channel_path(kChSlabDeck) : file);
}

std::string slab_real(double x) { return shortest_real(x); }

} // namespace pc
