/*
 * Gives the tests a private working directory, fixed clocks and clean shared state, and the
 * helpers that build decks, run reads and compare what was written. RunFixture resets the
 * program's global state around each test and holds a TempDir as current directory, so the
 * relative file names used here land inside it. ReadInFixture builds on that: it writes the names
 * file and a deck, opens the files, reads the deck and checks the log for the expected warning.
 * The text helpers count lines from 1 and treat a newline as the end of a line, which lets a line
 * found in a deck be matched with the number printed in a warning.
 */
#include "tests/support.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/file_hooks.hpp"
#include "common/platform.hpp"
#include "common/run_files.hpp"
#include "common/run_hold.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "run/run.hpp"

namespace pc::test {

// The old directory is recorded before the change so the destructor can return to it. mkdtemp
// overwrites the X's in place, which is why the template is a writable string. If it fails, the
// throw comes before the current directory has changed.
TempDir::TempDir() {
    prev_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "pilecap-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
}

// Leaves the directory before deleting it. The error_code overloads keep file system errors from
// being thrown out of a destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(prev_, ec);
    std::filesystem::remove_all(dir_, ec);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the command's standard output. exit_code becomes -1 if the shell did not exit normally,
// for example on a signal; it keeps the caller's value if popen fails.
std::string command_output(const std::string& cmd, int& exit_code) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    exit_code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Like command_output, but the child inherits no descriptor above 2, so files or locks the test
// holds open are not shared with it. exit_code stays -1 if the pipe or the spawn fails.
std::string command_output_alone(const std::string& cmd, int& exit_code) {
    std::string out;
    exit_code = -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return out;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    std::string sh = "/bin/sh", c = "-c", line = cmd;
    char* argv[] = {sh.data(), c.data(), line.data(), nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write end before reading; otherwise read would never see end of
    // file, even after the child has ended.
    close(fds[1]);
    char buf[4096];
    ssize_t n = 0;
    while (spawned && ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (!spawned) return out;
    // Waiting comes after the output is drained, so a child with more output than the pipe holds
    // cannot block forever. The loop repeats only when a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Applies the edits in order, each to the first matching whole line of the deck as edited so far.
// Returns the first line not found, with earlier edits left in place, or an empty string when all
// were applied. A match needs a newline on both sides, so the deck's very first line is never
// matched.
std::string replace_lines(std::string& deck,
                          const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        const auto at = deck.find("\n" + from + "\n");
        if (at == std::string::npos) return from;
        deck.replace(at + 1, from.size(), to);
    }
    return {};
}

int line_number(const std::string& text, const std::string& line) {
    const std::string padded = "\n" + text;
    const auto at = padded.find("\n" + line + "\n");
    if (at == std::string::npos) return 0;
    return 1 + static_cast<int>(
                   std::count(padded.begin(), padded.begin() + static_cast<long>(at), '\n'));
}

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A line with its field-th blank-separated value (1-based) replaced by value, the values joined
// by single blanks.
static std::string with_field(const std::string& line, int field, const std::string& value) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t b = line.find_first_not_of(' ', at);
        if (b == std::string::npos) break;
        // The last field has no blank after it; min turns the npos from find into the line's
        // length.
        const std::size_t e = std::min(line.find(' ', b), line.size());
        fields.push_back(line.substr(b, e - b));
        at = e;
    }
    fields.at(static_cast<std::size_t>(field - 1)) = value;
    std::string out;
    for (const auto& f : fields)
        out += (out.empty() ? "" : " ") + f;
    return out;
}

// Works on a copy; n and field both count from 1, and at() throws if either is out of range.
std::string
text_with_field(const std::vector<std::string>& lines, int n, int field, long long value) {
    auto edited = lines;
    auto& line = edited.at(static_cast<std::size_t>(n - 1));
    line = with_field(line, field, std::to_string(value));
    return text_of(edited);
}

// The guards keep low - 1 and high + 1 within int. Values can repeat: a range of 1 to 10 adds 0
// and 11, and 0 is already in the list.
std::vector<long long> ends_of_range(long long low, long long high) {
    std::vector<long long> values = {INT_MIN, INT_MIN + 1LL, -1, 0, INT_MAX};
    if (low > INT_MIN) values.push_back(low - 1);
    if (high < INT_MAX) values.push_back(high + 1);
    return values;
}

// A final newline adds no empty line, while a last line without one is kept; "a\n\nb" gives "a",
// "" and "b".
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

bool timed_line(std::string_view line) {
    return line.find("     Time:  ") != std::string_view::npos ||
           line.find("Execution Time") != std::string_view::npos ||
           line.find(" processing :") != std::string_view::npos;
}

// Maps file names to contents without the timed lines, so reports of two runs can be compared
// directly. Subdirectories are skipped, and each kept line ends in a newline whether or not the
// file's last one did.
std::map<std::string, std::string> reports_in(const std::filesystem::path& dir,
                                              const std::set<std::string>& besides) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || besides.count(name) > 0) continue;
        std::string text;
        for (const auto& l : lines_of(read_file(e.path())))
            if (!timed_line(l)) text += l + "\n";
        out[name] = text;
    }
    return out;
}

