// A program that embeds the library and ends or forks its process while a run goes on on another
// thread (tests/run/embed_probe.cpp): the process ends with its own exit code and leaves no file
// holding bytes the run did not write; a child made by fork leaves the parent's run files as a
// run without the fork leaves them, holds none of them, and a program it executes inherits none.
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The files that the test writes or the probe makes beside the run's own reports (the listing is
// the probe's pipe, or made empty by a run that finds none).
const std::set<std::string> kNotTheRuns = {"Names.dat", "input.dat", "fds.txt", "run.mphi"};

class Embedding : public test::RunFixture {
  protected:
    void SetUp() override {
        // A process that ends or forks under a running analysis races with it by nature (stdio
        // flushes the run's streams at exit without the run's locks): the thread sanitizer
        // reports exactly that.
        if (test::kThreadSanitizer)
            GTEST_SKIP() << "the process ends or forks under a running thread on purpose";
        test::RunFixture::SetUp();
    }
    // A folder of its own for a run of the deck of a data case, or of an example on two threads.
    fs::path folder(const std::string& name, const std::string& deck) {
        const fs::path f = dir() / name;
        fs::create_directory(f);
        const fs::path here = fs::current_path();
        fs::current_path(f);
        test::write_names_file(test::default_run_names());
        fs::current_path(here);
        test::write_file(f / "input.dat", deck);
        return f;
    }
    static std::string nonlinear_deck() { return test::data_deck("readin-nonlinear"); }
    static std::string group_deck() {
        const std::string deck = test::read_file(fs::path(PILECAP_EXAMPLES) / "space-group.dat");
        static const std::regex kControl("^0 0 0 1 100 100 100$", std::regex::multiline);
        return std::regex_replace(deck, kControl, "0 0 2 1 100 100 100");
    }
    // The probe in a folder: its standard output and error.
    // The address sanitizer's leak check, which would run at an exit under a running analysis
    // and in each child, is left out: what is asked here is the exit code and the files.
    static std::string probe(const fs::path& f, const std::string& args, int& rc) {
        return test::command_output("cd '" + f.string() + "' && ASAN_OPTIONS=\"$ASAN_OPTIONS" +
                                        ":detect_leaks=0\" " + PILECAP_EMBED_PROBE + " " + args +
                                        " 2>&1",
                                    rc);
    }
    // The run's files in a folder and their content, the lines of the date and the timing of
    // the run left out.
    static std::map<std::string, std::string> run_files(const fs::path& f) {
        return test::reports_in(f, kNotTheRuns);
    }
};

// A byte that the run's text reports may hold.
bool text_byte(unsigned char c) { return c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7f); }

// The process ends with exit(0) while the run waits for its listing, and at a few moments after
// it began: the process exits 0, not aborted by the run's state destroyed under it, and every
// file of the run is text that the run wrote (no freed memory nor heap bytes flushed at exit).
TEST_F(Embedding, AProcessThatExitsDuringARunEndsWithItsOwnCodeAndLeavesOnlyText) {
    struct Case {
        std::string args;
        bool group; // the example group on two threads, else the deck that reads a listing
    };
    // The run of the group takes a fraction of a second: the moments span it.
    std::vector<Case> cases = {{"exit-at-pipe", false}};
    for (const int ms : {0, 20, 40, 60, 80, 100, 120, 160, 250, 400})
        cases.push_back({"exit-after " + std::to_string(ms), true});
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path f =
            folder("exit-" + std::to_string(k++), c.group ? group_deck() : nonlinear_deck());
        int rc = -1;
        EXPECT_EQ(probe(f, c.args, rc), "");
        EXPECT_EQ(rc, 0);
        for (const auto& [name, text] : run_files(f)) {
            const std::string raw = test::read_file(f / name);
            for (std::size_t i = 0; i < raw.size(); ++i)
                if (!text_byte(static_cast<unsigned char>(raw[i]))) {
                    ADD_FAILURE() << name << " holds byte " << static_cast<int>(raw[i])
                                  << " at offset " << i;
                    break;
                }
        }
    }
}

