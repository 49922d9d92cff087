#pragma once
// The platform services a run uses: the wall clock, the local date and time, the number of
// processors. Each can be replaced for tests; the replacement stays until it is cleared.

#include <functional>
#include <string>

namespace pc {

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Seconds of wall-clock time from the parallel runtime's clock.
double wall_clock();
LocalDateTime local_date_time();
int processor_count();

void set_wall_clock_for_test(std::function<double()> f); // empty function: the real clock
void set_local_date_time_for_test(std::function<LocalDateTime()> f);
void set_processor_count_for_test(int n); // 0: the real count

// File-name parts for report headings: the directory part (with its final separator) and the
// name with its extension. This platform has no drive letter.
struct PathParts {
    std::string drive, directory, name, extension;
};
PathParts split_path(const std::string& path);

} // namespace pc
