// What the front end leaves and names around a run: a names file that cannot be written leaves
// nothing behind in the run folder, the final line names the slab files that a flexible cap
// wrote beside the input, the version it prints is the one the reports print, and a command
// line, an input name or a path that it cannot take is refused before anything is made.
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/front_end_child.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

int front_end(const fs::path& deck, std::string& out, const std::string& limit = "") {
    int rc = 0;
    // The file-size limit with the signal that it raises ignored, so that a write beyond it
    // fails as on a full disk; both streams to the pipe, which the limit does not cover.
    const std::string run = std::string(PILECAP_FRONTEND) + " " + deck.string() + " 2>&1";
    out = test::command_output(
        limit.empty() ? run : "sh -c \"trap '' XFSZ; ulimit -f " + limit + "; " + run + "\"", rc);
    return rc;
}

// The names file and the stop file were made empty to be locked before the names were written;
// a names file cut short or emptied goes too, in a new folder and in one of an earlier run.
TEST(RunFolder, ANamesFileThatCannotBeWrittenLeavesNoFileBehind) {
    if (test::kThreadSanitizer)
        GTEST_SKIP() << "the thread sanitizer's runtime does not live under a file-size limit";
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const fs::path run = tmp.path() / "deck.run";
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "the folder of an earlier run" : "a new folder");
        fs::remove_all(run);
        std::string out;
        if (earlier) {
            ASSERT_EQ(front_end(deck, out), 0) << out;
            ASSERT_TRUE(fs::exists(run / "Names.dat"));
        }
        EXPECT_EQ(front_end(deck, out, "0"), 2);
        EXPECT_NE(out.find("pilecap: cannot write " + (run / "Names.dat").string()),
                  std::string::npos)
            << out;
        EXPECT_EQ(test::files_in(run), std::set<std::string>{});
    }
}

// The slab files are named when this run wrote them, not when a deck without a flexible cap
// finds old ones beside it.
TEST(RunFolder, TheFinalLineNamesTheSlabFilesBesideTheInput) {
    test::TempDir tmp;
    const fs::path flex = tmp.path() / "flex.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.dat", flex);
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "flexible-cap.slab", tmp.path() / "flex.slab");
    const fs::path rigid = tmp.path() / "rigid.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", rigid);
    for (const char* ext : {".slabout", ".slabstep", ".slablog"})
        test::write_file(tmp.path() / (std::string("rigid") + ext), "an earlier run's\n");
    const std::string slab = "; slab files beside the input in " + tmp.path().string() +
                             ": flex.slabout, flex.slabstep, flex.slablog";
    const struct {
        const char* what;
        fs::path deck;
        std::string tail;
    } cases[] = {
        {"a flexible cap", flex, slab},
        {"the same again, over its slab reports", flex, slab},
        {"a rigid cap beside old slab reports", rigid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_EQ(front_end(c.deck, out), 0) << out;
        const fs::path run = tmp.path() / (c.deck.stem().string() + ".run");
        EXPECT_TRUE(out.ends_with("\nexit 0; reports in " + run.string() + c.tail + "\n")) << out;
    }
    EXPECT_EQ(test::read_file(tmp.path() / "rigid.slabout"), "an earlier run's\n");
}

const std::string kUsage =
    "usage: pilecap INPUT [--out DIR | --out=DIR] | pilecap --version | pilecap --help";

// `--version` prints the version that a run writes into record 1 of its names file, from which
// the reports print it, and runs nothing.
TEST(RunFolder, TheVersionIsTheOneThatTheReportsPrint) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    std::string out;
    ASSERT_EQ(front_end(deck, out), 0) << out;
    const std::string record1 =
        test::lines_of(test::read_file(tmp.path() / "deck.run/Names.dat"))[0];
    EXPECT_EQ(record1, "pilecap " PILECAP_VERSION);
    EXPECT_NE(test::read_file(tmp.path() / "deck.run/deck.results").find(record1),
              std::string::npos);
    int rc = -1;
    EXPECT_EQ(test::command_output(std::string(PILECAP_FRONTEND) + " --version 2>&1", rc),
              record1 + "\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(test::files_in(tmp.path()), (std::set<std::string>{"deck.dat", "deck.run"}));
}

