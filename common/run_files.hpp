#pragma once
// The run's channels, and its files in the order of names-file records 5 to 28 (FNINP ..
// FNLSDP): the channel of each, what it holds, and the extension a front end gives it after the
// input's stem ("" for the input data file itself). Free of the blocks, so that a front end and
// the tests can name the files from the one table.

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

inline constexpr int kNumRunFiles = 24; // names-file records 5 to 28

struct RunFile {
    int channel;
    const char* role;
    const char* ext;
};

// clang-format off
inline constexpr RunFile kRunFiles[kNumRunFiles] = {
    {kChInput,   "input data file",             ""},
    {kChEcho,    "input echo report",           ".echo"},
    {kChResults, "results report",              ".results"},
    {kChSummary, "summary report",              ".summary"},
    {kChPlot,    "plot output file",            ".plot"},
    {kChLog,     "runtime log",                 ".log"},
    {kChStatus,  "status file",                 ".status"},
    {kChCompact, "compact report",              ".compact"},
    {kChProgress, "progress file",              ".progress"},
    {kChAxial,   "axial-curve report",          ".axial"},
    {kChFlex,    "cap flexibility scratch",     ".flex.tmp"},
    {kChKPoint,  "cap point scratch",           ".kpoint.tmp"},
    {kChPileTop, "pile-top scratch",            ".piletop.tmp"},
    {kChStop,    "stop-request file",           ".stop"},
    {kChPileStf, "pile stiffness file",         ".pilestf"},
    {kChEqK,     "equivalent-stiffness report", ".eqk"},
    {kChWarn,    "warnings scratch",            ".warn.tmp"},
    {kChIter,    "iteration trace",             ".iter"},
    {kChAxList,  "axial-response listing",      ".axlist"},
    {kChCurve,   "curve file",                  ".curves"},
    {kChTrace,   "stiffness trace",             ".trace"},
    {kChCase,    "case summary file",           ".cases"},
    {kChMPhi,    "moment-curvature listing",    ".mphi"},
    {kChLSDump,  "load-settlement curve dump",  ".lsdump"},
};
// clang-format on

} // namespace pc
