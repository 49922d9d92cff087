// The shared library exports the entry alone; the front end runs a deck end to end.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

std::string command_output(const std::string& cmd, int& exit_code) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    exit_code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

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

TEST(FrontEnd, RunsADeckInItsOwnFolderAndExitsWithTheStatus) {
    test::TempDir tmp;
    const fs::path deck = tmp.path() / "deck.dat";
    fs::copy_file(fs::path(PILECAP_EXAMPLES) / "plane-group.dat", deck);
    const std::string before = test::read_file(deck);
    int rc = 0;
    const std::string out = command_output(std::string(PILECAP_FRONTEND) + " " + deck.string() +
                                               " 2>/dev/null",
                                           rc);
    const fs::path run = tmp.path() / "deck.run";
    EXPECT_TRUE(fs::exists(run / "Names.dat"));
    EXPECT_TRUE(fs::exists(run / "deck.log"));
    EXPECT_EQ(test::read_file(deck), before);
    EXPECT_NE(out.find("reports in " + run.string()), std::string::npos) << out;
    EXPECT_EQ(rc, std::atoi(out.substr(out.find("status ") + 7).c_str()));
    EXPECT_NE(rc, 0); // the analysis is not complete in this build
    const auto names = test::lines_of(test::read_file(run / "Names.dat"));
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names[4], deck.string());

    command_output(std::string(PILECAP_FRONTEND) + " " + (tmp.path() / "none.dat").string() +
                       " 2>/dev/null",
                   rc);
    EXPECT_EQ(rc, 2);
}

} // namespace
} // namespace pc
