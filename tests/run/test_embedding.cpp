// A program that embeds the library and ends or forks its process while a run goes on on another
// thread (tests/run/embed_probe.cpp): the process ends with its own exit code and leaves no file
// holding bytes the run did not write; a child made by fork leaves the parent's run files as a
// run without the fork leaves them, holds none of them and keeps the program's own descriptors,
// and a program it executes inherits none.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_files.hpp"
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
    // A folder of its own for a run of the deck of a data case, or of an example on two threads,
    // with the run's files of the names given.
    fs::path folder(const std::string& name,
                    const std::string& deck,
                    const std::vector<std::string>& names = test::default_run_names()) {
        const fs::path f = dir() / name;
        fs::create_directory(f);
        const fs::path here = fs::current_path();
        fs::current_path(f);
        test::write_names_file(names);
        fs::current_path(here);
        test::write_file(f / "input.dat", deck);
        return f;
    }
    static std::string nonlinear_deck() { return test::data_deck("readin-nonlinear"); }
    static std::string group_deck(const std::string& example = "space-group.dat") {
        const std::string deck = test::read_file(fs::path(PILECAP_EXAMPLES) / example);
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

// The run's files in a folder, as they are.
std::map<std::string, std::string> raw_files(const fs::path& f) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(f)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && kNotTheRuns.count(name) == 0)
            out[name] = test::read_file(e.path());
    }
    return out;
}

// The files that a run writes afresh at each step: the progress file and the pile stiffness file
// of the load case.
const std::set<std::string> kRewritten = {"run.progress", "run.pilestf"};

// Each file that a run ended by the process's end left in a folder holds a prefix of the same
// file of a complete run; a file that the complete run does not leave is its scratch or empty. A
// file written afresh at each step holds text alone, as the run writes it.
void expect_prefixes(const fs::path& f, const std::map<std::string, std::string>& complete) {
    for (const auto& [name, bytes] : raw_files(f)) {
        SCOPED_TRACE(name);
        if (kRewritten.count(name) > 0) {
            EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char ch) {
                return ch == '\n' || (ch >= ' ' && ch <= '~');
            })) << "a byte that the run does not write";
            continue;
        }
        const auto whole = complete.find(name);
        if (whole == complete.end()) {
            EXPECT_TRUE(bytes.empty() || fs::path(name).extension() == ".tmp")
                << "a file that a complete run does not leave, of " << bytes.size() << " bytes";
            continue;
        }
        EXPECT_EQ(test::departure(bytes, whole->second), "");
    }
}

// The process ends with exit(0) while the run waits for its listing, and at moments spread over
// the run of each example group on two threads: the process exits 0 at once, not aborted by the
// run's state destroyed under it nor waiting on the run's locks, and each file of the run holds
// a prefix of what a complete run writes there (never a text written twice, begun again, or
// bytes the run did not write). The moments only vary where the end lands.
TEST_F(Embedding, AProcessThatExitsDuringARunEndsWithItsOwnCodeAndLeavesPrefixesOfTheRunsFiles) {
    int rc = -1;
    const fs::path alone = folder("alone", nonlinear_deck());
    ASSERT_EQ(probe(alone, "alone", rc).rfind("status ", 0), 0u);
    const fs::path at_pipe = folder("exit-at-pipe", nonlinear_deck());
    EXPECT_EQ(probe(at_pipe, "exit-at-pipe", rc), "");
    EXPECT_EQ(rc, 0);
    expect_prefixes(at_pipe, raw_files(alone));

    struct Example {
        const char* file;
        int moments;
    };
    for (const Example& x : {Example{"space-group.dat", 48}, Example{"plane-group.dat", 24}}) {
        SCOPED_TRACE(x.file);
        const fs::path whole = folder(std::string("whole-") + x.file, group_deck(x.file));
        const auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(probe(whole, "run", rc), "status 0\n");
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - began)
                              .count();
        const auto complete = raw_files(whole);
        for (int k = 0; k < x.moments; ++k) {
            const long long ms = took * 6 * k / (5 * x.moments);
            SCOPED_TRACE("exit-after " + std::to_string(ms));
            const fs::path f =
                folder("exit-" + std::to_string(k) + "-" + x.file, group_deck(x.file));
            EXPECT_EQ(probe(f, "exit-after " + std::to_string(ms), rc), "");
            EXPECT_EQ(rc, 0);
            expect_prefixes(f, complete);
        }
    }
}

