#pragma once
// Reading the input data file (channel 15), shared by every section of the reader. The file is
// read once, in order: header lines and whole-line texts by lines, every other record in free
// format (one record starts on a new line, spans lines as needed and ignores the rest of its
// last line). Every input error writes the same warning block (file, the line of the value at
// fault and, for a record over several lines, the line where its record began, section, item,
// what was expected) and sets the status word:
//   37 the file ends early or a value has the wrong type,
//   38 a count exceeds the capacity of its table,
//   39 a value is inconsistent or out of range.
// After the first error every read fails at once, so a section can stop at its next check.
//
// What the file gives and the run reads and does not use is noted on the runtime log
// (input_note): a record whose last line holds more values than it reads, the lines of values
// after the last section, and the values that the sections read and the analysis drops.

#include <climits>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/channels.hpp"
#include "common/fstring.hpp"

namespace pc {

// The input step. READIN sets the status to 37, 38 or 39 on an input error (after a warning
// naming file, line, section and item) and to 40 when the curve file cannot be opened. CONVIN
// converts the input tables to the internal units in place.
void READIN(int& status);
void CONVIN();
// Report heading pieces and labels, filled by the input step.
void DATTIM();
void UNITLB(int code, int kips);
void COLLAB(int model);

class InputReader;
struct SoilLayerBlk;

// Where a value stands in the file: its own line and the line where the record that holds it
// began (the same line for a record on one line). A warning about the value names both, the
// second only when it is an earlier line (input_warning_lines).
struct InputPlace {
    int line = 0;
    int record = 0;
};

// One free-format record: values are taken in order with (); finish() reports the first value
// that could not be read. Values read before a failure keep what was read.
class InputRecord {
  public:
    InputRecord(InputReader& reader, std::string what);
    InputRecord(const InputRecord&) = delete;
    InputRecord& operator=(const InputRecord&) = delete;

    InputRecord& operator()(int& v);
    InputRecord& operator()(double& v);
    InputRecord& operator()(std::string& v);
    template <int N> InputRecord& operator()(FString<N>& v) {
        if (active_) {
            in_(v);
            note(&v);
        }
        return *this;
    }
    // A value that the file holds and the analysis does not use: it must be there and be of
    // its type.
    InputRecord& skip_int();
    InputRecord& skip_real();
    // True when every value was read; otherwise the warning is written and the status set. A
    // last line that holds values beyond the record's is noted (text that does not begin with a
    // number is a remark).
    bool finish();

  private:
    // A real into v, whose place is kept under place.
    InputRecord& real(double& v, const void* place);
    // Keeps the place of a value just read (v: its variable; nullptr for a value the analysis
    // does not use, which only counts for the line where the record began).
    void note(const void* v);
    // Notes the values that the record's last line holds beyond the record.
    void note_values_left() const;

    InputReader& reader_;
    std::string what_;
    ListIn in_;
    bool active_;
    // A real that is finite as written but not in the internal units: its value, item and line.
    std::string overflow_;
    int overflow_item_ = 0;
    int overflow_line_ = 0;
};

class InputReader {
  public:
    // The status word of the run; the reader only ever sets it to an error code. Reading starts
    // with the title lines, before the first section.
    explicit InputReader(int& status);

    bool ok() const { return status_ == 0; }

    // Opens a section: reads its header line (never interpreted) and logs it as
    // 5X 'READING ' A80. name names the section in warnings, e.g. "3, LOAD CASES".
    bool section(std::string_view name);
    // One whole line into an 80-character text (shorter lines padded, the rest ignored).
    bool text_line(std::string_view what, FString<80>& text);
    // Starts a free-format record; what names it in warnings.
    InputRecord record(std::string what) { return InputRecord(*this, std::move(what)); }
    // A record of one integer n, the number of entries of a table that holds at most capacity.
    bool count(std::string_view what, int& n, int capacity);
    // A count already read, checked against 0..capacity (38 above it, 39 below 0). place: the
    // variable whose place the warning names, for a count that is a total of values read; n's
    // own when not given.
    bool
    check_count(std::string_view what, const int& n, int capacity, const void* place = nullptr);
    // A count that must also be at least lo (38 above capacity, 39 below lo).
    bool check_range(std::string_view what, const int& n, int lo, int capacity);
    // An integer code that must be one of the allowed values (39 otherwise). The warning names
    // the value found and the values allowed, followed by note (their meanings) when given.
    bool check_code(std::string_view what,
                    const int& v,
                    std::initializer_list<int> allowed,
                    std::string_view note = {});
    // A flag that is 0 or 1 (39 otherwise).
    bool check_flag(std::string_view what, const int& v, std::string_view note = {});
    // An integer code within lo..hi, hi = INT_MAX for "lo or more" (39 otherwise).
    bool check_code_range(
        std::string_view what, const int& v, int lo, int hi = INT_MAX, std::string_view note = {});
    // A value of a list that must not go below the one before it (39 otherwise): the warning
    // quotes it as "what = v" and says problem, then the value before.
    bool check_not_below(std::string_view what,
                         std::string_view problem,
                         const double& v,
                         double before);
    // A value that is read but not consistent with the rest (39). value is the variable a
    // record read it into, in this section or an earlier one: the warning names its place.
    bool inconsistent(std::string_view what, std::string_view problem, const void* value);
    // The same for a value of the given section (the cross-reference pass after the whole file).
    bool inconsistent_at(const void* value,
                         std::string_view section,
                         std::string_view what,
                         std::string_view problem);
    // A note on the runtime log: the value of the file at line is read and not used (item names
    // it, why says why). Nothing when an error has ended the reading.
    void note(int line, std::string_view item, std::string_view why) const;
    // After the last section: the lines of values that follow it, which nothing reads, noted at
    // the first of them.
    void note_lines_after_last_section();
    // A count read earlier beyond the capacity of the table that uses it (38).
    bool capacity_at(const void* value,
                     std::string_view section,
                     std::string_view what,
                     std::string_view problem);