// The moment-curvature listing is an input that the user puts beside the reports: a run into a
// folder used before removes the reports of the run before, never the listing, which its echo
// then copies as the first run's did (the deck's nonlinear sections ask for it).
TEST(RunFolder, ARunIntoAFolderUsedBeforeKeepsTheMomentCurvatureListing) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(test::data_case("readin-nonlinear") / "input.dat", deck);
    const fs::path dir = tmp.path() / "deck.run";
    fs::create_directory(dir);
    const std::string listing = "MOMENT-CURVATURE LISTING OF THE USER'S SECTIONS\n"
                                "   1.65000E-04   3.50000E+06\n";
    test::write_file(dir / "deck.mphi", listing);
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        std::string out;
        ASSERT_EQ(front_end(deck, out), 0) << out;
        EXPECT_EQ(test::read_file(dir / "deck.mphi"), listing);
        EXPECT_NE(test::read_file(dir / "deck.echo").find("   1.65000E-04   3.50000E+06"),
                  std::string::npos);
    }
}

// `--help` gives the usage, names the documents and ends with the folder that holds them, where
// they are: installed beside the program under its prefix (a copy of the program in a tree laid
// out as an installation), else in the source tree that it was built from (the program of the
// build tree, and a copy of it anywhere else). It runs nothing.
TEST(RunFolder, TheHelpEndsWithTheFolderThatHoldsTheDocuments) {
    test::TempDir tmp;
    const fs::path prefix = tmp.path() / "prefix";
    const fs::path installed = (prefix / "bin" / PILECAP_BIN_TO_DOC).lexically_normal();
    fs::create_directories(prefix / "bin");
    fs::create_directories(installed);
    test::write_file(installed / "README.md", "the README\n");
    fs::copy_file(PILECAP_FRONTEND, prefix / "bin" / "pilecap");
    fs::create_directories(tmp.path() / "elsewhere");
    fs::copy_file(PILECAP_FRONTEND, tmp.path() / "elsewhere" / "pilecap");
    const std::string source = fs::canonical(PILECAP_SOURCE_DIR).string();
    const struct {
        const char* what;
        fs::path program;
        std::vector<std::string> end; // the last lines
    } cases[] = {
        {"installed",
         prefix / "bin" / "pilecap",
         {"input data file. They are installed in", fs::canonical(installed).string()}},
        {"in the build tree",
         PILECAP_FRONTEND,
         {"input data file. They are not installed beside this program: they are in the",
          "source tree that it was built from", source}},
        {"copied elsewhere",
         tmp.path() / "elsewhere" / "pilecap",
         {"input data file. They are not installed beside this program: they are in the",
          "source tree that it was built from", source}},
    };
    ASSERT_TRUE(fs::is_regular_file(fs::path(source) / "README.md"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int rc = -1;
        const std::string help = test::command_output(
            "cd " + tmp.path().string() + " && " + c.program.string() + " --help 2>&1", rc);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(help.starts_with(kUsage + "\n")) << help;
        EXPECT_NE(help.find("\"Exit codes\" of README.md"), std::string::npos) << help;
        for (const char* doc : {"docs/running.md", "docs/input.md"})
            EXPECT_NE(help.find(doc), std::string::npos) << help;
        std::vector<std::string> lines = test::lines_of(help);
        ASSERT_GE(lines.size(), c.end.size());
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(c.end.size()));
        EXPECT_EQ(lines, c.end) << help;
        // The folder named holds the documents.
        EXPECT_TRUE(fs::is_regular_file(fs::path(c.end.back()) / "README.md"));
    }
    EXPECT_EQ(test::files_in(tmp.path()), (std::set<std::string>{"prefix", "elsewhere"}));
}

