// The shared library exports the entry alone; the front end runs a deck end to end.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

using test::command_output;
using test::files_in;

using test::kThreadSanitizer;

TEST(SharedLibrary, ExportsTheEntryAlone) {
    void* h = dlopen(PILECAP_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    using Entry = int (*)(int);
    auto entry = reinterpret_cast<Entry>(dlsym(h, "IVARNO"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(0), 1);
    EXPECT_EQ(dlsym(h, "_ZN2pc9run_entryEi"), nullptr);
    EXPECT_EQ(dlsym(h, "_ZN2pc6RUNDRVERi"), nullptr);
    dlclose(h);
    // Once loaded it stays loaded: its state, its fork handlers and its kept threads outlive a
    // dlclose.
    EXPECT_NE(dlopen(PILECAP_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD), nullptr);

    int rc = 0;
    const std::string syms = command_output(
        std::string("nm -D --defined-only ") + PILECAP_SHARED_LIBRARY + " 2>/dev/null", rc);
    if (rc != 0) GTEST_SKIP() << "nm is not available";
    std::set<std::string> defined;
    std::istringstream in(syms);
    std::string line;
    while (std::getline(in, line)) {
        const auto sp = line.find_last_of(' ');
        if (sp != std::string::npos) defined.insert(line.substr(sp + 1));
    }
    EXPECT_EQ(defined, std::set<std::string>{"IVARNO"}) << syms;
}

// Every object of static storage in the library is made as it loads, none at its first use: a
// first use guards its making with a lock of the runtime, and a process forked while another
// thread of its parent held one would wait for it without end in its own run.
TEST(SharedLibrary, MakesEveryStaticAsItLoads) {
    int rc = 0;
    const std::string syms = command_output(
        std::string("nm -D --undefined-only ") + PILECAP_SHARED_LIBRARY + " 2>/dev/null", rc);
    if (rc != 0) GTEST_SKIP() << "nm is not available";
    EXPECT_EQ(syms.find("__cxa_guard_acquire"), std::string::npos) << syms;
}

TEST(FrontEnd, RunsADeckInItsOwnFolderAndExitsWithTheStatus) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const std::string before = test::read_file(deck);
    int rc = 0;
    const std::string out =
        command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>/dev/null", rc);
    const fs::path run = tmp.path() / "deck.run";
    EXPECT_TRUE(fs::exists(run / "Names.dat"));
    EXPECT_TRUE(fs::exists(run / "deck.log"));
    EXPECT_EQ(test::read_file(deck), before);
    EXPECT_NE(out.find("reports in " + run.string()), std::string::npos) << out;
    EXPECT_EQ(rc, std::atoi(out.substr(out.find("exit ") + 5).c_str()));
    EXPECT_EQ(rc, 0); // the example is analysed whole
    const auto names = test::lines_of(test::read_file(run / "Names.dat"));
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names[4], deck.string());

    command_output(std::string(PILECAP_FRONTEND) + " " + (tmp.path() / "none.dat").string() +
                       " 2>/dev/null",
                   rc);
    EXPECT_EQ(rc, 2);
}

// The example deck with its control record's model replaced: 4 is no model, a refused input.
std::string example_with_model(int model) {
    std::string deck = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    const std::string control = "\n1 2 ";
    const auto at = deck.find(control);
    if (at != std::string::npos)
        deck.replace(at, control.size(), "\n1 " + std::to_string(model) + " ");
    return deck;
}

// On an error the terminal shows the warning that the final message refers to (on standard
// error), then the status and the folder; the refused run leaves no empty report behind.
TEST(FrontEnd, ARefusedRunShowsItsWarningAndLeavesNoEmptyReport) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "bad.dat";
    test::write_file(deck, example_with_model(4));
    int rc = 0;
    const std::string err = command_output(
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>&1 >/dev/null", rc);
    EXPECT_EQ(rc, 39);
    const auto lines = test::lines_of(err);
    const std::vector<std::string> want = {std::string(29, ' ') + "**** WARNING ****",
                                           "     FILE    : " + deck.string(),
                                           "     LINE    : 4",
                                           "     SECTION : 1, CONTROL",
                                           "     ITEM    : IANTYP (MODEL) = 4",
                                           "     EXPECTED 2 OR 3"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), want.begin(), want.end()), lines.end())
        << err;
    const std::string out =
        command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>/dev/null", rc);
    EXPECT_NE(out.find("(SEE THE WARNING ABOVE)\nexit 39; reports in "), std::string::npos) << out;
    const fs::path run = tmp.path() / "bad.run";
    EXPECT_TRUE(fs::exists(run / "bad.log"));
    for (const auto& e : fs::directory_iterator(run))
        EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
}

