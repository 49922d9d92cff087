#pragma once
// The run's files by channel number. A channel holds one open record (the "pending record"):
// line-building writes append to it, end_record ends it, and a fixed-layout write continues it
// and ends its last record at the end of the layout (a layout with n slashes writes n+1
// records). Free-format writes begin with one blank. Channel 28 can be opened in record form,
// where each record is framed by its byte length as a 4-byte little-endian integer before and
// after it.
//
// Writes to a channel that is not open are dropped (a report that failed to open must not
// crash the run). Each channel has its own lock; writes from worker threads take it for each
// call, and a ChannelLock held around several calls keeps a block of lines together.
//
// Every write, flush, truncation and close of a file is checked: the first that fails (a full
// disk) is recorded for the run, and the channel drops its later writes until it is opened
// again (see write_failed). Each record that receives a value that is not finite, as a text
// that the formatter marked (a fixed-layout or free-format write, a line-building field, an
// FText) or as a record-form real, is recorded too (see nonfinite_records); a plain text is
// never taken for one, whatever it reads.
//
// Inside a parallel loop over the piles, a PileCapture in the loop body collects every write of
// that pile, and flush_pile_captures() after the loop writes them in pile order, so that the
// files do not depend on the thread schedule (see PileCapture).
//
// The files are written and read through their descriptors and a buffer of the channel's own
// (a quarter megabyte, made at its first open and kept), never through a stream of the C
// library: the process's end, an exit() while a run writes included, flushes none of the
// channel's bytes, so that each file then holds a prefix of what the run writes (each write of
// the buffer appends the next bytes in order), and the end waits on no lock of the run. The files
// are opened close-on-exec: a program that the process executes inherits none. A child made by
// fork closes its copies of the channels' descriptors and no other (common/descriptors.hpp),
// never writes the bytes its copy of a buffer holds (they are the parent's to write) and finds
// every channel closed, free to open its own. The channel table and its buffers are never
// destroyed.

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fstring.hpp"

namespace pc {

inline constexpr int kMaxChannel = 99;

enum class OpenMode {
    Output,          // created or emptied; may be rewound and read back
    OutputUnchecked, // the same, but a write that fails is not recorded (the progress file)
    Input,           // must exist; read only, never truncated
    InputCreate,     // read only, never truncated; created empty when missing (stop-request file)
};
enum class ChannelForm { Text, Record };

// Opens unit on path; a channel already open is closed first. False when the file cannot be
// opened (the channel is then not open). Memory that fails for the channel's buffer or names
// throws std::bad_alloc before the file is opened, made or emptied: the run ends as out of
// memory, not as a file that cannot be opened.
bool open_channel(int unit,
                  std::string_view path,
                  OpenMode mode,
                  ChannelForm form = ChannelForm::Text);
// Opens unit on an in-memory file (tests), optionally holding initial content to read. It reads
// and writes as a file opened for output does: a read takes at the position of the last read or
// write (after a write, its end), and a write after a read or a rewind replaces what follows.
void open_memory(int unit, std::string_view initial = {});
// Everything written to a memory channel so far (the open record not included); it stays
// readable after the channel is closed, until the unit is opened again.
std::string memory_contents(int unit);
// Drops the content kept by closed memory channels.
void forget_memory_channels();
// Ends an open record, then closes; nothing happens when the channel is not open.
void close_channel(int unit);
void close_all_channels();
bool channel_open(int unit);
std::string channel_path(int unit);
ChannelForm channel_form(int unit);
// Ends an open record and positions at the start for reading or rewriting.
void rewind_channel(int unit);
// Pushes what has been written to the file, so that another process sees it at once.
void flush_channel(int unit);

// Holds a channel's lock across several writes (a warning block written from a worker thread).
class ChannelLock {
  public:
    explicit ChannelLock(int unit);
    ~ChannelLock();
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

