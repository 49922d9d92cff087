#pragma once
// The run's files: the names-file record and the name of each channel.

#include <string>

#include "common/blocks.hpp"
#include "common/run_files.hpp"

namespace pc {

// Index 1..24 into FILES.FNAMES of a channel's name, 0 for a channel that has none.
inline int run_file_index(int channel) {
    for (int k = 0; k < kNumRunFiles; ++k)
        if (kRunFiles[k].channel == channel) return k + 1;
    return 0;
}

// The file name of a channel without trailing blanks ("" when the channel has none).
inline std::string run_file_name(int channel) {
    const int k = run_file_index(channel);
    return k == 0 ? std::string() : FILES.FNAMES(k).str();
}

// Whether the run reads the channel's file (the others it writes).
inline bool run_file_is_input(int channel) {
    return channel == kChInput || channel == kChStop || channel == kChMPhi;
}

// Whether the channel's file is scratch, written and read back by the run and read by no user:
// the end of the run removes it.
inline bool run_file_is_scratch(int channel) {
    return channel == kChFlex || channel == kChKPoint || channel == kChPileTop ||
           channel == kChWarn;
}

} // namespace pc