// A report that cannot be written (here the summary, a link to /dev/full in the run folder, as
// on a full disk): the front end exits 40, standard error shows the warning naming the file and
// its channel, and the final message is no completed analysis.
TEST(FrontEnd, AReportThatCannotBeWrittenEndsWith40AndItsWarning) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "full.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "space-group.dat", deck);
    fs::create_directory(tmp.path() / "full.run");
    fs::create_symlink("/dev/full", tmp.path() / "full.run" / "full.summary");
    int rc = 0;
    const fs::path err_file = tmp.path() / "stderr.txt";
    const std::string out = command_output(
        std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>" + err_file.string(), rc);
    const std::string err = test::read_file(err_file);
    EXPECT_EQ(rc, 40);
    const auto lines = test::lines_of(err);
    const std::vector<std::string> want = {
        std::string(29, ' ') + "**** WARNING ****",
        "     A RUN FILE CANNOT BE WRITTEN:", "     CHANNEL 18 : full.summary",
        "     NO SPACE LEFT ON DEVICE"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), want.begin(), want.end()), lines.end())
        << err;
    EXPECT_EQ(out.find("ANALYSIS COMPLETED"), std::string::npos) << out;
    EXPECT_NE(out.find("     A RUN FILE CANNOT BE OPENED OR WRITTEN\n"), std::string::npos) << out;
}

// Files that may not grow beyond a size (the shell's file-size limit, with the signal that it
// raises ignored, so that a write beyond it fails as on a full disk): the run stops with 40
// and its warning on standard error; with no room even for the names file, the front end
// refuses the run itself (2) rather than have it read a names file cut short.
TEST(FrontEnd, FilesThatCannotGrowEndTheRunWith40OrAreRefused) {
    if (kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime does not live under a file-size limit";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "small.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "space-group.dat", deck);
    for (const int blocks : {64, 0}) {
        SCOPED_TRACE(blocks);
        fs::remove_all(tmp.path() / "small.run");
        int rc = 0;
        // Both streams to the pipe, which the limit does not cover.
        const std::string out =
            command_output("sh -c \"trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; " +
                               PILECAP_FRONTEND + " " + deck.string() + " 2>&1\"",
                           rc);
        if (blocks == 0) {
            EXPECT_EQ(rc, 2);
            EXPECT_NE(out.find("pilecap: cannot write "), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(rc, 40);
        EXPECT_NE(out.find("     A RUN FILE CANNOT BE WRITTEN:\n     CHANNEL "), std::string::npos)
            << out;
        EXPECT_NE(out.find("     FILE TOO LARGE\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("ANALYSIS COMPLETED"), std::string::npos) << out;
    }
}

// An input path longer than a names-file record is refused before anything is created.
TEST(FrontEnd, AnOverlongInputPathCreatesNothing) {
    test::TempDir tmp;
    const fs::path folder = tmp.path() / std::string(200, 'a');
    fs::create_directory(folder);
    const fs::path deck = folder / (std::string(60, 'b') + ".dat");
    test::write_file(deck, example_with_model(2));
    ASSERT_GT(deck.string().size(), 256u);
    int rc = 0;
    command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>/dev/null", rc);
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(files_in(folder), std::set<std::string>{deck.filename().string()});
}

// A run folder used again: the run files that the front end named there last time are removed
// before the run, whether or not this run writes them again; nothing else of the folder is.
TEST(FrontEnd, AReusedFolderKeepsNoFileOfTheRunBefore) {
    test::TempDir tmp;
    const fs::path out = tmp.path() / "out";
    const fs::path first = tmp.path() / "first.dat";
    const fs::path second = tmp.path() / "second.dat";
    test::write_file(first, example_with_model(2));
    test::write_file(second, example_with_model(4));
    int rc = 0;
    const std::string run = std::string(PILECAP_FRONTEND) + " ";
    command_output(run + first.string() + " --out " + out.string() + " >/dev/null 2>&1", rc);
    ASSERT_TRUE(fs::exists(out / "first.log"));
    // A file of the user's, and one that only looks like a run file.
    test::write_file(out / "notes.txt", "mine\n");
    test::write_file(out / "third.log", "mine\n");
    command_output(run + second.string() + " --out " + out.string() + " >/dev/null 2>&1", rc);
    EXPECT_EQ(rc, 39);
    for (const auto& n : files_in(out))
        EXPECT_NE(n.rfind("first.", 0), 0u) << n;
    EXPECT_TRUE(fs::exists(out / "second.log"));
    EXPECT_EQ(test::read_file(out / "notes.txt"), "mine\n");
    EXPECT_EQ(test::read_file(out / "third.log"), "mine\n");
    EXPECT_TRUE(fs::exists(first));

    // A names file that the front end did not write names nothing to remove.
    const fs::path foreign = tmp.path() / "foreign";
    fs::create_directory(foreign);
    test::write_file(foreign / "other.log", "mine\n");
    std::string names = "V\nsome other front end\n\n\n" + first.string() + "\n";
    for (int k = 6; k <= 28; ++k)
        names += "other.log\n";
    test::write_file(foreign / "Names.dat", names);
    command_output(run + second.string() + " --out " + foreign.string() + " >/dev/null 2>&1", rc);
    EXPECT_EQ(test::read_file(foreign / "other.log"), "mine\n");
}

} // namespace
} // namespace pc