  private:
    std::recursive_mutex* m_;
};

// Collects every channel write made by this thread while it lives (text, fixed-layout,
// free-format and record-form writes, and flushes), keyed by the pile:
//
//     parallel_items(n, threads, ItemShare::Blocks, [](int p) {
//         PileCapture cap(p);
//         ...                      // any writes, ChannelLock included
//     });
//     flush_pile_captures();       // on the main thread, after the loop
//
// flush_pile_captures() replays the collected writes by ascending pile (the captures of one pile
// in the order they ended), exactly as a serial loop would have made them: a record a pile
// leaves open continues into the next pile's output, and a channel's own open record from
// before the loop is continued. Whether a write reaches a file (the channel open, writable) is
// decided when it is replayed, and so are its failure and the record that a value that is not
// finite lands in. Reads, opens, closes and rewinds are not captured.
// - Flush after every loop, also when a pile has set a status (its warning says why): the
//   captures of two loops flushed together would be merged by pile.
// - Cost: a capture that receives no write allocates nothing and takes no lock; one that does
//   reserves its place among the ended captures at its first write (so that its end allocates
//   nothing) and starts its log in a buffer kept from a flushed capture when there is one. Inside a
//   capture a ChannelLock takes no lock (nothing reaches the channel until the flush).
// - Nesting: a capture made while another is open on the same thread joins it (its writes go
//   to the enclosing capture, in the order made; its pile is ignored), and flush_pile_captures()
//   does nothing there: the outer flush writes everything. A worker of a nested parallel region
//   has no enclosing capture, so nested parallel regions must not use captures.
// - The main thread and serial code are no different: a capture outside any parallel region
//   also holds its writes until the next flush. close_all_channels() flushes first, so writes
//   held by a capture never flushed still reach their files before they close.
class PileCapture {
  public:
    explicit PileCapture(int pile);
    ~PileCapture();
    PileCapture(const PileCapture&) = delete;
    PileCapture& operator=(const PileCapture&) = delete;

  private:
    friend struct CaptureWriter;
    int pile_;
    bool joined_;         // made inside another capture of this thread
    unsigned made_in_;    // the process that made it, counted by the forks that made the process
    bool placed_ = false; // holds a place in the list of ended captures (from its first write)
    std::string log_;
};
// Writes every capture that has ended, by ascending pile, then forgets them. Call on the main
// thread after the loop; does nothing inside a capture.
void flush_pile_captures();
// The same for the captures of piles first_pile .. last_pile alone, the others kept for a
// later flush: a loop may write the piles that have ended while later ones still run, and two
// threads may write the captures of piles that reach different channels at once. The caller
// makes sure that those piles have ended, that the captures of earlier piles on the same
// channels are written, that no two flushes reaching one channel run at once, and that a full
// flush follows the loop. Callable from any thread outside a capture.
void flush_pile_captures(int first_pile, int last_pile);

// ---- text writes
// Appends text to the open record without ending it.
void append_text(int unit, std::string_view text);
// The same for a text of the formatter, whose mark goes to the record.
void append_text(int unit, const FText& text);
// Ends the open record (an empty record when nothing is open).
void end_record(int unit);
// Appends text and ends the record.
void write_record(int unit, std::string_view text);
void write_record(int unit, const FText& text);
// Fixed-layout write.
void write_fmt(int unit, const Format& layout, std::span<const FItem> items);
inline void write_fmt(int unit, const Format& layout, std::initializer_list<FItem> items) {
    write_fmt(unit, layout, std::span<const FItem>(items.begin(), items.size()));
}
// Fixed-layout write with a layout parsed for this call (rare writes).
void write_fmt(int unit, std::string_view layout, std::initializer_list<FItem> items);
// Free-format write of one record.
void write_list(int unit, std::initializer_list<FItem> items);

// ---- record-form writes (channel 28)
class BinRecord {
  public:
    BinRecord& i32(std::int32_t v);
    BinRecord& f64(double v);
    BinRecord& text(std::string_view t); // raw characters, no framing of their own
    const std::string& bytes() const { return b_; }

    // Whether a real that is not finite was added.
    bool nonfinite() const { return nonfinite_; }