// Checks that part is a leading piece of whole and returns an empty string if so, else a
// description of the first difference. An empty part passes.
std::string departure(const std::string& part, const std::string& whole) {
    constexpr auto npos = std::string::npos;
    std::size_t p = 0;
    std::size_t w = 0;
    for (int line = 1; p < part.size(); ++line) {
        if (w >= whole.size())
            return "longer than a complete run's file, from line " + std::to_string(line);
        const std::size_t pe = part.find('\n', p); // npos: a last line cut by the end
        const std::size_t we = whole.find('\n', w);
        const std::string_view pl = std::string_view(part).substr(p, pe == npos ? npos : pe - p);
        const std::string_view wl = std::string_view(whole).substr(w, we == npos ? npos : we - w);
        const bool same = pe == npos ? wl.substr(0, pl.size()) == pl : pl == wl && we != npos;
        if (!same && !timed_line(wl))
            return "line " + std::to_string(line) + " is \"" + std::string(pl.substr(0, 80)) +
                   "\" where a complete run's has \"" + std::string(wl.substr(0, 80)) + "\"";
        if (pe == npos) break;
        p = pe + 1;
        w = we == npos ? whole.size() : we + 1;
    }
    return {};
}

std::set<std::string> files_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Anything that is not a regular file is listed too, and that test comes first so file_size is not
// asked of a directory. A directory that cannot be opened gives an empty set.
std::set<std::string> empty_or_scratch_files(const std::filesystem::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::filesystem::path& p = e.path();
        if (!e.is_regular_file() || e.file_size() == 0 || p.extension() == ".tmp")
            names.insert(p.filename().string());
    }
    return names;
}

std::string text_of(const std::vector<std::string>& lines) {
    std::string t;
    for (const auto& l : lines)
        t += l + "\n";
    return t;
}

std::filesystem::path data_case(const std::string& name) {
    return std::filesystem::path(PILECAP_TEST_DATA) / name;
}

std::string data_deck(const std::string& name) { return read_file(data_case(name) / "input.dat"); }

std::vector<std::string> data_cases_with(const std::string& file) {
    std::vector<std::string> cases;
    for (const auto& e : std::filesystem::directory_iterator(PILECAP_TEST_DATA))
        if (std::filesystem::exists(e.path() / "input.dat") &&
            std::filesystem::exists(e.path() / file))
            cases.push_back(e.path().filename().string());
    // Directory iteration has no specified order; sorting makes the case order repeatable.
    std::sort(cases.begin(), cases.end());
    return cases;
}

// Follows the order of kRunFiles; the entry with an empty extension takes the input name, the
// others "run" plus their extension.
std::vector<std::string> default_run_names(const std::string& input) {
    std::vector<std::string> names;
    for (const auto& f : kRunFiles)
        names.push_back(*f.ext == '\0' ? input : std::string("run") + f.ext);
    return names;
}

void write_names_file(const std::vector<std::string>& names, const std::string& version) {
    write_file("Names.dat", version + "\nbanner two\nbanner three\nfour\n" + text_of(names));
}

// Checks the first warning block in the log only. The ASSERT guards the indexing below it, but it
// returns from this function alone, so a caller carries on after a failure.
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

