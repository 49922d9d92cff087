// The slab program's driver: the list file, the slab's own files, then the deck's reader (its
// control records, which size the work arrays, and the rest of the deck) and the load stepping.
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Longest file name a list-file line may hold (the run's own file names have this length).
constexpr std::size_t kMaxName = 256;
constexpr int kListLines = 5;

// The files of one slab analysis, by the role they play.
struct SlabFile {
    int unit;
    const char* role;
    std::string path;
    bool scratch = false; // holds nothing a user reads: removed when the analysis ends
    bool opened = false;  // opened by the slab program on its channel
};

std::string trim_right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// Whether two names designate one file: the same file when both exist, else the same path once
// made absolute and normal.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ea;
    std::error_code eb;
    if (fs::exists(a, ea) && fs::exists(b, eb)) {
        std::error_code e;
        return fs::equivalent(a, b, e);
    }
    std::error_code e1;
    std::error_code e2;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, e1), e1);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, e2), e2);
    return !e1 && !e2 && ca == cb;
}

// Lines 2 to 5 of the list file: the deck, the report, the step-data file and the log. Line 1 is
// read and not used. Sets 40 (the file cannot be opened, a name blank or too long) or 44 (fewer
// than five lines), with the diagnosis on the runtime log.
void read_list_file(std::string_view list_file, std::vector<std::string>& names, int& status) {
    const std::string list(list_file);
    if (!open_run_channel(kChSlabList, list, OpenMode::Input)) {
        slab_warning({"FILE    : " + list, "THE SLAB LIST FILE CANNOT BE OPENED"});
        status = kStatusRunFile;
        return;
    }
    static constexpr const char* kRole[kListLines] = {
        "(NOT USED)", "SLAB INPUT DECK", "SLAB REPORT", "STEP-DATA FILE", "ITERATION LOG"};
    names.assign(kListLines, std::string());
    for (int k = 1; k <= kListLines && status == 0; ++k) {
        std::string line;
        if (!read_line(kChSlabList, line)) {
            slab_warning(input_warning_lines(
                list, k, "SLAB LIST FILE", std::string("LINE ") + fmt_i(k, 0) + ", " + kRole[k - 1],
                "THE LIST FILE HOLDS FEWER THAN FIVE LINES"));
            status = kStatusSlabFailed;
            break;
        }
        if (k == 1) continue;
        std::string name = trim_right(line);
        const std::string item = std::string("LINE ") + fmt_i(k, 0) + ", " + kRole[k - 1];
        if (name.empty()) {
            slab_warning(
                input_warning_lines(list, k, "SLAB LIST FILE", item, "THE LINE NAMES NO FILE"));
            status = kStatusRunFile;
        } else if (name.size() > kMaxName) {
            slab_warning(input_warning_lines(list, k, "SLAB LIST FILE", item,
                                             "THE FILE NAME IS LONGER THAN 256 CHARACTERS"));
            status = kStatusRunFile;
        }
        names[static_cast<std::size_t>(k - 1)] = std::move(name);
    }
    close_channel(kChSlabList);
}

// A file the slab program writes must not be a file open on another channel (a file of the run,
// the caller's trace), the slab deck or another file of the slab.
bool writes_over(const SlabFile& f, const std::vector<SlabFile>& files, std::string& other) {
    for (int u = 0; u <= kMaxChannel; ++u) {
        if (!channel_open(u)) continue;
        const std::string p = channel_path(u);
        if (p.empty() || p == "<memory>") continue;
        if (same_file(f.path, p)) {
            other = "THE FILE OPEN ON CHANNEL " + fmt_i(u, 0);
            return true;
        }
    }
    for (const auto& g : files) {
        if (&g == &f) continue;
        if (same_file(f.path, g.path)) {
            other = std::string("THE ") + g.role;
            return true;
        }
    }
    return false;
}

