// The codes a run can end with are stated in three places that must agree: the public header's
// list, the library's status table (its constants and end-of-run messages) and the README's table
// of exit codes. Each code of our own, 37 to 45, is named in all three with the same number;
// 41 is reserved: named in none as a status, its message the one of an unknown code.
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "include/pilecap/pilecap.h"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr int kFirstOwn = 37;
constexpr int kLastOwn = 45;
constexpr int kReserved = 41;

// Every status the public header names, with the library's constant of the same meaning.
struct Named {
    const char* name; // after PILECAP_STATUS_
    int header;       // the header's value
    int library;      // the status table's constant
};
// clang-format off
const Named kNamed[] = {
    {"COMPLETED", PILECAP_STATUS_COMPLETED, kStatusOk},
    {"BAD_MODE", PILECAP_STATUS_BAD_MODE, 1},
    {"PILE_BELOW_LAYERS", PILECAP_STATUS_PILE_BELOW_LAYERS, kStatusPileBelowLayers},
    {"STOPPED", PILECAP_STATUS_STOPPED, kStatusStop},
    {"PILE_BELOW_LAYERS_2D", PILECAP_STATUS_PILE_BELOW_LAYERS_2D, kStatusPileBelowLayers2D},
    {"INPUT_UNREADABLE", PILECAP_STATUS_INPUT_UNREADABLE, kStatusInputUnreadable},
    {"INPUT_CAPACITY", PILECAP_STATUS_INPUT_CAPACITY, kStatusInputCapacity},
    {"INPUT_INCONSISTENT", PILECAP_STATUS_INPUT_INCONSISTENT, kStatusInputInconsistent},
    {"RUN_FILE", PILECAP_STATUS_RUN_FILE, kStatusRunFile},
    {"BUSY", PILECAP_STATUS_BUSY, kStatusBusy},
    {"INTERNAL", PILECAP_STATUS_INTERNAL, kStatusInternal},
    {"SLAB_FAILED", PILECAP_STATUS_SLAB_FAILED, kStatusSlabFailed},
    {"NOT_A_NUMBER", PILECAP_STATUS_NOT_A_NUMBER, kStatusNotFinite},
};
// clang-format on

// The entries of the header's enum as its text holds them: name after PILECAP_STATUS_ to value.
std::map<std::string, int> header_entries() {
    const std::string text =
        test::read_file(fs::path(PILECAP_SOURCE_DIR) / "include" / "pilecap" / "pilecap.h");
    static const std::regex kEntry(R"(PILECAP_STATUS_([A-Z0-9_]+)\s*=\s*(\d+))");
    std::map<std::string, int> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kEntry);
         it != std::sregex_iterator(); ++it)
        out[(*it)[1].str()] = std::stoi((*it)[2].str());
    return out;
}

// The message of a code the status table does not know.
std::vector<std::string> unknown_message(int code) {
    return {list_record({"    * ERROR IN ANALYSIS *"}).text,
            list_record({"    ", code, ", UNKNOWN CODE"}).text};
}

TEST(StatusCodes, TheHeaderNamesTheStatusTableCodesWithTheirNumbers) {
    const auto entries = header_entries();
    std::set<std::string> names;
    for (const Named& n : kNamed) {
        SCOPED_TRACE(n.name);
        names.insert(n.name);
        ASSERT_EQ(entries.count(n.name), 1u) << "the header does not name it";
        EXPECT_EQ(entries.at(n.name), n.header);
        EXPECT_EQ(n.header, n.library);
    }
    // The header names nothing that the list above (the status table's side) lacks.
    for (const auto& [name, value] : entries)
        EXPECT_EQ(names.count(name), 1u) << "PILECAP_STATUS_" << name << " = " << value;
    // Every named code but the bad mode (nothing runs, nothing is written) ends a run with a
    // message of its own.
    for (const Named& n : kNamed) {
        if (n.library == PILECAP_STATUS_BAD_MODE) continue;
        EXPECT_NE(status_message(n.library), unknown_message(n.library)) << n.name;
    }
    // Every code of our own is named, the reserved one excepted.
    std::set<int> named;
    for (const auto& [name, value] : entries)
        named.insert(value);
    for (int code = kFirstOwn; code <= kLastOwn; ++code) {
        SCOPED_TRACE(code);
        if (code == kReserved) {
            EXPECT_EQ(named.count(code), 0u) << "a reserved code is named in the header";
            EXPECT_EQ(status_message(code), unknown_message(code));
        } else {
            EXPECT_EQ(named.count(code), 1u);
            EXPECT_NE(status_message(code), unknown_message(code));
        }
    }
    EXPECT_EQ(status_message(kLastOwn + 1), unknown_message(kLastOwn + 1));
}

// The README's table of exit codes states the range of our own codes, and gives each code in it
// a row of its own that holds its meaning: a code whose number moved to another row, or whose
// row was lost, is found (the number appearing elsewhere in the text does not count). Line
// breaks of the README are read as blanks.
TEST(StatusCodes, TheReadmeNamesEveryCodeOfOurOwnWithItsMeaning) {
    std::string readme = test::read_file(fs::path(PILECAP_SOURCE_DIR) / "README.md");
    readme = std::regex_replace(readme, std::regex(R"(\s+)"), " ");
    EXPECT_NE(readme.find(std::to_string(kFirstOwn) + " to " + std::to_string(kLastOwn)),
              std::string::npos);
    struct Entry {
        int code;
        const char* entry; // the README's row of it, the number written as @
    };
    // clang-format off
    const Entry kEntries[] = {
        {kStatusInputUnreadable, "| @ | bad input: an early end of the file or a value of the wrong type |"},
        {kStatusInputCapacity, "| @ | bad input: a count beyond the capacity of its table, or counts of the slab deck of a flexible cap whose arrays cannot be held or whose records the deck is too short to hold, or a cap mesh (`ICAPFE` 2) whose slab decks exceed the file-size limit of the process or the free space of their folder |"},
        {kStatusInputInconsistent, "| @ | bad input: inconsistent or out-of-range data, in the input data file or in the slab deck of a flexible cap as it is read |"},
        {kStatusRunFile, "| @ | a run file that cannot be opened"},
        {kReserved, "| @ | reserved: no run ends with it |"},
        {kStatusBusy, "| @ | a second call of `IVARNO(1)` while one runs"},
        {kStatusInternal, "| @ | a fault of the library itself"},
        {kStatusSlabFailed, "| @ | a slab deck that cannot be read or a slab analysis that failed; the warning on the terminal names it |"},
        {kStatusNotFinite, "| @ | a result that is not a finite number |"},
        {kStatusRunFile, "| @ | a run file that cannot be opened or written to its end (a full disk)"},
    };
    // clang-format on
    std::set<int> stated;
    for (const Entry& e : kEntries) {
        std::string text = e.entry;
        text.replace(text.find('@'), 1, std::to_string(e.code));
        SCOPED_TRACE(text);
        EXPECT_NE(readme.find(text), std::string::npos) << "the README does not say it";
        stated.insert(e.code);
    }
    for (int code = kFirstOwn; code <= kLastOwn; ++code)
        EXPECT_EQ(stated.count(code), 1u) << code << " has no entry in the table above";
}

} // namespace
} // namespace pc