// The hook captures its own shared_ptr to the counter, so the count stays valid even if the hook
// outlives this object.
FillingDisk::FillingDisk(std::size_t space)
    : space_(std::make_shared<std::atomic<std::size_t>>(space)) {
    file_hooks().write = [space = space_](FileOut& f, std::string_view bytes) -> std::size_t {
        std::size_t left = space->load();
        while (left != kUnlimited) {
            if (left < bytes.size()) {
                // A write that does not fit writes nothing and uses up the remaining space, so
                // later non-empty writes fail too. With 100 bytes, a write of 60 leaves 40; one of
                // 50 then fails, and so does a following one of 10.
                space->store(0);
                errno = ENOSPC;
                return 0;
            }
            // On failure the exchange reloads left, so the size check is repeated against what
            // other threads have left over.
            if (space->compare_exchange_weak(left, left - bytes.size())) break;
        }
        return put_to_file(f, bytes);
    };
}

void keep_scratch_files() {
    file_hooks().remove_scratch = [](const FileLocks::Entry&) {};
}

void RunFixture::SetUp() {
    close_all_channels();
    drop_run_hold();
    forget_run_file_record();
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
    drop_run_hold();
    forget_run_file_record();
    reset_blocks();
    reset_all_hooks();
    // Deletes the directory, so it follows the closing of the channels whose files may be in it.
    tmp_.reset();
    set_wall_clock_for_test({});
    set_local_date_time_for_test({});
    set_processor_count_for_test(0);
}

// The names file and deck must exist before OPNFIL, and OPNFIL must run before READIN. The result
// is READIN's status.
int ReadInFixture::read(const std::string& deck) {
    write_names_file(default_run_names());
    write_file(dir() / "input.dat", deck);
    int status = 0;
    OPNFIL(status);
    EXPECT_EQ(status, 0);
    READIN(status);
    return status;
}

// Clears the blocks and channels first, so one test can read several decks in turn. The edited
// text is handed back through deck for looking up line numbers.
int ReadInFixture::read_edited(const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& edits,
                               std::string& deck) {
    reset_blocks();
    close_all_channels();
    deck = data_deck(name);
    EXPECT_EQ(replace_lines(deck, edits), "");
    return read(deck);
}

// Flushes the channel before reading, since recent lines may still be buffered.
std::vector<std::string> ReadInFixture::log() {
    flush_channel(kChLog);
    return lines_of(file("run.log"));
}

// A null section means the deck must be accepted; otherwise the read must end in
// kStatusInputInconsistent with the described warning.
void ReadInFixture::expect_verdicts(const std::vector<EditedDeck>& decks) {
    for (const auto& c : decks) {
        SCOPED_TRACE(c.what);
        std::string deck;
        const int status = read_edited(c.deck, c.edits, deck);
        if (c.section == nullptr) {
            EXPECT_EQ(status, 0);
            continue;
        }
        EXPECT_EQ(status, kStatusInputInconsistent);
        const auto lines = log();
        // Looked up in the edited deck, because a replacement holding newlines shifts the lines
        // after it.
        const int at = line_number(deck, c.warn_at);
        ASSERT_GT(at, 0) << "the deck has no line \"" << c.warn_at << "\"";
        expect_input_warning(lines, "input.dat", at, c.section, c.item);
        const auto w = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("**** WARNING ****") != std::string::npos;
        });
        // Needed although expect_input_warning checks bounds: its ASSERT does not stop this
        // function, and it covers only four lines after the heading, while the problem text is the
        // fifth.
        ASSERT_LT(std::distance(lines.begin(), w) + 5, static_cast<long>(lines.size()));
        if (!c.problem.empty()) {
            EXPECT_EQ(*(w + 5), "     " + c.problem);
        }
        // The line after the problem says where the record began, or is none of the block's.
        const std::string begins = "     THIS RECORD BEGINS AT LINE ";
        // The log may end with the problem line; next is then empty instead of being read past the
        // end.
        const bool after = std::distance(lines.begin(), w) + 6 < static_cast<long>(lines.size());
        const std::string next = after ? *(w + 6) : std::string();
        if (c.begins_at.empty()) {
            EXPECT_FALSE(next.starts_with(begins)) << next;
        } else {
            const int first = line_number(deck, c.begins_at);
            ASSERT_GT(first, 0) << "the deck has no line \"" << c.begins_at << "\"";
            EXPECT_LT(first, at);
            EXPECT_EQ(next, begins + std::to_string(first));
        }
    }
}

} // namespace pc::test