// A child forked while the run goes on, which ends with exit() (at once, after a failed exec, or
// after its own run, which another run of the process refuses): the parent's run ends with the
// status and the files of a run without the fork.
TEST_F(Embedding, AChildForkedDuringARunLeavesTheParentsRunFilesAsARunWithoutIt) {
    int rc = -1;
    const fs::path alone = folder("alone", nonlinear_deck());
    const std::string out = probe(alone, "alone", rc);
    ASSERT_EQ(rc, 0) << out;
    ASSERT_EQ(out.rfind("status ", 0), 0u) << out;
    const std::string status = out.substr(0, out.size() - 1); // "status N"
    const auto expected = run_files(alone);
    ASSERT_GT(expected.count("run.echo"), 0u);
    ASSERT_FALSE(expected.at("run.echo").empty());

    struct Case {
        const char* args;
        int child; // the child's exit status
    };
    const Case cases[] = {{"fork 0", 0}, {"fork 127", 127}, {"fork-run", kStatusBusy}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path f = folder("fork-" + std::to_string(k++), nonlinear_deck());
        EXPECT_EQ(probe(f, c.args, rc), status + " child " + std::to_string(c.child) + "\n");
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(run_files(f), expected);
    }

    // The example group on two threads, forked at a few moments while its reports fill their
    // streams' buffers (a moment after the run's end forks a child of a finished run). The
    // address sanitizer's allocator does not follow a fork: a child forked while another thread
    // allocates may wait in it for ever.
    if (test::kAddressSanitizer) return;
    const fs::path group = folder("group", group_deck());
    const std::string group_out = probe(group, "run", rc);
    ASSERT_EQ(rc, 0) << group_out;
    const std::string group_status = group_out.substr(0, group_out.size() - 1);
    const auto group_expected = run_files(group);
    const Case later[] = {{"fork-after 5 0", 0},
                          {"fork-after 20 127", 127},
                          {"fork-after 60 0", 0},
                          {"fork-after 150 127", 127},
                          {"fork-after 300 0", 0}};
    for (const auto& c : later) {
        SCOPED_TRACE(c.args);
        const fs::path f = folder("fork-" + std::to_string(k++), group_deck());
        EXPECT_EQ(probe(f, c.args, rc), group_status + " child " + std::to_string(c.child) + "\n");
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(run_files(f), group_expected);
    }
}

// A child that lives on after the parent's run has ended holds none of its locks: the parent's
// next run in the folder is not refused, and both runs leave the files of a run alone.
TEST_F(Embedding, AChildThatLivesOnHoldsNoneOfTheParentsRunFiles) {
    int rc = -1;
    const fs::path alone = folder("alone", nonlinear_deck());
    const std::string out = probe(alone, "alone", rc);
    ASSERT_EQ(rc, 0) << out;
    const std::string status = out.substr(0, out.size() - 1);
    const fs::path f = folder("lives", nonlinear_deck());
    EXPECT_EQ(probe(f, "fork-lives", rc),
              status + " child 0 next " + status.substr(std::string("status ").size()) + "\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(run_files(f), run_files(alone));
}

// A program that a child executes during the run inherits none of the run's files: each is
// opened close-on-exec, its locks' descriptors too.
TEST_F(Embedding, AProgramExecutedDuringARunInheritsNoneOfItsFiles) {
    const fs::path f = folder("exec", nonlinear_deck());
    int rc = -1;
    const std::string out = probe(f, "exec", rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find(" child 0\n"), std::string::npos) << out;
    const std::string fds = test::read_file(f / "fds.txt");
    const std::string place = fs::canonical(f).string() + "/";
    int listed = 0;
    for (const auto& l : test::lines_of(fds)) {
        const auto arrow = l.find(" -> ");
        if (arrow == std::string::npos) continue;
        ++listed;
        const std::string target = l.substr(arrow + 4);
        EXPECT_TRUE(target.rfind(place, 0) != 0 || target == place + "fds.txt")
            << "inherited: " << l;
    }
    EXPECT_GE(listed, 3) << fds; // its standard streams at least
}

} // namespace
} // namespace pc
