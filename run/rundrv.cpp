// The entry, the run driver and the run files.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <omp.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fork.hpp"
#include "common/platform.hpp"
#include "common/protocol.hpp"
#include "common/run_hold.hpp"
#include "common/status.hpp"
#include "echo/echo.hpp"
#include "input/input.hpp"
#include "loads/loads.hpp"
#include "run/run.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

std::atomic<bool> g_running{false}; // one analysis at a time: all state is global

// A child made by fork while a run goes on has none of the run's threads, files or locks: the
// run is the parent's, and the child starts with none of its own, free to run one.
void forget_parent_run() noexcept { g_running.store(false, std::memory_order_relaxed); }
[[maybe_unused]] const bool g_fork_steps =
    register_fork_steps(ForkStage::RunDriver, {nullptr, nullptr, &forget_parent_run});

// The process's main thread maps its stack as it goes deeper, and under a limit of the address
// space (or a mapping just below the stack) that can fail: the process would end by a signal. A
// run there maps the stack it needs (a few hundred kilobytes) ahead, and ends as out of memory
// when there is no room for it. A thread made by pthread_create has its whole stack mapped
// already.
constexpr std::size_t kRunStack = std::size_t{1} << 20;

// Bytes the process may still map; SIZE_MAX when that is not known or not limited.
std::size_t address_space_left() noexcept {
    rlimit r{};
    if (getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SIZE_MAX;
    char text[64];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return SIZE_MAX;
    text[n] = '\0';
    const std::size_t used =
        std::strtoull(text, nullptr, 10) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return used >= r.rlim_cur ? 0 : static_cast<std::size_t>(r.rlim_cur) - used;
}

// Maps the stack kRunStack bytes below the caller's frame by a write of the system's own there
// (the reading of a clock): the system extends the stack to the address, or refuses with EFAULT
// when the limit of the address space leaves no room or a mapping lies too close below, where a
// write of the thread's own would end the process by a signal. Once extended, the stack covers
// the range whatever other threads map meanwhile (a follower's first allocation takes an arena of
// tens of megabytes): checking the room and then writing would leave them the moment between.
[[gnu::noinline]] bool grow_stack_by_system() noexcept {
    volatile char here = 0;
    const std::uintptr_t below =
        reinterpret_cast<std::uintptr_t>(&here) - kRunStack - sizeof(timespec);
    const std::uintptr_t at = below & ~static_cast<std::uintptr_t>(alignof(timespec) - 1);
    return syscall(SYS_clock_gettime, CLOCK_MONOTONIC, reinterpret_cast<timespec*>(at)) == 0;
}

void map_run_stack() {
    if (getpid() != static_cast<pid_t>(syscall(SYS_gettid))) return;
    rlimit r{};
    if (getrlimit(RLIMIT_STACK, &r) != 0 ||
        (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < 4 * kRunStack))
        return;
    if (address_space_left() < 2 * kRunStack || !grow_stack_by_system()) throw std::bad_alloc();
}

// Channels that OPNFIL opens, in its order, with the progress file handled apart.
constexpr int kReportsFirst[] = {kChInput, kChEcho,   kChResults, kChSummary, kChPlot,
                                 kChLog,   kChStatus, kChCompact, kChAxial,   kChMPhi};
constexpr int kReportsLater[] = {kChIter, kChAxList, kChTrace, kChCase};

OpenMode mode_of(int channel) {
    if (channel == kChInput) return OpenMode::Input;
    if (channel == kChMPhi || channel == kChStop) return OpenMode::InputCreate;
    return OpenMode::Output;
}

std::string channel_text(int channel) {
    return "CHANNEL " + fmt_i(channel, 0) + " : " + run_file_name(channel);
}

std::string canonical(const std::string& p) {
    std::error_code ec;
    const auto c = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
    return ec ? p : c.string();
}

// Reads one names-file record into a field of n characters: a short line is padded, a long one
// cut.
template <int N> bool read_field(FString<N>& field) {
    std::string line;
    if (!read_line(kChNames, line)) return false;
    field = line;
    return true;
}

} // namespace

std::vector<NameProblem> check_run_file_names() {
    std::vector<NameProblem> problems;
    std::vector<std::pair<int, std::string>> outputs;
    const std::string names = canonical(FILES.FNNAMES.str());
    for (const auto& f : kRunFiles) {
        const int ch = f.channel;
        const std::string name = run_file_name(ch);
        if (name.empty()) {
            problems.push_back({ch, 0, "CHANNEL " + fmt_i(ch, 0) + " HAS NO FILE NAME"});
            continue;
        }
        const std::string c = canonical(name);
        if (c == names) {
            problems.push_back({ch, kChNames, channel_text(ch) + " IS THE NAMES FILE"});
            continue;
        }
        if (!run_file_is_input(ch)) outputs.emplace_back(ch, c);
    }
    const auto clash = [&](int a, int b) {
        problems.push_back({a, b, channel_text(a) + " IS ALSO THE FILE OF CHANNEL " + fmt_i(b, 0)});
    };
    for (std::size_t a = 0; a < outputs.size(); ++a) {
        for (const int in : {kChInput, kChStop, kChMPhi}) {
            const std::string n = run_file_name(in);
            if (!n.empty() && canonical(n) == outputs[a].second) clash(outputs[a].first, in);
        }
        for (std::size_t b = a + 1; b < outputs.size(); ++b)
            if (outputs[a].second == outputs[b].second) clash(outputs[b].first, outputs[a].first);
    }
    return problems;
}