// A command line that the front end cannot take is refused in one line that says what is wrong,
// then gives the usage, which names every option; nothing is run or made. `--out=DIR` is
// `--out DIR`, and `-h` is `--help`.
TEST(RunFolder, ARefusedCommandLineSaysWhatIsWrong) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const std::string usage = kUsage + "\n";
    const std::string d = deck.string();
    const struct {
        std::string args;
        int rc;
        std::string said; // all of it, when not empty
    } cases[] = {
        {"", 2, "pilecap: no input file given; " + usage},
        {"--out " + (tmp.path() / "there").string(), 2, "pilecap: no input file given; " + usage},
        {"--bogus", 2, "pilecap: unknown option --bogus; " + usage},
        {d + " -x", 2, "pilecap: unknown option -x; " + usage},
        {d + " --out", 2, "pilecap: --out needs a folder; " + usage},
        {d + " --out ''", 2, "pilecap: --out needs a folder; " + usage},
        {"--out= " + d, 2, "pilecap: --out needs a folder; " + usage},
        {d + " other.dat", 2,
         "pilecap: one input file only, got " + d + " and other.dat; " + usage},
        {"a.dat b.dat c.dat", 2,
         "pilecap: one input file only, got a.dat, b.dat and c.dat; " + usage},
        {"-h", 0, ""},
        {d + " --out=" + (tmp.path() / "there").string(), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int rc = -1;
        const std::string said =
            test::command_output(std::string(PILECAP_FRONTEND) + " " + c.args + " 2>&1", rc);
        EXPECT_EQ(rc, c.rc) << said;
        if (!c.said.empty()) {
            EXPECT_EQ(said, c.said);
        }
    }
    EXPECT_TRUE(fs::exists(tmp.path() / "there" / "deck.results"));
    EXPECT_EQ(test::files_in(tmp.path()), (std::set<std::string>{"deck.dat", "there"}));
}

// A path that the front end cannot resolve or make is refused with 2 before anything is made,
// naming it as given (or, made absolute, the path it stands for) with the system's reason: a
// loop of links, a path through a file, an input that is no file. The check that no output
// replaces the input is no check that passes when it cannot be made: an output's name that is a
// loop of links in the folder is refused, and the folder is left as it was.
TEST(RunFolder, APathThatCannotBeResolvedOrMadeIsNamedWithTheReason) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    fs::create_symlink("loop", tmp.path() / "loop");
    fs::create_symlink("self.dat", tmp.path() / "self.dat");
    test::write_file(tmp.path() / "file", "a file\n");
    fs::create_directory(tmp.path() / "linked");
    fs::create_symlink("deck.results", tmp.path() / "linked" / "deck.results");
    const std::set<std::string> before = test::files_in(tmp.path());
    const auto reason = [](int err) { return " (" + std::generic_category().message(err) + ")"; };
    const std::string d = deck.string();
    const struct {
        const char* what;
        std::string args;
        std::string said;
    } cases[] = {
        {"a folder that is a loop of links", d + " --out loop",
         "pilecap: cannot create the folder loop" + reason(ELOOP)},
        {"a folder below a loop of links", d + " --out=loop/run",
         "pilecap: cannot create the folder loop/run" + reason(ELOOP)},
        {"a folder through a file", d + " --out file/run",
         "pilecap: cannot create the folder file/run" + reason(ENOTDIR)},
        {"an output that is a loop of links", d + " --out linked",
         "pilecap: cannot tell whether the results report " +
             (tmp.path() / "linked/deck.results").string() + " would replace the input data file" +
             reason(ELOOP)},
        {"an input that is a loop of links", "self.dat",
         "pilecap: cannot read the input data file self.dat" + reason(ELOOP)},
        {"an input that is not there", "none.dat",
         "pilecap: cannot read the input data file none.dat" + reason(ENOENT)},
        {"an input that is a folder", "linked",
         "pilecap: cannot read the input data file linked" + reason(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int rc = -1;
        const std::string said = test::command_output(
            "cd " + tmp.path().string() + " && " + PILECAP_FRONTEND + " " + c.args + " 2>&1", rc);
        EXPECT_EQ(rc, 2);
        EXPECT_EQ(said, c.said + "\n");
        EXPECT_EQ(test::files_in(tmp.path()), before);
        EXPECT_EQ(test::files_in(tmp.path() / "linked"), std::set<std::string>{"deck.results"});
    }
}

// A folder that the front end's user may not write in: its run folder cannot be made there, and
// the terminal names it with the reason; the folder of an earlier run whose outputs cannot be
// removed is not run in, and the output that could not be removed is named. Run as root (as CI
// is), the front end is run as the user nobody, for whom the folders are not writable either.
TEST(RunFolder, AFolderWithoutPermissionIsNamedWithTheReason) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const fs::path locked = tmp.path() / "locked";
    fs::create_directory(locked);
    std::string as;
    std::string program = PILECAP_FRONTEND;
    if (::geteuid() == 0) {
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        int rc = -1;
        test::command_output(as + "true 2>&1", rc);
        if (rc != 0) GTEST_SKIP() << "run as root, and setpriv cannot run a command as nobody";
        fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        // The build tree may lie below a folder that others may not search (a clone into a
        // folder of mktemp -d, mode 0700): nobody runs a copy of the program and its library.
        const fs::path bin = tmp.path() / "bin";
        fs::create_directory(bin);
        fs::copy_file(PILECAP_FRONTEND, bin / "pilecap");
        fs::copy_file(PILECAP_SHARED_LIBRARY, bin / "libpilecap.so.1");
        as += "env LD_LIBRARY_PATH=" + bin.string() + " ";
        program = (bin / "pilecap").string();
        const std::string version = test::command_output(as + program + " --version 2>&1", rc);
        if (rc != 0)
            GTEST_SKIP() << "run as root, and the user nobody cannot run a copy of the front end: "
                         << version;
    }
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    int rc = -1;
    const std::string said = test::command_output(
        as + program + " " + deck.string() + " --out " + (locked / "run").string() + " 2>&1", rc);
    fs::permissions(locked, fs::perms::owner_all);
    const std::string denied = " (" + std::generic_category().message(EACCES) + ")\n";
    EXPECT_EQ(rc, 2) << said;
    EXPECT_EQ(said, "pilecap: cannot create the folder " + (locked / "run").string() + denied);
    EXPECT_EQ(test::files_in(locked), std::set<std::string>{});

    // The folder of an earlier run, made by the test's own user.
    const fs::path earlier = tmp.path() / "deck.run";
    const std::string first =
        test::command_output(std::string(PILECAP_FRONTEND) + " " + deck.string(), rc);
    ASSERT_EQ(rc, 0) << first;
    const std::set<std::string> outputs = test::files_in(earlier);
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(earlier, readable);
    const std::string again =
        test::command_output(as + program + " " + deck.string() + " 2>&1", rc);
    fs::permissions(earlier, fs::perms::owner_all);
    EXPECT_EQ(rc, 2) << again;
    EXPECT_TRUE(again.starts_with("pilecap: cannot remove " + earlier.string() + "/deck."))
        << again;
    EXPECT_TRUE(again.ends_with(", an output of the run before" + denied)) << again;
    EXPECT_EQ(test::files_in(earlier), outputs);
}