    // The section now read.
    const std::string& section_name() const { return section_; }
    // The place of the value that a record of this run read last into the variable at v: a
    // table entry, or a local variable of the record just read (a local's place is forgotten
    // by nothing, so only the record that read it may ask). The line of the last value read
    // when no record read into v.
    InputPlace place_of(const void* v) const;
    int line_of(const void* v) const { return place_of(v).line; }
    // A table entry that the reader fills as a copy of another takes that one's place.
    void same_place(const void* copy, const void* from);

  private:
    friend class InputRecord;
    // Writes the warning block (naming the value's line and, when earlier, its record's) and
    // sets the status; always false. more: a line that follows, when not empty.
    bool fail(int code,
              InputPlace at,
              std::string_view item,
              std::string_view problem,
              std::string_view more = {});
    // What a failed read whose record began on its own line says of the record that may have
    // caused it: the last record of the section that took its values from more than one line.
    // Empty when there is none.
    std::string span_hint() const;
    // The place of a value just read on the given line, in the record now read.
    void note_value(const void* v, int line);

    int& status_;
    std::string section_;
    // The file line of the last value or line read.
    int line_ = 0;
    // The line of the first value of the record now read; 0 before its first value.
    int record_first_ = 0;
    // The place of every variable read so far, by address.
    std::unordered_map<const void*, InputPlace> places_;
    // The last record read over more than one line: its name, its first and last line and
    // its section.
    struct Span {
        std::string what;
        int first = 0;
        int last = 0;
        std::string section;
    };
    Span span_;
};

// The report heading and the date block, written before the first line is read.
void write_report_heading();

// Sections 7 to 22 of the input data file (piles, properties, sections, soil, curves, factors
// and export), read after the sets of soil movement. Sections 7 to 12 and 13 to 22.
void read_piles_and_soil(InputReader& in);
void read_piles_sections_soil(InputReader& in);
void read_curves_factors_export(InputReader& in);
// After the last section: every reference from one table into another names an entry that
// exists and that the later steps can use (status 39 otherwise).
void check_references(InputReader& in);
// Their conversion to the internal units, the last steps of CONVIN (the pile count included).
void convert_piles_and_soil();
// The soil layers' part of it, on the layers f: depths, unit weights and the stresses.
void convert_soil_layers(SoilLayerBlk& f);
// After the cross-reference pass: the tip of every driven pile that a place of the run reads
// (the generated load-settlement and torque-rotation curves, the axial load along the piles, the
// curve export) has the e50 and strength that its tip curve takes (status 39 otherwise, naming
// the layer, the value, the pile and the place).
bool check_tip_values(InputReader& in);

// The number of piles that the pile table of the model holds (plane rows or space piles).
int input_pile_count();

// A number as the warnings quote it: an integer in full, a real by the shortest text that reads
// back as it (shortest_real).
std::string input_num(int n);
std::string input_num(double x);
// The levels, incremental factors and target data of load case c, as read (38 or 39).
bool check_case_points(InputReader& in, int c);

// Sections 1 to 6: control record, pile cap, load cases, load combinations and the sets of
// distributed load and of soil movement. read_control leaves the curve file and the labels to
// the caller, which sets them up right after the control record.
void read_control(InputReader& in);
void read_cap_and_loads(InputReader& in);

// An estimation toward target displacements (IANOPT >= 11) gives its n load levels followed by
// 12 target values; the entries n + k of its level list, k from 1:
inline constexpr int kTargetValues = 12;
inline constexpr int kTargetKind = 1;   // 1 target deflection, 0 total applied load
inline constexpr int kTargetDof = 2;    // controlled degree of freedom, 1..6
inline constexpr int kTargetFirst = 3;  // target displacements X, Y, Z, RX, RY, RZ: 3..8
inline constexpr int kTargetTol = 9;    // tolerance of the search, percent
inline constexpr int kTargetIter = 10;  // iteration limit of the search
inline constexpr int kTargetAxial = 11; // 1: axial loads in the piles in the equivalent stiffness
inline constexpr int kTargetScaleDof = 12; // not 0: only the controlled component is scaled
// A real-valued entry used as an integer: truncated toward zero (held within the int range).
int truncated(double v);

} // namespace pc