void OPNFIL(int& status) {
    CONSTS.METHOD = 2;
    CONSTS.KSWB = 1;
    FILES.FNNAMES = "Names.dat";

    // The run holds its files against other runs from here to its end; a names file that a
    // front end is writing is not read.
    begin_run_hold();
    if (!hold_names_file(FILES.FNNAMES.str()) ||
        !open_run_channel(kChNames, FILES.FNNAMES.str(), OpenMode::Input)) {
        status = kStatusRunFile;
        return;
    }
    bool complete = read_field(FILES.VERTXT) && read_field(FILES.TXTREC2) &&
                    read_field(FILES.TXTREC3) && read_field(FILES.TXTREC4);
    for (int k = 1; complete && k <= kNumRunFiles; ++k)
        complete = read_field(FILES.FNAMES(k));
    const int records = lines_read(kChNames);
    close_channel(kChNames);

    std::vector<NameProblem> problems = check_run_file_names();
    if (!complete || !problems.empty()) {
        // Open nothing that could replace a file of the user's; the log only when its own name
        // is sound, so that the problems can be read there.
        status = kStatusRunFile;
        bool log_sound = true;
        for (const auto& p : problems)
            if (p.channel == kChLog || p.other == kChLog) log_sound = false;
        if (log_sound && open_run_channel(kChLog, OpenMode::Output)) {
            std::vector<std::string> lines{"THE NAMES FILE " + FILES.FNNAMES.str() +
                                           " CANNOT BE USED:"};
            if (!complete) lines.push_back("IT HOLDS " + fmt_i(records, 0) + " OF ITS 28 RECORDS");
            for (const auto& p : problems)
                lines.push_back(p.text);
            warning_block(lines);
        }
        return;
    }

    // Every file of the run is held before any is emptied. A run refused because another holds
    // one of them writes its warning to its own log alone, when that is not a file of the other.
    const std::vector<int> in_use = hold_run_files();
    if (!in_use.empty()) {
        status = kStatusRunFile;
        if (open_run_channel(kChLog, OpenMode::Output)) {
            std::vector<std::string> lines{"A RUN FILE IS IN USE BY ANOTHER RUN:"};
            for (const int ch : in_use)
                lines.push_back(channel_text(ch));
            warning_block(lines);
        }
        return;
    }

    std::vector<int> failed;
    for (const int ch : kReportsFirst)
        if (!open_run_channel(ch, mode_of(ch))) failed.push_back(ch);

    if (failed.empty()) {
        if (open_run_channel(kChProgress, OpenMode::OutputUnchecked)) {
            write_list(kChProgress, {"- ANALYSIS STARTED"});
            write_record(kChProgress, "");
            close_channel(kChProgress);
        }
    }
    for (const int ch : kReportsLater)
        if (!open_run_channel(ch, mode_of(ch))) failed.push_back(ch);

    if (!failed.empty()) {
        status = kStatusRunFile;
        std::vector<std::string> lines{"A RUN FILE CANNOT BE OPENED:"};
        for (const int ch : failed)
            lines.push_back(channel_text(ch));
        warning_block(lines);
        return;
    }
    status = run_interrupted();
}

void RUNDRV(int& status) {
    // Every run starts from nothing of an earlier one.
    close_all_channels();
    forget_run_file_record();
    forget_lost_progress();
    reset_blocks();
    reset_slab_blocks();

    status = 0;
    TIMING.TCASE = wall_clock();
    TIMING.TSTART = wall_clock();
    TIMING.TCUM = 0.0;
    TIMING.TPARAL = 0.0;
    TIMING.TSERIAL = 0.0;
    TIMING.TPRINT = 0.0;

    // A fault that ends the steps early still leaves the log the run's elapsed time.
    try {
        OPNFIL(status);
        if (status == 0) READIN(status);
        THREAD.NTHRMAX = omp_get_max_threads();
        THREAD.NTHRCAS = 1;
        THREAD.NTHRRUN = 1;
        if (status == 0) CONVIN();
        if (status == 0) ECHOIN(status);
        // The entries of distributed load and soil movement name piles and sets that the file gives
        // after them: checked against the pile table once the echo has built it, before any
        // analysis.
        check_load_entries(status);
        if (status == 0) {
            int k = CONTRL.IPYPRT;
            CONTRL.IPYPRT = 0;
            CONTRL.KFLAG = 0;
            ANLDRV(k, status);
        }
        // The progress file of a completed run holds its last message.
        if (status == 0 && !write_lost_progress())
            run_file_unusable(kChProgress, "A RUN FILE CANNOT BE OPENED:");
        // A report whose scratch file could not be opened is incomplete: never a completed
        // analysis.
        if (status == 0 && CONSTS.KFILER != 0) status = kStatusRunFile;
    } catch (...) {
        TIMING.TSTART = wall_clock() - TIMING.TSTART;
        throw;
    }
    TIMING.TSTART = wall_clock() - TIMING.TSTART;
    ENDRUN(status);
}

bool out_of_memory(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

int run_entry(int mode) {
    if (mode != 1) return 1;
    bool expected = false;
    if (!g_running.compare_exchange_strong(expected, true)) return kStatusBusy;
    int status = 0;
    try {
        map_run_stack();
        reserve_run_end();
        RUNDRV(status);
    } catch (...) {
        // A fault of ours, or memory that the process cannot give: the run ends in order with a
        // status of its own; a warning says when memory was wanting. An end that fails in turn
        // (no memory for it either) closes the files as they stand.
        status = kStatusInternal;
        try {
            if (out_of_memory(std::current_exception())) memory_warning();
            ENDRUN(status);
        } catch (...) {
            abandon_run(status);
        }
    }
    // Whatever path the run took, it holds no file of its own any longer.
    drop_run_hold();
    g_running = false;
    return status;
}

} // namespace pc