// The library reads each record of the names file to its line end and drops the blanks at its
// end: an input whose name ends in a blank or holds a line end or another control character
// would be another file. Such a name is refused with 2 before any folder is made, and the file
// that the names file would have named is not analysed.
TEST(RunFolder, AnInputNameThatTheNamesFileCannotHoldIsRefused) {
    test::TempDir tmp;
    const std::string example = test::read_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat");
    test::write_file(tmp.path() / "deck.dat", example);
    test::write_file(tmp.path() / "deck", example);
    const struct {
        const char* what;
        std::string name;
        std::string why;
    } cases[] = {
        {"a trailing blank", "deck.dat ", "ends in a blank"},
        {"a line end", "deck\n.dat", "holds a line end or another control character"},
        {"a carriage return", "deck.dat\r", "holds a line end or another control character"},
        {"a tab", "deck\t.dat", "holds a line end or another control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path input = tmp.path() / c.name;
        test::write_file(input, example);
        const fs::path out = tmp.path() / "out";
        const fs::path err = tmp.path() / "err";
        int rc = 0;
        {
            test::Background run(input, out, err);
            rc = run.wait();
        }
        std::string shown = input.string();
        for (char& ch : shown)
            if (ch == '\n' || ch == '\r' || ch == '\t') ch = '?';
        EXPECT_EQ(rc, 2);
        EXPECT_EQ(test::read_file(err), "pilecap: the input path \"" + shown + "\" " + c.why +
                                            ", which the names file cannot hold; rename the "
                                            "input or its folder\n");
        fs::remove(input);
        fs::remove(err);
        EXPECT_EQ(test::files_in(tmp.path()), (std::set<std::string>{"deck", "deck.dat"}));
    }
}

} // namespace
} // namespace pc
