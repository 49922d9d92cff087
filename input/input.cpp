// The record reads of the input data file and their error reports.
#include "input/input.hpp"

#include <algorithm>
#include <cmath>

#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "common/units.hpp"

namespace pc {
namespace {

const Format kReadingLine("(5X,'READING ',A80)");

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::string count_text(int n) { return fmt_i(n, 0); }

// The end of the file met where more was expected: the warning names the last line the file
// holds (lines_read), or says that it holds none.
std::string end_of_file(int lines) {
    return lines > 0 ? "THE FILE ENDS AT THIS LINE, BEFORE THIS VALUE" : "THE FILE IS EMPTY";
}

} // namespace

InputRecord::InputRecord(InputReader& reader, std::string what)
    : reader_(reader), what_(std::move(what)), in_(kChInput), active_(reader.ok()) {
    reader_.record_first_ = 0;
}

void InputRecord::note(const void* v) {
    if (in_.ok()) reader_.note_value(v, in_.line());
}

InputRecord& InputRecord::operator()(int& v) {
    if (active_) {
        in_(v);
        note(&v);
    }
    return *this;
}

// Every real must stay finite in the internal units too: the largest factor of the conversion
// is that of feet to inches, in every unit system but SI.
InputRecord& InputRecord::operator()(double& v) { return real(v, &v); }

InputRecord& InputRecord::real(double& v, const void* place) {
    if (!active_) return *this;
    in_(v);
    note(place);
    if (in_.ok() && !std::isfinite(FROMFT(v))) {
        overflow_ = in_.real_text();
        overflow_item_ = in_.item();
        overflow_line_ = in_.line();
        active_ = false;
    }
    return *this;
}

InputRecord& InputRecord::operator()(std::string& v) {
    if (active_) {
        in_(v);
        note(&v);
    }
    return *this;
}

// The values that the analysis does not use are read and checked as the others, and keep no
// place.
InputRecord& InputRecord::skip_int() {
    if (active_) {
        int unused = 0;
        in_(unused);
        note(nullptr);
    }
    return *this;
}

InputRecord& InputRecord::skip_real() {
    double unused = 0.0;
    return real(unused, nullptr);
}

// Values that the record leaves on its last line are read by nothing: a decimal comma or a
// thousands separator makes two values of one number, and the record then stops short of the
// values it was meant to take.
void InputRecord::note_values_left() const {
    const auto left = leading_numbers(in_.rest());
    if (left.empty()) return;
    const auto n = static_cast<int>(left.size());
    std::string values;
    for (const auto v : left) {
        if (!values.empty()) values += ' ';
        values += v;
    }
    std::string why = "THE RECORD READS " + count_text(in_.item()) + " VALUES AND ITS LAST LINE " +
                      "HOLDS " + count_text(n) + " MORE, " + cut_text(values) +
                      (n == 1 ? ", THAT IS NOT READ" : ", THAT ARE NOT READ");
    if (in_.last_line().find(',') != std::string_view::npos)
        why += " (A COMMA SEPARATES TWO VALUES AS A BLANK DOES: A NUMBER IS WRITTEN WITH A "
               "DECIMAL POINT AND NO THOUSANDS SEPARATOR)";
    reader_.note(in_.line(), what_, why);
}

bool InputRecord::finish() {
    // The line of the record's first value; 0 when it read none.
    const int first = reader_.record_first_;
    if (!overflow_.empty())
        return reader_.fail(kStatusInputInconsistent, {overflow_line_, first},
                            what_ + ", VALUE " + count_text(overflow_item_),
                            "THE VALUE " + overflow_ +
                                " IS BEYOND THE RANGE OF THE INPUT: OUTSIDE SI EVERY REAL OF THE "
                                "FILE, A LENGTH OR NOT, MUST STAY A REAL NUMBER TIMES 12 (FEET TO "
                                "INCHES)");
    if (!active_ || !reader_.ok()) return false;
    if (in_.ok()) {
        reader_.line_ = in_.line();
        if (first > 0 && in_.line() > first)
            reader_.span_ = {what_, first, in_.line(), reader_.section_};
        note_values_left();
        return true;
    }
    const std::string item = what_ + ", VALUE " + count_text(in_.item());
    // A value that cannot be read names the line where its record began when that is an
    // earlier one; a record that began on the value's own line may have been pushed there by
    // an earlier record of the section that took a value from the next line.
    const InputPlace at{in_.line(), first};
    const std::string hint =
        record_begins_earlier(first, in_.line()) ? std::string() : reader_.span_hint();
    if (in_.result() == ListIn::Result::End)
        return reader_.fail(kStatusInputUnreadable, at, item, end_of_file(in_.line()), hint);
    // A long value is quoted by its first characters, marked as cut, and its length.
    const std::string length =
        in_.token_length() > ListIn::kQuotedChars
            ? " (" +
                  count_text(
                      static_cast<int>(std::min<std::size_t>(in_.token_length(), 2147483647))) +
                  " CHARACTERS)"
            : "";
    if (in_.result() == ListIn::Result::Range)
        return reader_.fail(kStatusInputInconsistent, at, item,
                            "THE VALUE " + printable_text(in_.token()) + length +
                                " IS BEYOND THE RANGE OF A REAL NUMBER");
    return reader_.fail(kStatusInputUnreadable, at, item,
                        "EXPECTED " + upper(in_.expected()) + ", FOUND \"" +
                            printable_text(in_.token()) + "\"" + length,
                        hint);
}

InputReader::InputReader(int& status) : status_(status), section_("TITLE") {}

bool InputReader::fail(int code,
                       InputPlace at,
                       std::string_view item,
                       std::string_view problem,
                       std::string_view more) {
    auto lines =
        input_warning_lines(run_file_name(kChInput), at.line, section_, item, problem, at.record);
    if (!more.empty()) lines.emplace_back(more);
    warning_block(lines);
    status_ = code;
    return false;
}

// A record short of a value takes it from the next line, and the records after it their first
// values from the lines of the records before them: the value that cannot be read then lies
// some lines below the record that is short.
std::string InputReader::span_hint() const {
    static constexpr const char* kWhy = ": A RECORD SHORT OF A VALUE TAKES IT FROM THE NEXT LINE";
    if (span_.first > 0 && span_.section == section_)
        return span_.what + " RUNS FROM LINE " + count_text(span_.first) + " TO LINE " +
               count_text(span_.last) + kWhy;
    return {};
}

void InputReader::note_value(const void* v, int line) {
    if (record_first_ == 0) record_first_ = line;
    if (v != nullptr) places_[v] = {line, record_first_};
}

InputPlace InputReader::place_of(const void* v) const {
    const auto it = places_.find(v);
    return it != places_.end() ? it->second : InputPlace{line_, 0};
}

void InputReader::same_place(const void* copy, const void* from) { places_[copy] = place_of(from); }

bool InputReader::section(std::string_view name) {
    if (!ok()) return false;
    section_ = name;
    std::string header;
    if (!read_line(kChInput, header)) {
        const int n = lines_read(kChInput);
        return fail(kStatusInputUnreadable, {n, 0}, "HEADER LINE",
                    n > 0 ? "THE FILE ENDS AT THIS LINE, BEFORE THE HEADER LINE OF THIS SECTION"
                          : "THE FILE IS EMPTY");
    }
    line_ = lines_read(kChInput);
    const FString<80> text(printable_text(std::string_view(header).substr(0, 80)));
    write_fmt(kChLog, kReadingLine, {text});
    flush_channel(kChLog);
    return true;
}

bool InputReader::text_line(std::string_view what, FString<80>& text) {
    if (!ok()) return false;
    std::string l;
    if (!read_line(kChInput, l)) {
        const int n = lines_read(kChInput);
        return fail(kStatusInputUnreadable, {n, 0}, what,
                    n > 0 ? "THE FILE ENDS AT THIS LINE, BEFORE THE LINE OF THIS ITEM"
                          : "THE FILE IS EMPTY");
    }
    line_ = lines_read(kChInput);
    text = l;
    return true;
}

bool InputReader::count(std::string_view what, int& n, int capacity) {
    if (!record(std::string(what))(n).finish()) return false;
    return check_count(what, n, capacity);
}

bool InputReader::check_count(std::string_view what,
                              const int& n,
                              int capacity,
                              const void* place) {
    if (!ok()) return false;
    const std::string item = std::string(what) + " = " + count_text(n);
    const InputPlace at = place_of(place != nullptr ? place : &n);
    if (n > capacity)
        return fail(kStatusInputCapacity, at, item,
                    "AT MOST " + count_text(capacity) + " ARE ALLOWED");
    if (n < 0) return fail(kStatusInputInconsistent, at, item, "A COUNT CANNOT BE NEGATIVE");
    return true;
}

bool InputReader::check_range(std::string_view what, const int& n, int lo, int capacity) {
    if (!check_count(what, n, capacity)) return false;
    if (n >= lo) return true;
    return fail(kStatusInputInconsistent, place_of(&n), std::string(what) + " = " + count_text(n),
                "AT LEAST " + count_text(lo) + (lo == 1 ? " IS" : " ARE") + " REQUIRED");
}

namespace {

std::string expected(std::string list, std::string_view note) {
    std::string e = "EXPECTED " + list;
    if (!note.empty()) e += ": " + std::string(note);
    return e;
}

} // namespace

bool InputReader::check_code(std::string_view what,
                             const int& v,
                             std::initializer_list<int> allowed,
                             std::string_view note) {
    if (!ok()) return false;
    std::string list;
    std::size_t k = 0;
    for (const int a : allowed) {
        if (a == v) return true;
        ++k;
        list += k == 1 ? "" : (k == allowed.size() ? " OR " : ", ");
        list += count_text(a);
    }
    return fail(kStatusInputInconsistent, place_of(&v), std::string(what) + " = " + count_text(v),
                expected(list, note));
}

bool InputReader::check_flag(std::string_view what, const int& v, std::string_view note) {
    return check_code(what, v, {0, 1}, note);
}

bool InputReader::check_code_range(
    std::string_view what, const int& v, int lo, int hi, std::string_view note) {
    if (!ok()) return false;
    if (v >= lo && v <= hi) return true;
    // Up to three values are listed one by one.
    std::string list;
    if (hi == INT_MAX)
        list = count_text(lo) + " OR MORE";
    else if (hi - lo > 2)
        list = count_text(lo) + " TO " + count_text(hi);
    else
        for (int a = lo; a <= hi; ++a)
            list += (a == lo ? "" : (a == hi ? " OR " : ", ")) + count_text(a);
    return fail(kStatusInputInconsistent, place_of(&v), std::string(what) + " = " + count_text(v),
                expected(list, note));
}

bool InputReader::check_not_below(std::string_view what,
                                  std::string_view problem,
                                  const double& v,
                                  double before) {
    if (!(v < before)) return true;
    return inconsistent(std::string(what) + " = " + input_num(v),
                        std::string(problem) + input_num(before), &v);
}

bool InputReader::inconsistent(std::string_view what, std::string_view problem, const void* value) {
    if (!ok()) return false;
    return fail(kStatusInputInconsistent, place_of(value), what, problem);
}

std::string input_num(int n) { return fmt_i(n, 0); }

std::string input_num(double x) { return shortest_real(x); }

void InputReader::note(int line, std::string_view item, std::string_view why) const {
    if (ok()) input_note(run_file_name(kChInput), line, item, why);
}

void InputReader::note_lines_after_last_section() {
    if (!ok()) return;
    int first = 0;
    int last = 0;
    int n = 0;
    for (std::string l; read_line(kChInput, l);) {
        if (leading_numbers(l).empty()) continue;
        last = lines_read(kChInput);
        if (first == 0) first = last;
        ++n;
    }
    if (n == 0) return;
    note(first, "AFTER SECTION " + section_,
         "THIS LINE HOLDS VALUES THAT ARE NOT READ" +
             (n == 1
                  ? std::string()
                  : ", AND SO DO " + count_text(n - 1) + (n == 2 ? " MORE LINE" : " MORE LINES") +
                        " UP TO LINE " + count_text(last)) +
             ": THE READER STOPS AFTER THE LAST SECTION THAT APPLIES");
}

bool InputReader::capacity_at(const void* value,
                              std::string_view section,
                              std::string_view what,
                              std::string_view problem) {
    if (!ok()) return false;
    section_ = section;
    return fail(kStatusInputCapacity, place_of(value), what, problem);
}

bool InputReader::inconsistent_at(const void* value,
                                  std::string_view section,
                                  std::string_view what,
                                  std::string_view problem) {
    if (!ok()) return false;
    section_ = section;
    return fail(kStatusInputInconsistent, place_of(value), what, problem);
}

} // namespace pc
