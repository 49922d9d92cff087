#pragma once
// Test fixtures: every test starts from reset blocks and closed channels, in a private
// temporary folder that also serves as the working directory of a run.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace pc::test {

// Whether the programs are built with the thread sanitizer, or with the address sanitizer,
// whose runtime does not live under an address-space limit (gcc names them, clang has features).
#if defined(__has_feature)
#define PC_TEST_HAS_FEATURE(f) __has_feature(f)
#else
#define PC_TEST_HAS_FEATURE(f) 0
#endif
#if defined(__SANITIZE_THREAD__) || PC_TEST_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#if defined(__SANITIZE_ADDRESS__) || PC_TEST_HAS_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#undef PC_TEST_HAS_FEATURE

// A fresh temporary folder, made the working directory for the test's lifetime.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::filesystem::path prev_;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);
std::vector<std::string> lines_of(const std::string& text);
// Whether a line of a report is one that another run of the deck writes with other times (its
// date, its timing).
bool timed_line(std::string_view line);
// The regular files of a folder and their content, but those named in `besides`, the lines of
// the date and the timing of the run left out (two runs of one deck differ in nothing else).
std::map<std::string, std::string> reports_in(const std::filesystem::path& dir,
                                              const std::set<std::string>& besides = {});
// Empty when `part` holds what `whole`, a file of a complete run, holds up to some byte, the
// lines of the date and timing excepted; else where it departs from it.
std::string departure(const std::string& part, const std::string& whole);
// The names of the entries of a folder.
std::set<std::string> files_in(const std::filesystem::path& dir);
// The entries of a folder that a run which did not complete leaves behind against its promise:
// empty files, scratch files (".tmp") and anything that is not a plain file; none when there
// is no folder.
std::set<std::string> empty_or_scratch_files(const std::filesystem::path& dir);
// The lines as one text, each ended by a newline.
std::string text_of(const std::vector<std::string>& lines);
// The lines as one text, the field-th value of line n (both 1-based) replaced by value.
std::string
text_with_field(const std::vector<std::string>& lines, int n, int field, long long value);
// The integers at the ends of the range of an int field whose values run from low to high: the
// least int and the one above it, -1, 0, the greatest int, and the values just past low and high
// where the int holds them.
std::vector<long long> ends_of_range(long long low, long long high);

// What a shell command writes to its standard output; exit_code its exit status (-1 when it did
// not exit).
std::string command_output(const std::string& cmd, int& exit_code);
// As command_output, with the shell given its three standard streams alone: a descriptor that the
// test runner leaves open would otherwise take one of the command's open files.
std::string command_output_alone(const std::string& cmd, int& exit_code);

// Replaces each whole line `from` of a deck (a line between two line ends) by `to`, in order;
// returns the first line the deck does not hold, empty when it holds them all.
std::string replace_lines(std::string& deck,
                          const std::vector<std::pair<std::string, std::string>>& edits);
// The 1-based number of the first whole line of text equal to line; 0 when there is none.
int line_number(const std::string& text, const std::string& line);

// The test data of a case: tests/data/<case>/ holds its deck, input.dat, and for each report
// compared <report>.golden.
std::filesystem::path data_case(const std::string& name);
// The deck of a case.
std::string data_deck(const std::string& name);
// The cases, in name order, whose folder holds a deck and the given file (a report's golden).
std::vector<std::string> data_cases_with(const std::string& file);

// The names of a run's files in a folder: the input by the given name, the others "run" and the
// extension of the run-file table.
std::vector<std::string> default_run_names(const std::string& input = "input.dat");
// Writes Names.dat with the 28 records.
void write_names_file(const std::vector<std::string>& names,
                      const std::string& version = "TEST 1.0");

// Checks the first "**** WARNING ****" block of a log: it names the file, the line, the section
// and the item of an input error.
void expect_input_warning(const std::vector<std::string>& log,
                          const std::string& file,
                          int line,
                          const std::string& section,
                          const std::string& item);

// A disk that fills, in place of the file layer's writes (file_hooks().write) until
// reset_all_hooks(): file writes take bytes of its space, and from the first write that does not
// fit every write fails as on a full disk. The space may be changed from any thread, during a run.
class FillingDisk {
  public:
    static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
    explicit FillingDisk(std::size_t space = kUnlimited);
    void set_space(std::size_t bytes) { space_->store(bytes); }

  private:
    std::shared_ptr<std::atomic<std::size_t>> space_;
};

// The end of the run's hold keeps its scratch files, until reset_all_hooks(): a test compares
// them after the run.
void keep_scratch_files();

// Fixture: blocks reset, every table of replaceable calls reset, all channels closed and their
// record of failed writes and non-finite values cleared, platform services fixed (clock at 0 s
// advancing by one millisecond a reading, date 2026-12-15 09:30:05, 8 processors), a temporary
// working folder.
class RunFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir() const { return tmp_->path(); }
    std::string file(const std::string& name) const { return read_file(dir() / name); }

  private:
    std::unique_ptr<TempDir> tmp_;
};

// A deck of a data case with whole lines replaced (replace_lines, in order), and what the reader
// says of it: accepted (section nullptr), or refused with status 39 by a warning that names the
// line (after the edits) equal to warn_at, the section and the item, and, when problem is not
// empty, says it on the line that follows the item. The value's record began on the line equal to
// begins_at, an earlier one, which the warning names after the problem ("THIS RECORD BEGINS AT
// LINE n"); with begins_at empty the record began on the value's line and the warning says
// nothing of it.
struct EditedDeck {
    const char* what;
    const char* deck;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* section;
    std::string item;
    std::string warn_at;
    std::string problem = {};
    std::string begins_at = {};
};

// Fixture of the reader tests: a deck written as the run's input file and read.
class ReadInFixture : public RunFixture {
  protected:
    // Opens the run files on a deck and reads it; the channels stay open.
    int read(const std::string& deck);
    // The same from reset blocks and closed channels, on the deck of a data case with whole
    // lines replaced (replace_lines), left in deck; a line the deck does not hold fails the test.
    int read_edited(const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& edits,
                    std::string& deck);
    // The runtime log so far.
    std::vector<std::string> log();
    // Reads each deck and checks what the reader says of it.
    void expect_verdicts(const std::vector<EditedDeck>& decks);
};

} // namespace pc::test
