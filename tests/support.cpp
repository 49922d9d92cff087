#include "tests/support.hpp"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/platform.hpp"
#include "run/run.hpp"

namespace pc::test {

TempDir::TempDir() {
    prev_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "pilecap-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(prev_, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string text_of(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines)
        t += l + "\n";
    return t;
}

std::vector<std::string> default_run_names(const std::string& input) {
    const char* ext[] = {nullptr, "echo", "res",  "sum",  "plot", "log",  "stat", "comp",
                         "prog",  "axrp", "flex", "kpnt", "scr",  "stop", "pstf", "eqk",
                         "warn",  "iter", "axls", "crv",  "trac", "case", "mphi", "lsdp"};
    std::vector<std::string> names;
    for (const char* e : ext)
        names.push_back(e ? std::string("run.") + e : input);
    return names;
}

void write_names_file(const std::vector<std::string>& names, const std::string& version) {
    write_file("Names.dat", version + "\nbanner two\nbanner three\nfour\n" + text_of(names));
}

void expect_input_warning(const std::vector<std::string>& log,
                          const std::string& file,
                          int line,
                          const std::string& section,
                          const std::string& item) {
    std::size_t w = 0;
    while (w < log.size() && log[w].find("**** WARNING ****") == std::string::npos)
        ++w;
    ASSERT_LT(w + 4, log.size()) << "no complete warning block";
    EXPECT_EQ(log[w + 1], "     FILE    : " + file);
    EXPECT_EQ(log[w + 2], "     LINE    : " + std::to_string(line));
    EXPECT_EQ(log[w + 3], "     SECTION : " + section);
    EXPECT_EQ(log[w + 4], "     ITEM    : " + item);
}

void RunFixture::SetUp() {
    close_all_channels();
    reset_blocks();
    reset_all_hooks();
    auto t = std::make_shared<double>(0.0);
    set_wall_clock_for_test([t] {
        const double now = *t;
        *t += 0.001;
        return now;
    });
    set_local_date_time_for_test([] { return LocalDateTime{2026, 12, 15, 9, 30, 5}; });
    set_processor_count_for_test(8);
    tmp_ = std::make_unique<TempDir>();
}

void RunFixture::TearDown() {
    close_all_channels();
    reset_blocks();
    reset_all_hooks();
    tmp_.reset();
    set_wall_clock_for_test({});
    set_local_date_time_for_test({});
    set_processor_count_for_test(0);
}

} // namespace pc::test
