/*
 * Each clock, date or processor query first looks at one shared set of replacements and falls back
 * to OpenMP or the C library; path splitting is separate and works on the text alone.
 */
#include "common/platform.hpp"

#include <ctime>
#include <omp.h>

#include "common/kept.hpp"

namespace pc {
namespace {

// Test replacements of the platform services (not run state: reset_blocks leaves them).
struct PlatformOverrides {
    std::function<double()> clock;
    std::function<LocalDateTime()> date;
    int processors = 0;
};
Kept<PlatformOverrides> kept_over; // never destroyed: a run reads it while the process ends
PlatformOverrides& g_over = *kept_over;

} // namespace

double wall_clock() { return g_over.clock ? g_over.clock() : omp_get_wtime(); }

LocalDateTime local_date_time() {
    if (g_over.date) return g_over.date();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Fills the caller's own tm, where localtime would share one static buffer between threads.
    localtime_r(&t, &tm);
    LocalDateTime d;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

int processor_count() { return g_over.processors > 0 ? g_over.processors : omp_get_num_procs(); }

// The setters take no lock, so call them while no other thread is reading the services.
void set_wall_clock_for_test(std::function<double()> f) { g_over.clock = std::move(f); }
void set_local_date_time_for_test(std::function<LocalDateTime()> f) { g_over.date = std::move(f); }
void set_processor_count_for_test(int n) { g_over.processors = n; }

PathParts split_path(const std::string& path) {
    PathParts p;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    p.directory = path.substr(0, name_at);
    const std::string base = path.substr(name_at);
    const std::size_t dot = base.find_last_of('.');
    // The last dot splits "out/a.b.txt" into "out/", "a.b" and ".txt"; a sole leading dot, as in
    // ".log", stays in the name.
    if (dot == std::string::npos || dot == 0) {
        p.name = base;
    } else {
        p.name = base.substr(0, dot);
        p.extension = base.substr(dot);
    }
    return p;
}

} // namespace pc
