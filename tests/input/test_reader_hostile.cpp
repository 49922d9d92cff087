// Inputs the reader must end with a status and nothing worse: hand-made hostile files and every
// input on which the reader fuzz target ever found a fault, each with the status its run ends in.
// A file added to the folder without its expected status here fails the test.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

using ReaderHostile = test::RunFixture;

TEST_F(ReaderHostile, EverySavedInputEndsInItsStatus) {
    const std::map<std::string, int> expected = {
        {"binary.dat", kStatusInputUnreadable},
        {"blank-lines.dat", kStatusInputUnreadable},
        {"cr-line-ends.dat", kStatusInputUnreadable}, // one line: no second title line
        {"crlf-line-ends.dat", kStatusOk},            // read whole, ends at the input echo
        {"empty.dat", kStatusInputUnreadable},
        {"huge-discarded-count.dat", kStatusInputUnreadable},
        {"nul-in-record.dat", kStatusInputUnreadable},
        // Readable decks of the example with one value no analysis can use.
        {"model-four.dat", kStatusInputInconsistent},
        {"section-upside-down.dat", kStatusInputInconsistent},
        {"length-beyond-the-reals.dat", kStatusInputInconsistent}, // in inches
        {"length-beyond-the-reals-as-written.dat", kStatusInputInconsistent},
        {"soil-code-fifteen.dat", kStatusInputInconsistent}, // no criterion has the code
    };
    const fs::path folder = fs::path(PILECAP_TEST_DATA) / "reader-hostile";
    std::set<std::string> seen;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        seen.insert(name);
        const auto want = expected.find(name);
        ASSERT_NE(want, expected.end()) << "no expected status for " << name;
        fs::copy_file(entry.path(), dir() / "input.dat", fs::copy_options::overwrite_existing);
        test::write_names_file(test::default_run_names());
        EXPECT_EQ(run_entry(1), want->second);
        const std::string log = file("run.log");
        // Only a deck that was analysed whole says it completed.
        if (want->second != kStatusOk) {
            EXPECT_EQ(log.find("ANALYSIS COMPLETED"), std::string::npos);
        }
        // Whatever the file held, the log is text, and every refusal says where.
        for (const char ch : log) {
            EXPECT_TRUE(ch == '\n' || ch == '\t' || (ch >= 0x20 && ch < 0x7f))
                << static_cast<int>(ch);
        }
        if (want->second != kStatusOk) {
            EXPECT_NE(log.find("     FILE    : input.dat"), std::string::npos);
        }
    }
    EXPECT_EQ(seen.size(), expected.size());
}

} // namespace
} // namespace pc
