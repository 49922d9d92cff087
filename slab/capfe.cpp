// The flexible cap's link from the foundation solution: the slab analysis of the cap under the
// load of the case, or (ICAPFE 2) the slab decks of the case. The slab's files are named from
// the input data file's stem, beside it, and never coincide with a file of the run:
//   <stem>.slab      the slab input deck, written by the user (read)
//   <stem>.slabout   the slab report
//   <stem>.slabstep  the step-data file
//   <stem>.slablog   the iteration log
//   <stem>.capdeck, <stem>.capdeck.kw   the numeric and keyword decks of ICAPFE 2
// The list file "cslab.dat" in the working directory names them for the slab program and is
// removed when the slab analysis ends.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

const Format kResultsHeading("(/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
const Format kTableHeading("(/,/,/,5X,'* TABLE I *   COMPUTATION ON INDIVIDUAL PILE')");

constexpr const char* kListFile = "cslab.dat";

// Whether two names designate one file: the same file when both exist, else the same path once
// made absolute and normal.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    if (fs::exists(a, ea) && fs::exists(b, eb)) {
        std::error_code e;
        return fs::equivalent(a, b, e);
    }
    std::error_code e1, e2;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, e1), e1);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, e2), e2);
    return !e1 && !e2 && ca == cb;
}

} // namespace

std::string slab_file_name(std::string_view suffix) {
    fs::path stem(run_file_name(kChInput));
    stem.replace_extension();
    return stem.string() + std::string(suffix);
}

bool slab_name_refused(const std::string& name, std::string_view role, int& status) {
    if (name.size() > 256) {
        warning_block({"FILE    : " + name, std::string("THE ") + std::string(role) +
                                                " NAME IS LONGER THAN 256 CHARACTERS"});
        status = kStatusRunFile;
        return true;
    }
    for (int k = 1; k <= kNumRunFiles; ++k) {
        const std::string run = FILES.FNAMES(k).str();
        if (run.empty() || !same_file(name, run)) continue;
        warning_block({"FILE    : " + name, std::string("THE ") + std::string(role) +
                                                " WOULD BE THE RUN'S " + kRunFiles[k - 1].role});
        status = kStatusRunFile;
        return true;
    }
    return false;
}

void CAPFE(FArray1<double, 6>& P, int& status) {
    if (status != 0) return;
    if (CONTRL.ICAPFE == 2) {
        CAPDECK(P, status);
        return;
    }
    const std::string deck = slab_file_name(".slab");
    const std::vector<std::pair<std::string, const char*>> names = {
        {kListFile, "SLAB LIST FILE"},
        {deck, "SLAB INPUT DECK"},
        {slab_file_name(".slabout"), "SLAB REPORT"},
        {slab_file_name(".slabstep"), "SLAB STEP-DATA FILE"},
        {slab_file_name(".slablog"), "SLAB ITERATION LOG"},
    };
    for (const auto& [name, role] : names)
        if (slab_name_refused(name, role, status)) return;
    std::error_code ec;
    if (!fs::is_regular_file(deck, ec)) {
        warning_block({"FILE    : " + deck, "THE SLAB INPUT DECK OF THE FLEXIBLE CAP IS MISSING",
                       "EXPECTED BESIDE THE INPUT DATA FILE, NAMED FROM ITS STEM"});
        status = kStatusRunFile;
        return;
    }

    write_list(kChPlot, {CURCAS.IANOPT});
    write_list(kChPlot, {PILES.NPILE, 1, CONTRL.IUNITS});
    for (const int unit : {kChResults, kChSummary}) {
        write_fmt(unit, kResultsHeading, {});
        write_fmt(unit, kTableHeading, {});
    }

    // The list file: the plot output file (not used), then the deck, report, step data, log.
    if (!open_run_channel(kChSlabList, kListFile, OpenMode::Output)) {
        warning_block(
            {"FILE    : " + std::string(kListFile), "THE SLAB LIST FILE CANNOT BE WRITTEN"});
        status = kStatusRunFile;
        return;
    }
    write_record(kChSlabList, run_file_name(kChPlot));
    for (std::size_t k = 1; k < names.size(); ++k)
        write_record(kChSlabList, names[k].first);
    close_channel(kChSlabList);

    // The list file only passed the names to the slab program: it goes however the analysis
    // ends, memory that fails included (its removal allocates nothing).
    SlabOutcome outcome = SlabOutcome::Failed;
    int code = 0;
    try {
        code = SLABFE(kListFile, outcome);
    } catch (...) {
        std::remove(kListFile);
        throw;
    }
    std::remove(kListFile);
    // A failed slab analysis has named what failed in the runtime log's last warning, which
    // the terminal shows: nothing is written after it.
    if (code != 0) {
        status = code;
        return;
    }
    if (outcome == SlabOutcome::MinimumIncrement) {
        // The steps before it stand; the run goes on with the next case.
        std::vector<std::string> lines = {
            std::string(CURCAS.ICOMB == 0 ? "LOAD CASE " : "LOAD COMBINATION ") +
            fmt_i(CURCAS.ICUR, 0) + ": THE SLAB STEP FELL BELOW THE SMALLEST INCREMENT"};
        for (auto& l : slab_unconverged_lines())
            lines.push_back(std::move(l));
        lines.push_back("THE SLAB ANALYSIS STOPPED BEFORE THE FULL LOAD; SEE " + names[2].first);
        warning_block(lines);
        write_record(kChStatus, status_text::kSlabShort);
    }
}

} // namespace pc