// A child forked while the run goes on, which ends with exit() (at once, after a failed exec, or
// after its own run in a folder of its own): the parent's run ends with the status and the files
// of a run without the fork, and the child's run, which has none of the parent's, completes with
// the files of a run alone.
TEST_F(Embedding, AChildForkedDuringARunLeavesTheParentsRunFilesAsARunWithoutIt) {
    int rc = -1;
    const fs::path alone = folder("alone", nonlinear_deck());
    const std::string out = probe(alone, "alone", rc);
    ASSERT_EQ(rc, 0) << out;
    ASSERT_EQ(out.rfind("status ", 0), 0u) << out;
    const std::string status = out.substr(0, out.size() - 1); // "status N"
    const int alone_status = std::stoi(status.substr(std::string("status ").size()));
    const auto expected = run_files(alone);
    ASSERT_GT(expected.count("run.echo"), 0u);
    ASSERT_FALSE(expected.at("run.echo").empty());

    struct Case {
        const char* args;
        int child; // the child's exit status
    };
    const Case cases[] = {{"fork 0", 0}, {"fork 127", 127}, {"fork-run", alone_status}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path f = folder("fork-" + std::to_string(k++), nonlinear_deck());
        const fs::path child = folder("fork-" + std::to_string(k - 1) + "/child", nonlinear_deck());
        EXPECT_EQ(probe(f, c.args, rc), status + " child " + std::to_string(c.child) + "\n");
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(run_files(f), expected);
        if (std::string(c.args) == "fork-run") {
            EXPECT_EQ(run_files(child), expected);
        }
    }

    // The example group on two threads, forked at a few moments while its reports fill their
    // buffers (a moment after the run's end forks a child of a finished run); some children run
    // the group themselves. The address sanitizer's allocator does not follow a fork: a child
    // forked while another thread allocates may wait in it for ever.
    if (test::kAddressSanitizer) return;
    const fs::path group = folder("group", group_deck());
    const std::string group_out = probe(group, "run", rc);
    ASSERT_EQ(rc, 0) << group_out;
    const std::string group_status = group_out.substr(0, group_out.size() - 1);
    const auto group_expected = run_files(group);
    const Case later[] = {{"fork-after 5 0", 0},    {"fork-after 20 127", 127},
                          {"fork-after 60 0", 0},   {"fork-after 150 127", 127},
                          {"fork-after 300 0", 0},  {"fork-after 10 run", 0},
                          {"fork-after 80 run", 0}, {"fork-after 200 run", 0}};
    for (const auto& c : later) {
        SCOPED_TRACE(c.args);
        const std::string name = "fork-" + std::to_string(k++);
        const fs::path f = folder(name, group_deck());
        const fs::path child = folder(name + "/child", group_deck());
        EXPECT_EQ(probe(f, c.args, rc), group_status + " child " + std::to_string(c.child) + "\n");
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(run_files(f), group_expected);
        if (std::string(c.args).ends_with(" run")) {
            EXPECT_EQ(run_files(child), group_expected);
        }
    }
}

// The run's files with its progress file on /dev/zero and its stop-request file on /dev/null,
// each opened again at every step of a group: devices on which the program holds descriptors of
// its own.
std::vector<std::string> names_on_devices() {
    std::vector<std::string> names = test::default_run_names();
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (kRunFiles[k].channel == kChProgress) names[k] = "/dev/zero";
        if (kRunFiles[k].channel == kChStop) names[k] = "/dev/null";
    }
    return names;
}

// Children forked one after another at any moment of a run (a pause of 20 to 200 microseconds
// between them, from a thread of the embedding program, from before the run begins to after it
// ends, and one while the run waits at its pipe) keep every descriptor of the program's own, on
// the files it was open on (its /dev/null and /dev/zero, on which the run opens its progress and
// stop-request files again and again, both ends of a pipe, one of them open for writing alone,
// and its end of the run's listing pipe), and hold no other: none of the channels, of those
// being opened or closed, or of the run's locks. Each open of the two devices returns 2 ms after
// it is made (as on a loaded machine), with /proc and with every open under it failing (as
// where it is not mounted). The parent's run ends with the files of a run alone. Forks land
// where they will; what is asserted holds at every moment, and children are forked while the run
// goes on.
TEST_F(Embedding, AChildForkedAtAnyMomentOfARunKeepsTheProgramsDescriptorsAndHoldsNoneOfTheRuns) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's allocator does not follow a fork";
    const std::regex kOutcome("status (\\d+) children \\d+ during (\\d+) lost 0 held 0\n");
    const std::vector<std::string> names = names_on_devices();
    struct Deck {
        const char* name;
        std::string text;
    };
    for (const Deck& d : {Deck{"nonlinear", nonlinear_deck()}, Deck{"group", group_deck()}}) {
        SCOPED_TRACE(d.name);
        int rc = -1;
        const fs::path alone = folder(std::string("alone-") + d.name, d.text, names);
        const std::string expected = probe(alone, "run", rc);
        ASSERT_EQ(expected.rfind("status ", 0), 0u) << expected;
        int k = 0;
        for (const char* opens :
             {"slow 2000", "slow 2000 no-proc", "slow 2000", "slow 2000 no-proc"}) {
            SCOPED_TRACE(opens);
            const fs::path f =
                folder("loop-" + std::string(d.name) + std::to_string(k++), d.text, names);
            const std::string out = probe(f, std::string("fork-loop ") + opens, rc);
            EXPECT_EQ(rc, 0);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(out, m, kOutcome)) << out;
            EXPECT_EQ("status " + m[1].str() + "\n", expected);
            EXPECT_GE(std::stoi(m[2]), 1);
            EXPECT_EQ(run_files(f), run_files(alone));
        }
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
