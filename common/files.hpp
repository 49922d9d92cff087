#pragma once
// The channel numbers of the run's files and the names-file record that names each.

#include <string>

#include "common/blocks.hpp"

namespace pc {

inline constexpr int kChLog = 10;      // runtime log
inline constexpr int kChFlex = 11;     // cap flexibility scratch
inline constexpr int kChKPoint = 12;   // cap point scratch
inline constexpr int kChPileTop = 13;  // pile-top scratch
inline constexpr int kChCompact = 14;  // compact report
inline constexpr int kChInput = 15;    // input data file
inline constexpr int kChResults = 16;  // results report
inline constexpr int kChPlot = 17;     // plot output file
inline constexpr int kChSummary = 18;  // summary report
inline constexpr int kChStatus = 19;   // status file
inline constexpr int kChAxial = 20;    // axial-curve report
inline constexpr int kChProgress = 21; // progress file
inline constexpr int kChStop = 22;     // stop-request file
inline constexpr int kChPileStf = 23;  // pile stiffness file
inline constexpr int kChEqK = 24;      // equivalent-stiffness report
inline constexpr int kChWarn = 25;     // warnings scratch
inline constexpr int kChIter = 26;     // iteration trace
inline constexpr int kChAxList = 27;   // axial-response listing
inline constexpr int kChCurve = 28;    // curve file
inline constexpr int kChTrace = 29;    // stiffness trace
inline constexpr int kChCase = 30;     // case summary file
inline constexpr int kChNames = 31;    // names file
inline constexpr int kChEcho = 32;     // input echo report
inline constexpr int kChMPhi = 33;     // moment-curvature listing (an input)
inline constexpr int kChLSDump = 34;   // load-settlement curve dump

// Names-file records 5 to 28 in order: FNINP .. FNLSDP.
inline constexpr int kRunFileChannels[kNumRunFiles] = {
    15, 32, 16, 18, 17, 10, 19, 14, 21, 20, 11, 12, 13, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 34};

// Index 1..24 into FILES.FNAMES of a channel's name, 0 for a channel that has none.
inline int run_file_index(int channel) {
    for (int k = 0; k < kNumRunFiles; ++k)
        if (kRunFileChannels[k] == channel) return k + 1;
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

} // namespace pc