// Opens the report, the deck, the step-data file, the log and the scratch files, in that order
// (the report first, so that it can hold the diagnoses of the others); the scratch file of the
// frontal solver's equations opens only when they outgrow its memory (FRSOLV). Sets 40. files
// receives the slab's files, to be closed by close_slab_files.
void open_slab_files(const std::vector<std::string>& names,
                     std::string_view list_file,
                     std::vector<SlabFile>& files,
                     int& status) {
    fs::path folder = fs::path(std::string(list_file)).parent_path();
    auto scratch = [&](const char* n) { return (folder / n).string(); };
    files = {
        {kChSlabReport, "SLAB REPORT", names[2]},
        {kChSlabDeck, "SLAB INPUT DECK", names[1]},
        {kChSlabStep, "STEP-DATA FILE", names[3]},
        {kChSlabLog, "ITERATION LOG", names[4]},
        {kChSlabStress, "SCRATCH FILE", scratch("fort3"), true},
        {kChSlabRhs, "SCRATCH FILE", scratch("fort4"), true},
        {kChSlabEqns, "SCRATCH FILE", scratch("fort2"), true},
    };
    for (auto& f : files) {
        const bool input = f.unit == kChSlabDeck;
        std::string other;
        if (!input && writes_over(f, files, other)) {
            slab_warning({"FILE    : " + printable_text(f.path),
                          std::string("THE ") + f.role + " WOULD WRITE OVER " + other});
            status = kStatusRunFile;
            return;
        }
        if (f.unit == kChSlabEqns) {
            SLABWK.EQNS.scratch = f.path;
            continue;
        }
        f.opened = open_run_channel(f.unit, f.path, input ? OpenMode::Input : OpenMode::Output,
                                    f.scratch ? ChannelForm::Record : ChannelForm::Text);
        if (!f.opened) {
            slab_warning({"FILE    : " + printable_text(f.path),
                          std::string("THE ") + f.role + " CANNOT BE OPENED"});
            status = kStatusRunFile;
            return;
        }
    }
    rewind_channel(kChSlabStress);
    rewind_channel(kChSlabRhs);
}

// Closes the slab's channels. Of the files the slab opened itself (the equations' scratch file
// by the frontal solver), the scratch files are removed, and after a failed analysis (status
// not 0) so is any output left empty. Allocates nothing: it also ends an analysis that memory
// failed.
void close_slab_files(std::vector<SlabFile>& files, int status) noexcept {
    for (auto& f : files)
        if (f.unit == kChSlabEqns) f.opened = channel_open(kChSlabEqns);
    for (const int u : {kChSlabList, kChSlabDeck, kChSlabReport, kChSlabStep, kChSlabLog,
                        kChSlabEqns, kChSlabStress, kChSlabRhs}) {
        try {
            close_channel(u);
        } catch (...) {
        }
    }
    for (const auto& f : files) {
        if (!f.opened || f.unit == kChSlabDeck) continue;
        struct stat st {};
        const bool empty =
            ::stat(f.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
        if (f.scratch || (status != 0 && empty)) std::remove(f.path.c_str());
    }
}

} // namespace

void VFILL(RArr2& A, int N, double V) {
    double* a = A.data();
    for (int i = 0; i < N && i < A.size(); ++i)
        a[i] = V;
}

int SLABFE(std::string_view list_file, SlabOutcome& outcome) {
    outcome = SlabOutcome::Failed;
    int status = 0;
    // Nothing of an earlier slab analysis survives.
    reset_slab_blocks();
    std::vector<SlabFile> files;
    try {
        std::vector<std::string> names;
        read_list_file(list_file, names, status);
        if (status == 0) open_slab_files(names, list_file, files, status);
        if (status == 0) read_slab_deck(status);
        close_channel(kChSlabDeck);
        if (status == 0) {
            const SlabOutcome o = slab_stepping(status);
            if (status == 0) outcome = o;
        }
    } catch (const std::bad_alloc&) {
        // Memory that the process cannot give ends the run as wherever it fails; the slab's
        // files go first.
        free_slab_arrays();
        close_slab_files(files, kStatusInternal);
        throw;
    }
    free_slab_arrays();
    close_slab_files(files, status);
    return status;
}

} // namespace pc