  private:
    std::string b_;
    bool nonfinite_ = false;
};
void write_binary(int unit, const BinRecord& rec);
// One record of 64-bit reals, little-endian, framed like the records above (the slab's
// stress-matrix records); builds no copy of the values on little-endian hosts.
void write_binary(int unit, std::span<const double> values);

// One record of raw bytes, framed like the records above; the caller keeps its buffer between
// records (the frontal solver's equations).
void write_binary_bytes(int unit, std::string_view payload);
// Reads the record-form record at the current position into payload (its framing removed).
// False at the end of the file, on a broken frame or when the channel is not open.
bool read_binary(int unit, std::string& payload);
// Steps back over the record-form record before the current position (the end of the file
// right after a write). False at the start of the file or on a broken frame. A write after it
// replaces that record and everything after it, as in a sequential file.
bool backspace_channel(int unit);

// ---- reads
// Reads one record (line) without its line end; a trailing CR is dropped. False at the end of
// the file, on a read error or when the channel is not open.
bool read_line(int unit, std::string& line);
// Number of records read from the channel since it was opened or rewound.
int lines_read(int unit);
// The records that the channel's file holds once its open record ends: those written to it, and
// those kept by a rewind before a write; 0 when the channel is not open. A reader of a file that
// the run wrote compares it with the records it reads back.
int records_written(int unit);

// Free-format (list-directed) read of one record: it starts on a new line, takes as many lines
// as its items need (blank lines are skipped) and ignores the rest of its last line. Values are
// separated by blanks or commas; a text item is one word or a quoted string. An integer item
// must be an integer; a real item accepts integers and the exponent letters E and D. After the
// first failure the remaining items are not read and keep their values. A value is taken from
// the line where it stands: the reader holds no copy of it beyond the one its item receives.
class ListIn {
  public:
    // Range: a real item whose text is a number beyond the range of a double.
    enum class Result { Ok, End, Bad, Range };
    // The texts that the reader keeps for messages hold at most this many characters of the
    // file, followed by "..." when the text is longer.
    static constexpr std::size_t kQuotedChars = 80;
    explicit ListIn(int unit);
    ListIn& operator()(int& v);
    ListIn& operator()(double& v);
    ListIn& operator()(std::string& v);
    template <int N> ListIn& operator()(FString<N>& v) {
        std::string_view t;
        if (next_text(t)) v = t;
        return *this;
    }
    bool ok() const { return result_ == Result::Ok; }
    Result result() const { return result_; }
    // Item (1-based, counted over the whole record) and file line of the failure or of the
    // last item read; the offending text for Bad or Range (cut as above) and its full length.
    int item() const { return item_; }
    int line() const { return line_; }
    const std::string& token() const { return bad_; }
    std::size_t token_length() const { return bad_length_; }
    // The text of the last real item read, as the file gives it (cut as above).
    const std::string& real_text() const { return last_; }
    // Names the expected kind of the failed item: "an integer", "a real number", "a text".
    const char* expected() const { return expected_; }
    // What the record leaves of the last line it took a value from: the text after its last
    // value and the separator after that value (empty when the line is used up).
    std::string_view rest() const {
        return have_line_ && pos_ < cur_.size() ? std::string_view(cur_).substr(pos_)
                                                : std::string_view();
    }
    // The whole of that line (empty before the first value).
    std::string_view last_line() const { return have_line_ ? cur_ : std::string_view(); }

  private:
    bool next_token(std::string_view& tok, bool& quoted);
    bool next_text(std::string_view& t);
    void refuse(Result r, std::string_view text);
    int unit_;
    Result result_ = Result::Ok;
    int item_ = 0;
    int line_ = 0;
    std::string cur_;
    std::size_t pos_ = 0;
    bool have_line_ = false;
    bool sep_comma_ = false; // the last value's separating comma was taken
    std::string quoted_;     // a quoted text with doubled quotes, each pair made one
    std::string bad_;
    std::size_t bad_length_ = 0;
    std::string last_;
    const char* expected_ = "";
};

// The values that a text of a free-format file begins with: its fields as the free-format read
// separates them (blanks, tabs, commas) up to the first that is not a number, where a remark
// begins. None for a text that does not begin with a number.
std::vector<std::string_view> leading_numbers(std::string_view text);

// The first ListIn::kQuotedChars characters of a text, followed by "..." when it is longer.
std::string cut_text(std::string_view text);

// ---- what went wrong with the files of a run
// Kept from forget_run_file_record() (the start of a run) on, whatever channel and thread.
struct WriteFailure {
    int unit = 0;
    std::string path;
    std::string reason; // the system's text for the error, in capitals
};
// Whether a write, flush, truncation or close of a file has failed.
bool write_failed();
// The first failure.
WriteFailure first_write_failure();
// Whether a file of the channel failed (the channel may have been opened again since).
bool channel_write_failed(int unit);
// The first record of each file that received a value that is not finite, in the order they
// were reached: record is the number of the record (line) in the file, from 1. Inside a
// capture the record is the one the write lands in at the flush.
struct NonFiniteRecord {
    int unit = 0;
    std::string path;
    int record = 0;
    ChannelForm form = ChannelForm::Text;
};
std::vector<NonFiniteRecord> nonfinite_records();
// Forgets the failures and the records of non-finite values.
void forget_run_file_record();

// Writes text to the process's standard error at once (a warning whose log cannot take it).
void write_standard_error(std::string_view text);
// Gives the channel's open record room for `bytes` characters, kept while the process lives:
// records that fit are then written without allocating (the records that end a run).
void reserve_record(int unit, std::size_t bytes);

// Parsing of single free-format values (shared with other readers of text values).
bool parse_int(std::string_view s, int& v);
bool parse_real(std::string_view s, double& v);
// The same, telling a malformed text from a number beyond the range of a double.
enum class RealText { Ok, Bad, Range };
RealText parse_real_checked(std::string_view s, double& v);

} // namespace pc
