// The faults of the slab deck: each named on the slab report under its numbered diagnosis, the
// first of an analysis on the runtime log in the warning block of the input reader, so that the
// terminal, which shows the log's last warning, says what is wrong and where.
#include <string>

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

} // namespace

void name_slab_fault(const SlabFault& f) {
    std::string line = "     ";
    if (f.line > 0) line += "DECK LINE " + num(f.line) + ", ";
    line += f.section + ", " + f.item + ": " + f.problem;
    write_record(kChSlabReport, line);
    keep(f);
}

void note_slab_fault(const SlabFault& f) { keep(f); }

void count_slab_faults(int n) { SLABWK.FAULTS.count += n; }

void report_slab_faults(int code, int& status) {
    auto& F = SLABWK.FAULTS;
    if (F.count > 0 && !F.logged) {
        const std::string& file =
            SLABWK.LINES.file.empty() ? channel_path(kChSlabDeck) : SLABWK.LINES.file;
        auto lines =
            input_warning_lines(file, F.first.line, F.first.section, F.first.item, F.first.problem);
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

int slab_deck_line(const std::vector<int>& lines, int k) {
    return k >= 1 && static_cast<std::size_t>(k) < lines.size() ? lines[static_cast<std::size_t>(k)]
                                                                : 0;
}

std::string slab_real(double x) { return strip_blanks(fmt_g(x, 16, 7).text); }

} // namespace pc
