#pragma once
// The front end's files during a run. The stop-request file: only the value 1 asks for a stop; a
// missing file is created empty; the library never writes it. The progress file holds the last
// message alone. Both are opened by name, used and closed for each message.

#include <string>
#include <vector>

namespace pc {

bool stop_requested();
void write_progress(const std::vector<std::string>& records);

} // namespace pc
