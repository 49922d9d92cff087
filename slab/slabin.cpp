// The slab deck's reader: the title and the two control records, which size the work arrays,
// then the echo of the control values, the mesh, the restraints and materials and the optional
// blocks of loads, springs and coupled pile points. Each record is echoed to the slab report and
// held to its block's layout, every number that addresses a table is checked as it is read, and
// the deck ends with its last block.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

// clang-format off
const Format kControls1("(/,/,' NPOIN =',I4,4X,' NELEM =',I4,4X,' NVFIX =',I4,4X,' NCASE =',I4,4X,"
                        "' NTYPE =',I4,4X,' NNODE =',I4,4X,' NDOFN =',I4,/,/,' NMATS =',I4,4X,"
                        "' NPROP =',I4,4X,' NGAUS =',I4,4X,' NDIME =',I4,4X,' NSTRE =',I4,4X,"
                        "' NEVAB =',I4)");
const Format kControls2("(/,' NNLOD =',I4,4X,' NNSTI =',I4,4X,' NDLOD =',I4,4X,' NDSTI =',I4,4X,"
                        "' NCLOD =',I4,4X,' NCSTI =',I4,' NCTSTI =',I4)");
const Format kControls3("(/,'    DT =',F10.4,4X,'  TINI =',F10.4,4X,' TEND  =',F10.4,4X,"
                        "' DTMIN =',F10.4,4X,' MAXITER =',I5)");
const Format kElemHead("(/,/,' ELEMENT',3X,'PROPERTY',6X,'NODE NUMBERS')");
const Format kElemLine("(12I8)");
const Format kNodeHead1("(/,/,'   NODAL POINT COORDINATES')");
const Format kNodeHead2("('     NODE',10X,'X',12X,'Y')");
const Format kNodeLine("(1X,I8,3F13.4)");
const Format kFixHead1("(/,/,' RESTRAINED NODES')");
const Format kFixHead2("('    NODF',1X,' CODF ',6X,'FIXED VALUES')");
const Format kFixLine("(1X,I7,2X,6I1,6E13.5)");
const Format kMatHead1("(/,/,'  MATERIAL PROPERTIES')");
const Format kMatHead2("('  NUMBER',7X,'YOUNG MODULUS POISSON RATIO','   THICKNESS   ')");
const Format kMatLine("(1X,I5,7X,5E14.6)");
const Format kNodeValHead("('    NODE,',6X,'     VALUES')");
const Format kElemValHead("('  ELEMENT',6X,'     VALUES')");
const Format kPointValHead("('     X        Y ',6X,'     VALUES')");
const Format kEdgeValHead("('   ELEM    SIDE    DOF  ',6X,'     VALUES')");
const Format kValLine("(1X,I7,2X,6E13.5)");
const Format kPointLine("(1X,2F10.4,2X,6E13.5)");
const Format kEdgeLine("(3I8,2X,6E13.5)");
const Format kPileHead("('       X          Y ')");
const Format kDiagnosis("(/,/,' *** DIAGNOSIS BY SLABIN, ERROR',I3,6X,A)");
const Format kPostDisaster("(/,/,' NOW FOLLOWING A LISTING OF POST-DISASTER DATA CARDS',/)");
// clang-format on

// Numbered diagnoses of the reader (those of CHECK1 are 1 to 12, of CHECK2 13 to 24, of LOCPT 25).
enum ReaderError {
    kNegativeCount = 26,   // an optional count below 0
    kStepNotPositive = 27, // DT <= 0: the pseudo-time would never reach TEND
    kElementNumber = 28,   // element record: element number outside 1..NELEM
    kNodeNumber = 29,      // node record: node number outside 1..NPOIN
    kMaterialNumber = 30,  // material record: material number outside 1..NMATS
    kLoadNode = 31,        // nodal load or stiffness record: node outside 1..NPOIN
    kLoadElement = 32,     // distributed or edge load or stiffness record: element outside 1..NELEM
    kEdgeSide = 33,        // edge record: side outside 1..4
    kEdgeDof = 34,         // edge record: degree of freedom outside 1..6
    kPointsNotPiles = 35,  // coupled points that act (KCOUPL > 0) not one for each pile of the run
    kMaterialValue = 36,   // material record: a modulus or thickness not positive, a Poisson
                           // ratio outside -1 to 0.5
    kMaterialMissing = 37, // a material of an element that no material record gives
    kCouplingFlag = 38,    // KCOUPL below 0
    kRestraintCode = 39,   // restraint record: a code other than 0, 1 and 2
    kRepeatedRecord = 40,  // an element, node or material record repeating an earlier one's number
    kNodeWithoutRecord = 41, // a node that no record places
    kElementArea = 42,       // an element of zero or negative area at a Gauss point
    kTooManySteps = 43,      // more load steps from TINI to TEND than the stepping takes
    kRecordLayout = 44,      // a record whose last line holds values beyond it
    kLineAfterDeck = 45,     // a line after the last block that is not blank
    kLabelWidth = 46,        // a node or element label wider than the reports print it
    kStepsNotTaken = 47,     // DT, TINI and TEND that give no load step, or steps that never
                             // reach TEND or apply no load
};

// The load steps that one slab analysis takes at most.
constexpr int kMaxSteps = 10000;
// The reports print a node's label (the step-data file) and an element's label (the slab report)
// in five columns: -9999 to 99999.
constexpr int kLabelLowest = -9999;
constexpr int kLabelHighest = 99999;

std::string num(long long v) { return fmt_i(v, 0); }

std::string deck_line(int line) { return " (DECK LINE " + num(line) + ")"; }

// One record of the deck, read by one free-format read: its values in order, the line of each
// kept (a record may run over several lines).
class Record {
  public:
    Record() : in_(kChSlabDeck) {}
    Record& operator()(int& v) { return take(v); }
    Record& operator()(double& v) { return take(v); }
    bool read() const { return in_.ok(); }
    const ListIn& in() const { return in_; }
    const std::vector<int>& lines() const { return lines_; }
    // The line where the record began (0: it holds no value), where it ended, and the line of
    // value item (1-based; the record's first line for an item it does not hold).
    int begins() const { return lines_.empty() ? 0 : lines_.front(); }
    int ends() const { return lines_.empty() ? 0 : lines_.back(); }
    int line(int item) const { return slab_value_line(lines_, item); }

  private:
    template <class T> Record& take(T& v) {
        in_(v);
        if (in_.ok()) lines_.push_back(in_.line());
        return *this;
    }
    ListIn in_;
    std::vector<int> lines_;
};

// What is wrong with a record that cannot be read.
std::string unread_problem(const ListIn& in) {
    switch (in.result()) {
    case ListIn::Result::End:
        return "THE SLAB DECK ENDS BEFORE THIS RECORD IS COMPLETE";
    case ListIn::Result::Range:
        return "'" + printable_text(in.token()) + "' IS BEYOND THE RANGE OF A REAL NUMBER";
    default:
        return "'" + printable_text(in.token()) + "' IS NOT " + in.expected();
    }
}

// The fields of a text, as blanks, tabs and commas separate them.
std::vector<std::string_view> fields_of(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t b = s.find_first_not_of(" \t,", at);
        if (b == std::string_view::npos) break;
        const std::size_t e = std::min(s.find_first_of(" \t,", b), s.size());
        out.push_back(s.substr(b, e - b));
        at = e;
    }
    return out;
}

// A record read whole against its layout, the values it read: true, with the fault (its section
// left to the caller), when its last line holds a value beyond them. A record on one line that
// holds more values is a record of another block read as one of this block (the deck's counts do
// not match its records) or one of a value too many; a record over several lines that ends
// inside its last one is short of values on the lines before and took those of the next record.
// What follows the values and is not a number is a remark, and is taken.
bool beyond_layout(const Record& rec, const std::string& item, SlabFault& f) {
    const auto more = fields_of(rec.in().rest());
    double x = 0.0;
    if (more.empty() || parse_real_checked(more.front(), x) == RealText::Bad) return false;
    const int n = static_cast<int>(rec.lines().size());
    const int last = rec.ends();
    const auto extra = static_cast<long long>(more.size());
    if (rec.begins() == last) {
        f = {last, "", item,
             "THE LINE HOLDS " + num(n + extra) + " VALUES WHERE THE RECORD HAS " + num(n) +
                 ": COUNTS THAT DO NOT MATCH THE RECORDS, OR A VALUE TOO MANY"};
        return true;
    }
    int first = n; // the first value taken from the last line
    while (first > 1 && rec.line(first - 1) == last)
        --first;
    const std::string values =
        first == n ? "VALUE " + num(n) : "VALUES " + num(first) + " TO " + num(n);
    f = {last, "", item + ", " + values,
         "THE RECORD TAKES " + values + " FROM THIS LINE, WHICH HOLDS " + num(extra) +
             " MORE: A RECORD SHORT OF A VALUE TAKES IT FROM THE NEXT LINE",
         rec.begins()};
    return true;
}

// Where a value of record k of a block stands: the block, the word that names its records in the
// diagnoses, the record, the line of the value and the line where the record began.
struct At {
    const char* section;
    const char* record;
    int k;
    int line;
    int begins;

    std::string where() const {
        return std::string(record) + " RECORD " + num(k) + deck_line(begins);
    }
    SlabFault fault(std::string problem) const {
        return {line, section, "RECORD " + num(k), std::move(problem), begins};
    }
};

At value_at(const Record& rec, const char* section, const char* record, int k, int item) {
    return {section, record, k, rec.line(item), rec.begins()};
}

// The records of the deck not read yet, each as 80 columns after five blanks: first the lines
// read ahead (blank ones, then those of ahead).
void list_rest_of_deck(int blanks, const std::vector<std::string>& ahead) {
    write_fmt(kChSlabReport, kPostDisaster, {});
    const auto put = [](std::string line) {
        line.resize(80, ' ');
        write_record(kChSlabReport, "     " + line);
    };
    for (int k = 0; k < blanks; ++k)
        put("");
    for (const auto& line : ahead)
        put(line);
    std::string line;
    while (read_line(kChSlabDeck, line))
        put(line);
}

class Reader {
  public:
    explicit Reader(int& status) : status_(status) {}

    // A numbered diagnosis on the slab report in the words of text; the fault it names is kept
    // for the runtime log.
    void diagnose(int error, const std::string& text, const SlabFault& fault) {
        write_fmt(kChSlabReport, kDiagnosis, {error, text});
        note_slab_fault(fault);
        diagnosed_ = true;
    }
    // The count of the faults of one kind beyond those named.
    void more(int error, int n, const char* what) {
        write_fmt(kChSlabReport, kDiagnosis, {error, "AND " + num(n) + " MORE " + what});
        count_slab_faults(n);
    }
    // A fault that another routine has diagnosed (point location).
    void diagnosed_elsewhere() { diagnosed_ = true; }
    // A number of a record outside 1..upper.
    bool in_range(int error, const At& at, const char* item, int value, int upper) {
        if (value >= 1 && value <= upper) return true;
        const std::string problem =
            std::string(item) + " " + num(value) + " IS OUTSIDE 1 TO " + num(upper);
        diagnose(error, at.where() + ": " + problem, at.fault(problem));
        return false;
    }
    // A record number that an earlier record of the block gave already (whose line is earlier).
    bool first_record(const At& at, const char* item, int value, int earlier) {
        if (earlier == 0) return true;
        diagnose(kRepeatedRecord,
                 at.where() + ": " + item + " " + num(value) + " REPEATS THE RECORD OF DECK LINE " +
                     num(earlier),
                 at.fault(std::string(item) + " " + num(value) + " IS GIVEN ALREADY AT DECK LINE " +
                          num(earlier)));
        return false;
    }
    // A label that its five columns of the reports cannot print.
    bool printable(const At& at, int label, const char* printed) {
        if (label >= kLabelLowest && label <= kLabelHighest) return true;
        const std::string problem = "LABEL " + num(label) + " IS OUTSIDE " + num(kLabelLowest) +
                                    " TO " + num(kLabelHighest) + ": " + printed;
        diagnose(kLabelWidth, at.where() + ": " + problem, at.fault(problem));
        return false;
    }
    // The end of record k of a block: false when it cannot be read (its warning block, status
    // kStatusSlabFailed) or when its last line holds values beyond it (a diagnosis, and the
    // reader halts: the records after it would be read shifted).
    bool end(const Record& rec, const char* section, int k) {
        if (!rec.read()) {
            failed(rec, section, k);
            return false;
        }
        SlabFault f;
        if (beyond_layout(rec, "RECORD " + num(k), f)) {
            f.section = section;
            diagnose(kRecordLayout,
                     std::string(section) + " RECORD " + num(k) + deck_line(f.line) + ": " +
                         f.problem,
                     f);
            halted_ = true;
            return false;
        }
        if (rec.begins() < rec.ends()) span_ = {section, k, rec.begins(), rec.ends()};
        return true;
    }
    // After the last block, read as section: only blank lines may follow. The first line that is
    // not blank is a diagnosis: the deck holds more records than its counts read.
    void deck_ends(const char* section) {
        std::string line;
        while (read_line(kChSlabDeck, line)) {
            if (line.find_first_not_of(" \t") == std::string::npos) {
                ++blanks_ahead_;
                continue;
            }
            ahead_ = {line};
            const int at = lines_read(kChSlabDeck);
            const std::string problem = "THE DECK HOLDS MORE RECORDS THAN ITS COUNTS READ: THE "
                                        "SLAB DECK ENDS WITH ITS LAST BLOCK";
            diagnose(kLineAfterDeck, "A LINE AFTER THE LAST BLOCK" + deck_line(at) + ": " + problem,
                     {at, section, "A LINE AFTER ITS LAST RECORD", problem});
            return;
        }
    }
    void list_rest_of_deck() {
        pc::list_rest_of_deck(blanks_ahead_, ahead_);
        blanks_ahead_ = 0;
        ahead_.clear();
    }
    bool diagnosed() const { return diagnosed_; }
    bool halted() const { return halted_; }
    int& status() { return status_; }

  private:
    // A record that cannot be read: the warning block on the slab report and the runtime log,
    // after the first fault of the deck found before it. A deck that ends short of a record
    // names the last record that ran over several lines: one short of a value takes it from the
    // next line, and so shifts every record after it.
    void failed(const Record& rec, const char* section, int k) {
        const ListIn& in = rec.in();
        if (diagnosed_) report_slab_faults(kStatusSlabFailed, status_);
        auto lines = input_warning_lines(slab_deck_file(), in.line(), section,
                                         "RECORD " + num(k) + ", VALUE " + num(in.item()),
                                         unread_problem(in), rec.begins());
        const bool own = record_begins_earlier(rec.begins(), in.line());
        if (in.result() == ListIn::Result::End && span_.first > 0 && !own)
            lines.push_back(std::string(span_.section) + " RECORD " + num(span_.k) +
                            " RUNS FROM LINE " + num(span_.first) + " TO LINE " + num(span_.last) +
                            ": A RECORD SHORT OF A VALUE TAKES IT FROM THE NEXT LINE");
        slab_warning(lines);
        status_ = kStatusSlabFailed;
    }

    // The last record read that ran over several lines.
    struct Span {
        const char* section = "";
        int k = 0;
        int first = 0;
        int last = 0;
    };
    int& status_;
    bool diagnosed_ = false;
    bool halted_ = false;
    Span span_;
    int blanks_ahead_ = 0;
    std::vector<std::string> ahead_;
};

// A record of NDOFN values after the number that places it: the values into column q of vals.
void read_values(Record& rec, RArr2& vals, int q, int n) {
    for (int d = 1; d <= n; ++d)
        rec(vals(d, q));
}

void echo_values(const Format& f, int lead, const RArr2& vals, int q) {
    std::vector<FItem> items{lead};
    for (int d = 1; d <= vals.size1(); ++d)
        items.emplace_back(vals(d, q));
    write_fmt(kChSlabReport, f, items);
}

// Blocks 5 to 8: records that place NDOFN values at a node (nodal loads or stiffnesses) or on an
// element (distributed loads or stiffnesses), of the table `of`: its name, its count, the
// diagnosis of a number outside it and the labels that the echo shows.
struct Table {
    const char* number;
    int size;
    int error;
    const Format& echo_heading;
    const IArr1& labels;
};

void read_placed_block(Reader& rd,
                       const char* section,
                       const char* heading,
                       int count,
                       IArr1& loc,
                       RArr2& vals,
                       const Table& of) {
    write_fmt(kChSlabReport, std::string_view(heading), {});
    write_fmt(kChSlabReport, of.echo_heading, {});
    for (int q = 1; q <= count; ++q) {
        Record rec;
        int k = 0;
        rec(k);
        read_values(rec, vals, q, SLABCTL.NDOFN);
        if (!rd.end(rec, section, q)) return;
        if (!rd.in_range(of.error, value_at(rec, section, section, q, 1), of.number, k, of.size))
            continue;
        loc(q) = k;
        echo_values(kValLine, of.labels(k), vals, q);
    }
}

// Blocks 9, 10 and 13: points by their X, Y (and NDOFN values when vals is given), each record's
// deck line into lines.
void read_point_block(Reader& rd,
                      const char* section,
                      const char* heading,
                      int count,
                      RArr2& xy,
                      RArr2* vals,
                      std::vector<int>& lines) {
    const auto& C = SLABCTL;
    write_fmt(kChSlabReport, std::string_view(heading), {});
    write_fmt(kChSlabReport, vals ? kPointValHead : kPileHead, {});
    for (int q = 1; q <= count; ++q) {
        Record rec;
        rec(xy(1, q))(xy(2, q));
        if (vals) read_values(rec, *vals, q, C.NDOFN);
        lines[static_cast<std::size_t>(q)] = rec.begins();
        if (!rd.end(rec, section, q)) return;
        std::vector<FItem> items{xy(1, q), xy(2, q)};
        if (vals)
            for (int d = 1; d <= C.NDOFN; ++d)
                items.emplace_back((*vals)(d, q));
        write_fmt(kChSlabReport, kPointLine, items);
    }
}

// Blocks 11 and 12: edge loads or stiffnesses.
void read_edge_block(
    Reader& rd, const char* section, const char* heading, int count, IArr2& loc, RArr2& vals) {
    const auto& C = SLABCTL;
    write_fmt(kChSlabReport, std::string_view(heading), {});
    write_fmt(kChSlabReport, kEdgeValHead, {});
    for (int q = 1; q <= count; ++q) {
        Record rec;
        int e = 0, side = 0, dof = 0;
        rec(e)(side)(dof);
        read_values(rec, vals, q, 3);
        if (!rd.end(rec, section, q)) return;
        // All three are checked, so that one record shows each of its faults.
        const bool ok_e = rd.in_range(kLoadElement, value_at(rec, section, section, q, 1),
                                      "ELEMENT NUMBER", e, C.NELEM);
        const bool ok_s =
            rd.in_range(kEdgeSide, value_at(rec, section, section, q, 2), "SIDE", side, 4);
        const bool ok_d = rd.in_range(kEdgeDof, value_at(rec, section, section, q, 3),
                                      "DEGREE OF FREEDOM", dof, 6);
        if (!(ok_e && ok_s && ok_d)) continue;
        loc(1, q) = e;
        loc(2, q) = side;
        loc(3, q) = dof;
        write_fmt(kChSlabReport, kEdgeLine, {e, side, dof, vals(1, q), vals(2, q), vals(3, q)});
    }
}

// The codes of restraint record r: 0 free, 1 prescribed, 2 free with its reaction the value
// times the displacement; any other is a typing fault.
void check_restraint_codes(Reader& rd, int r, const Record& rec, const IArr2& KODFIX) {
    static constexpr const char* kDof[6] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    for (int d = 1; d <= SLABCTL.NDOFN; ++d) {
        const int code = KODFIX(d, r);
        if (code >= 0 && code <= 2) continue;
        const std::string what = std::string("CODE ") + num(code) + " OF " + kDof[d - 1];
        rd.diagnose(kRestraintCode,
                    "RESTRAINT RECORD " + num(r) + deck_line(rec.begins()) + ": " + what +
                        " IS NOT 0, 1 OR 2",
                    {rec.line(1 + d), "RESTRAINTS", "RECORD " + num(r) + ", CODE OF " + kDof[d - 1],
                     "CODE = " + num(code) +
                         ": EXPECTED 0 (FREE), 1 (PRESCRIBED) OR 2 (FREE, ITS REACTION THE VALUE "
                         "TIMES THE DISPLACEMENT)",
                     rec.begins()});
    }
}

// The values of a material record that no elastic shell can have: each one a diagnosis.
void check_material(Reader& rd, int k, const Record& rec, const RArr2& PRMAT, int m) {
    const std::string where =
        "MATERIAL RECORD " + num(k) + deck_line(rec.begins()) + ", MATERIAL " + num(m) + ": ";
    const std::string item = "RECORD " + num(k) + ", MATERIAL " + num(m);
    // Value p of the material, its problem.
    const auto fault = [&](int p, const std::string& problem) {
        rd.diagnose(kMaterialValue, where + problem,
                    {rec.line(1 + p), "MATERIALS", item, problem, rec.begins()});
    };
    const double young = PRMAT(1, m);
    const double poisson = PRMAT(2, m);
    const double thick = PRMAT(3, m);
    if (!(young > 0.0)) fault(1, "YOUNG MODULUS " + slab_real(young) + " IS NOT POSITIVE");
    if (!(poisson > -1.0 && poisson < 0.5))
        fault(2,
              "POISSON RATIO " + slab_real(poisson) + " IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED");
    if (!(thick > 0.0)) fault(3, "THICKNESS " + slab_real(thick) + " IS NOT POSITIVE");
}

// The load steps from TINI to TEND in steps of DT (above 0) must be a finite count of at least
// one step, each applying its share of the load, and at most kMaxSteps: otherwise refused, the
// fault on the second control record's line naming the three values.
void check_steps(Reader& rd) {
    const auto& C = SLABCTL;
    const std::string values = "DT = " + slab_real(C.DT) + ", TINI = " + slab_real(C.TINI) +
                               ", TEND = " + slab_real(C.TEND);
    const auto refuse = [&](const std::string& problem) {
        rd.diagnose(kStepsNotTaken, values + ": " + problem,
                    slab_control_fault(2, 1, values, problem));
    };
    // A span beyond the range of a real number makes the load factor (t - TINI) / (TEND - TINI)
    // 0 at every step: the steps would apply no load.
    if (!std::isfinite(C.TEND - C.TINI)) {
        refuse("TEND - TINI IS BEYOND THE RANGE OF A REAL NUMBER: NO STEP WOULD APPLY ANY LOAD");
        return;
    }
    double stalls = 0.0;
    const int steps = slab_step_count(C.DT, C.TINI, C.TEND, kMaxSteps, &stalls);
    if (steps == 0) {
        const double first = C.TINI + C.DT;
        refuse(std::isfinite(first)
                   ? "THE FIRST STEP ENDS AT TINI + DT = " + slab_real(first) +
                         ", BEYOND TEND: NO LOAD STEP IS TAKEN"
                   : std::string("TINI + DT IS BEYOND THE RANGE OF A REAL NUMBER: NO LOAD STEP IS "
                                 "TAKEN"));
        return;
    }
    if (steps < 0) {
        refuse("A STEP OF DT NO LONGER ADVANCES THE PSEUDO-TIME FROM " + slab_real(stalls) +
               ": THE STEPS NEVER REACH TEND");
        return;
    }
    if (steps <= kMaxSteps) return;
    // The count above the bound, from the span when the counted steps stopped at the bound.
    const double span = (C.TEND - C.TINI) / C.DT;
    const std::string count =
        std::isfinite(span) && span <= static_cast<double>(INT_MAX)
            ? num(std::max<long long>(steps, static_cast<long long>(std::ceil(span)))) +
                  " LOAD STEPS"
            : "MORE LOAD STEPS THAN THE STEP COUNT HOLDS (" + num(INT_MAX) + ")";
    const std::string most = ": AT MOST " + num(kMaxSteps) + " ARE TAKEN";
    rd.diagnose(kTooManySteps, values + " GIVE " + count + most,
                slab_control_fault(2, 1, values,
                                   "THE PSEUDO-TIME FROM TINI TO TEND IN STEPS OF DT TAKES " +
                                       count + most));
}

// The control values the checks of CHECK1 leave open: negative optional counts, a pseudo-time
// step that does not advance or that takes more steps than the stepping does, a coupling flag
// below 0, and coupled points that act but are not one for each pile of the run (point k is the
// head of pile k: a pile without its point would carry nothing, a point without its pile has no
// pile to evaluate).
void check_controls(Reader& rd) {
    const auto& C = SLABCTL;
    // Each count and its place in the first control record.
    struct Count {
        const char* name;
        int n;
        int item;
    };
    const Count counts[] = {
        {"NNLOD", C.NNLOD, 7},  {"NNSTI", C.NNSTI, 8},  {"NDLOD", C.NDLOD, 9},
        {"NDSTI", C.NDSTI, 10}, {"NCLOD", C.NCLOD, 11}, {"NCSTI", C.NCSTI, 12},
        {"NELOD", C.NELOD, 13}, {"NESTI", C.NESTI, 14}, {"NCTSTI", C.NCTSTI, 15}};
    for (const auto& [name, n, item] : counts)
        if (n < 0)
            rd.diagnose(kNegativeCount, std::string(name) + " = " + num(n) + " IS NEGATIVE",
                        slab_control_fault(1, item, std::string(name) + " = " + num(n),
                                           "A COUNT CANNOT BE NEGATIVE"));
    if (!(C.DT > 0.0)) {
        const std::string dt = "DT = " + slab_real(C.DT);
        rd.diagnose(kStepNotPositive, dt + " IS NOT POSITIVE",
                    slab_control_fault(2, 1, dt,
                                       "EXPECTED ABOVE 0: THE PSEUDO-TIME WOULD NEVER REACH TEND"));
    } else {
        check_steps(rd);
    }
    if (C.KCOUPL < 0)
        rd.diagnose(kCouplingFlag, "KCOUPL = " + num(C.KCOUPL) + " IS NEGATIVE",
                    slab_control_fault(
                        1, 16, "KCOUPL = " + num(C.KCOUPL),
                        "EXPECTED 0 (THE PILES DO NOT ACT ON THE SLAB) OR ABOVE 0 (THEY ACT)"));
    const int npile = PILES.NPILE;
    if (C.KCOUPL > 0 && C.NCTSTI >= 0 && C.NCTSTI != npile)
        rd.diagnose(kPointsNotPiles,
                    "NCTSTI = " + num(C.NCTSTI) + " COUPLED PILE POINTS BUT " + num(npile) +
                        " PILES IN THE RUN",
                    slab_control_fault(
                        1, 15, "NCTSTI = " + num(C.NCTSTI),
                        "THE PILE DECK HAS " + num(npile) + (npile == 1 ? " PILE" : " PILES") +
                            ": ONE COUPLED PILE POINT FOR EACH IS REQUIRED, POINT K BEING THE HEAD "
                            "OF PILE K"));
}

// Every element's map, at its Gauss points as the stiffness will take it and over the element: a
// determinant that is not positive is an element of zero or negative area, one whose nodes run
// the wrong way, or one whose sides cross or whose map folds.
void check_areas(Reader& rd, const RArr2& XYNOD, const IArr2& NODEL) {
    const auto& C = SLABCTL;
    auto& E = SLABEL;
    int bad = 0;
    for (int e = 1; e <= C.NELEM; ++e) {
        for (int i = 1; i <= C.NNODE; ++i)
            for (int d = 1; d <= C.NDIME; ++d)
                E.XYELM(d, i) = XYNOD(d, NODEL(i, e));
        const std::string problem = slab_map_problem(e);
        if (problem.empty()) continue;
        if (++bad > kSlabNamedPerError) continue;
        const int line = slab_deck_line(SLABWK.LINES.element, e);
        rd.diagnose(kElementArea, slab_element_name(e) + deck_line(line) + ": " + problem,
                    slab_element_fault(e, 0, slab_element_name(e), problem));
    }
    if (bad > kSlabNamedPerError)
        rd.more(kElementArea, bad - kSlabNamedPerError, "ELEMENTS OF NO AREA");
}

// A control record read whole: false, with its warning block and status, when it cannot be read
// (44) or its line holds values beyond it (39). items names its values.
bool control_record(const Record& rec, const char* record, const char* const* items, int& status) {
    if (!rec.read()) {
        const int k = rec.in().item();
        const std::string item = k >= 1 ? std::string(items[k - 1]) : std::string(record);
        slab_warning(input_warning_lines(slab_deck_file(), rec.in().line(), record, item,
                                         unread_problem(rec.in()), rec.begins()));
        status = kStatusSlabFailed;
        return false;
    }
    SlabFault f;
    if (!beyond_layout(rec, "", f)) return true;
    const std::string item =
        f.item.empty() ? std::string("AFTER ") + items[rec.lines().size() - 1] : f.item.substr(2);
    slab_warning(
        input_warning_lines(slab_deck_file(), f.line, record, item, f.problem, f.record_line));
    list_rest_of_deck(0, {});
    status = kStatusInputInconsistent;
    return false;
}

// The counts of the first control record against what the slab can hold, before any array is
// made: no array of more than 2^31 - 1 values (the 32-bit index arithmetic of the arrays), and
// no more records than the deck's bytes can hold (two a value at the least: a digit and the blank
// or line end after it), for a deck that is a regular file. Sets 38 with a warning that names the
// count.
bool counts_held(int& status) {
    const auto& C = SLABCTL;
    struct Count {
        const char* name;
        int item;       // its place in the first control record
        int n;          // as read
        int widest;     // values of each of its items in its largest array
        int values;     // values of each of its records
        const char* of; // what it counts
    };
    const int ndofn = C.NDOFN;
    // clang-format off
    const Count counts[] = {
        {"NPOIN", 1, C.NPOIN, C.NSTRE, 2 + C.NDIME, "NODES"},
        {"NELEM", 2, C.NELEM, C.NEVAB * C.NEVAB, 3 + C.NNODE, "ELEMENTS"},
        {"NMATS", 3, C.NMATS, C.NPROP, 1 + C.NPROP, "MATERIALS"},
        {"NVFIX", 6, C.NVFIX, ndofn, 1 + 2 * ndofn, "RESTRAINT RECORDS"},
        {"NNLOD", 7, C.NNLOD, ndofn, 1 + ndofn, "NODAL LOADS"},
        {"NNSTI", 8, C.NNSTI, ndofn, 1 + ndofn, "NODAL STIFFNESSES"},
        {"NDLOD", 9, C.NDLOD, ndofn, 1 + ndofn, "DISTRIBUTED LOADS"},
        {"NDSTI", 10, C.NDSTI, ndofn, 1 + ndofn, "DISTRIBUTED STIFFNESSES"},
        {"NCLOD", 11, C.NCLOD, ndofn, C.NDIME + ndofn, "CONCENTRATED LOADS"},
        {"NCSTI", 12, C.NCSTI, ndofn, C.NDIME + ndofn, "CONCENTRATED STIFFNESSES"},
        {"NELOD", 13, C.NELOD, 3, 6, "EDGE LOADS"},
        {"NESTI", 14, C.NESTI, 3, 6, "EDGE STIFFNESSES"},
        {"NCTSTI", 15, C.NCTSTI, C.NDIME, C.NDIME, "COUPLED PILE POINTS"},
    };
    // clang-format on
    const auto refuse = [&](const Count& c, const std::string& problem) {
        const SlabFault f =
            slab_control_fault(1, c.item, std::string(c.name) + " = " + num(c.n), problem);
        slab_warning(input_warning_lines(slab_deck_file(), f.line, f.section, f.item, f.problem,
                                         f.record_line));
        status = kStatusInputCapacity;
        return false;
    };
    for (const auto& c : counts) {
        const long long values = static_cast<long long>(std::max(c.n, 0)) * c.widest;
        if (values > INT_MAX)
            return refuse(c, num(c.n) + " " + c.of + " NEED AN ARRAY OF " + num(values) +
                                 " VALUES: AN ARRAY OF THE SLAB HOLDS AT MOST " + num(INT_MAX));
    }
    struct stat st {};
    const std::string& deck = SLABWK.LINES.file;
    if (::stat(deck.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    const long long bytes = st.st_size;
    long long need = 0;
    const Count* most = &counts[0];
    long long most_bytes = 0;
    for (const auto& c : counts) {
        const long long b = 2LL * std::max(c.n, 0) * c.values;
        need += b;
        if (b > most_bytes) {
            most = &c;
            most_bytes = b;
        }
    }
    if (need <= bytes) return true;
    return refuse(*most, "THE RECORDS THAT THE COUNTS ASK FOR TAKE AT LEAST " + num(need) +
                             " BYTES, THE SLAB DECK HOLDS " + num(bytes) + ": " + num(most->n) +
                             " " + most->of + " TAKE " + num(most_bytes) + " OF THEM");
}

} // namespace

int slab_step_count(double DT, double TINI, double TEND, int most, double* stalls) {
    // The advance of slab_stepping after each converged step: by DT, the last step clipped to
    // TEND; a pseudo-time that no longer moves ends the stepping there (it fails).
    int n = 0;
    double t = TINI + DT;
    while (TEND >= t && n <= most) {
        ++n;
        const double before = t;
        t = slab_next_time(t, DT, TEND);
        if (t == before) {
            if (stalls) *stalls = t;
            return -1;
        }
    }
    return n;
}

void read_slab_controls(int& status) {
    auto& C = SLABCTL;
    auto& L = SLABWK.LINES;
    L.file = channel_path(kChSlabDeck);
    std::string title;
    if (!read_line(kChSlabDeck, title)) {
        slab_warning(
            input_warning_lines(slab_deck_file(), 1, "TITLE", "", "THE SLAB DECK IS EMPTY"));
        status = kStatusSlabFailed;
        return;
    }
    title.resize(72, ' ');
    write_record(kChSlabReport, title);

    C.NCASE = 1;
    {
        static constexpr const char* kItems[16] = {
            "NPOIN", "NELEM", "NMATS", "NNODE", "NGAUS", "NVFIX", "NNLOD",  "NNSTI",
            "NDLOD", "NDSTI", "NCLOD", "NCSTI", "NELOD", "NESTI", "NCTSTI", "KCOUPL"};
        Record rec;
        rec(C.NPOIN)(C.NELEM)(C.NMATS)(C.NNODE)(C.NGAUS)(C.NVFIX)(C.NNLOD)(C.NNSTI)(C.NDLOD)(
            C.NDSTI)(C.NCLOD)(C.NCSTI)(C.NELOD)(C.NESTI)(C.NCTSTI)(C.KCOUPL);
        L.control1 = rec.begins();
        L.control_values[0] = rec.lines();
        if (!control_record(rec, "FIRST CONTROL RECORD", kItems, status)) return;
    }
    {
        static constexpr const char* kItems[6] = {"DT", "TINI", "TEND", "DTMIN", "MAXITER", "TOL"};
        Record rec;
        rec(C.DT)(C.TINI)(C.TEND)(C.DTMIN)(C.MAXITER)(C.TOL);
        L.control2 = rec.begins();
        L.control_values[1] = rec.lines();
        if (!control_record(rec, "SECOND CONTROL RECORD", kItems, status)) return;
    }
    set_slab_sizes();
    // Nodes per element outside the element types size no array: SLABIN's control check
    // refuses them before any is used.
    if (!(C.NNODE == 4 || C.NNODE == 8 || C.NNODE == 9)) return;
    if (!counts_held(status)) return;
    allocate_slab_arrays();
}

void SLABIN(RArr2& XYNOD,
            RArr2& PRMAT,
            RArr2& VALFIX,
            IArr1& NODFIX,
            RArr2& VALNLD,
            RArr2& VALNST,
            RArr2& VALDLD,
            RArr2& VALDST,
            RArr2& VALCLD,
            RArr2& VALCST,
            RArr2& XYCTS,
            RArr2& VALELD,
            RArr2& VALEST,
            RArr2& XYCLD,
            RArr2& XYCST,
            IArr1& LOCNLD,
            IArr1& LOCNST,
            IArr1& LOCDLD,
            IArr1& LOCDST,
            IArr1& LOCCLD,
            IArr1& LOCCST,
            IArr1& LOCCTS,
            IArr2& LOCELD,
            IArr2& LOCEST,
            IArr2& KODFIX,
            IArr2& NODEL,
            IArr1& MATEL,
            IArr1& LABELN,
            IArr1& LABELE,
            int& status) {
    const auto& C = SLABCTL;
    auto& L = SLABWK.LINES;
    Reader rd(status);
    // A deck with faults: the rest of it listed, the first fault on the runtime log.
    const auto refuse = [&] {
        rd.list_rest_of_deck();
        report_slab_faults(kStatusInputInconsistent, status);
    };
    // After a block: whether the reading ends there, on a record that cannot be read or one
    // whose line holds more than its layout (the deck refused).
    const auto stops = [&] {
        if (status != 0) return true;
        if (!rd.halted()) return false;
        refuse();
        return true;
    };

    write_fmt(kChSlabReport, kControls1,
              {C.NPOIN, C.NELEM, C.NVFIX, C.NCASE, C.NTYPE, C.NNODE, C.NDOFN, C.NMATS, C.NPROP,
               C.NGAUS, C.NDIME, C.NSTRE, C.NEVAB});
    write_fmt(kChSlabReport, kControls2,
              {C.NNLOD, C.NNSTI, C.NDLOD, C.NDSTI, C.NCLOD, C.NCSTI, C.NCTSTI});
    write_fmt(kChSlabReport, kControls3, {C.DT, C.TINI, C.TEND, C.DTMIN, C.MAXITER});

    check_controls(rd);
    CHECK1(status); // lists the rest of the deck itself on a failure
    if (status != 0) return;
    if (rd.diagnosed()) {
        refuse();
        return;
    }

    // Block 1, elements: the element number of each record decides which element it fills.
    write_fmt(kChSlabReport, kElemHead, {});
    for (int k = 1; k <= C.NELEM; ++k) {
        Record rec;
        int e = 0, label = 0, mat = 0;
        rec(e)(label)(mat);
        std::vector<int> nodes(static_cast<std::size_t>(C.NNODE), 0);
        for (auto& n : nodes)
            rec(n);
        if (!rd.end(rec, "ELEMENTS", k)) break;
        if (!rd.in_range(kElementNumber, value_at(rec, "ELEMENTS", "ELEMENT", k, 1),
                         "ELEMENT NUMBER", e, C.NELEM))
            continue;
        auto& line = L.element[static_cast<std::size_t>(e)];
        rd.first_record(value_at(rec, "ELEMENTS", "ELEMENT", k, 1), "ELEMENT NUMBER", e, line);
        rd.printable(value_at(rec, "ELEMENTS", "ELEMENT", k, 2), label,
                     "THE SLAB REPORT PRINTS AN ELEMENT'S LABEL IN FIVE COLUMNS");
        line = rec.begins();
        if (rec.begins() < rec.ends())
            L.element_values[e] = rec.lines();
        else
            L.element_values.erase(e);
        LABELE(e) = label;
        MATEL(e) = mat;
        std::vector<FItem> items{label, mat};
        for (int i = 1; i <= C.NNODE; ++i) {
            NODEL(i, e) = nodes[static_cast<std::size_t>(i - 1)];
            items.emplace_back(NODEL(i, e));
        }
        write_fmt(kChSlabReport, kElemLine, items);
    }
    if (stops()) return;

    // Block 2, nodes: up to the record of node NPOIN; a node without a record stays at (0, 0)
    // and is a fault of the deck.
    write_fmt(kChSlabReport, kNodeHead1, {});
    write_fmt(kChSlabReport, kNodeHead2, {});
    XYNOD.fill(0.0);
    int last = 0; // the line of the record of node NPOIN, which ends the block
    for (int k = 1;; ++k) {
        Record rec;
        int n = 0, label = 0;
        double xy[2] = {0.0, 0.0};
        rec(n)(label);
        for (int d = 0; d < C.NDIME; ++d)
            rec(xy[d]);
        if (!rd.end(rec, "NODES", k)) break;
        if (!rd.in_range(kNodeNumber, value_at(rec, "NODES", "NODE", k, 1), "NODE NUMBER", n,
                         C.NPOIN))
            continue;
        auto& line = L.node[static_cast<std::size_t>(n)];
        rd.first_record(value_at(rec, "NODES", "NODE", k, 1), "NODE NUMBER", n, line);
        rd.printable(value_at(rec, "NODES", "NODE", k, 2), label,
                     "THE STEP-DATA FILE PRINTS A NODE'S LABEL IN FIVE COLUMNS");
        line = rec.begins();
        LABELN(n) = label;
        XYNOD(1, n) = xy[0];
        XYNOD(2, n) = xy[1];
        if (n == C.NPOIN) {
            last = rec.begins();
            break;
        }
    }
    if (stops()) return;
    for (int n = 1; n <= C.NPOIN; ++n)
        write_fmt(kChSlabReport, kNodeLine, {LABELN(n), XYNOD(1, n), XYNOD(2, n)});
    int unplaced = 0;
    for (int n = 1; n < C.NPOIN; ++n) {
        if (L.node[static_cast<std::size_t>(n)] != 0) continue;
        if (++unplaced > kSlabNamedPerError) continue;
        rd.diagnose(kNodeWithoutRecord,
                    "NODE " + num(n) + " HAS NO RECORD BEFORE THAT OF NODE " + num(C.NPOIN) +
                        deck_line(last) + ", WHICH ENDS THE NODE BLOCK",
                    {last, "NODES", "NODE " + num(n),
                     "NO RECORD PLACES THE NODE: THE BLOCK ENDS WITH THE RECORD OF NODE NPOIN = " +
                         num(C.NPOIN)});
    }
    if (unplaced > kSlabNamedPerError)
        rd.more(kNodeWithoutRecord, unplaced - kSlabNamedPerError, "NODES WITHOUT A RECORD");

    // Block 3, restraints, in record order; a node outside the mesh is the mesh check's error 22.
    write_fmt(kChSlabReport, kFixHead1, {});
    write_fmt(kChSlabReport, kFixHead2, {});
    for (int r = 1; r <= C.NVFIX; ++r) {
        Record rec;
        rec(NODFIX(r));
        for (int d = 1; d <= C.NDOFN; ++d)
            rec(KODFIX(d, r));
        read_values(rec, VALFIX, r, C.NDOFN);
        L.restraint[static_cast<std::size_t>(r)] = rec.begins();
        if (!rd.end(rec, "RESTRAINTS", r)) break;
        const int n = NODFIX(r);
        std::vector<FItem> items{n >= 1 && n <= C.NPOIN ? LABELN(n) : n};
        for (int d = 1; d <= C.NDOFN; ++d)
            items.emplace_back(KODFIX(d, r));
        for (int d = 1; d <= C.NDOFN; ++d)
            items.emplace_back(VALFIX(d, r));
        write_fmt(kChSlabReport, kFixLine, items);
        check_restraint_codes(rd, r, rec, KODFIX);
    }
    if (stops()) return;

    // Block 4, materials: each record's values checked, and every material an element names
    // given by a record.
    write_fmt(kChSlabReport, kMatHead1, {});
    write_fmt(kChSlabReport, kMatHead2, {});
    for (int k = 1; k <= C.NMATS; ++k) {
        Record rec;
        int m = 0;
        std::vector<double> props(static_cast<std::size_t>(C.NPROP), 0.0);
        rec(m);
        for (auto& p : props)
            rec(p);
        if (!rd.end(rec, "MATERIALS", k)) break;
        const At at = value_at(rec, "MATERIALS", "MATERIAL", k, 1);
        if (!rd.in_range(kMaterialNumber, at, "MATERIAL NUMBER", m, C.NMATS)) continue;
        auto& line = L.material[static_cast<std::size_t>(m)];
        rd.first_record(at, "MATERIAL NUMBER", m, line);
        line = rec.begins();
        std::vector<FItem> items{m};
        for (int p = 1; p <= C.NPROP; ++p) {
            PRMAT(p, m) = props[static_cast<std::size_t>(p - 1)];
            items.emplace_back(PRMAT(p, m));
        }
        write_fmt(kChSlabReport, kMatLine, items);
        check_material(rd, k, rec, PRMAT, m);
    }
    if (stops()) return;
    std::vector<char> told(static_cast<std::size_t>(C.NMATS) + 1, 0);
    for (int e = 1; e <= C.NELEM; ++e) {
        const int m = MATEL(e);
        if (m < 1 || m > C.NMATS || L.material[static_cast<std::size_t>(m)] != 0 ||
            told[static_cast<std::size_t>(m)])
            continue;
        rd.diagnose(
            kMaterialMissing,
            "MATERIAL " + num(m) + " OF ELEMENT " + num(LABELE(e)) +
                " IS GIVEN BY NO MATERIAL RECORD",
            slab_element_fault(e, 3, slab_element_name(e),
                               "MATERIAL NUMBER " + num(m) + ": NO MATERIAL RECORD GIVES IT"));
        told[static_cast<std::size_t>(m)] = 1; // one diagnosis per material
    }

    // Blocks 5 to 13, each only when it has records; a point in no element is a fault too (the
    // points are located after the mesh checks). The last block read is the one the deck ends
    // with.
    const char* block = "MATERIALS";
    const auto locate = [&](int n, RArr2& xy, IArr1& iel, SlabPoints kind) {
        int located = 0;
        LOCPT(n, xy, iel, NODEL, XYNOD, kind, located);
        if (located != 0) rd.diagnosed_elsewhere();
    };
    const auto lines_of = [&](SlabPoints kind) -> std::vector<int>& {
        return L.point[static_cast<int>(kind)];
    };
    const Table nodes{"NODE NUMBER", C.NPOIN, kLoadNode, kNodeValHead, LABELN};
    const Table elements{"ELEMENT NUMBER", C.NELEM, kLoadElement, kElemValHead, LABELE};
    if (C.NNLOD > 0) {
        block = "NODAL LOADS";
        read_placed_block(rd, block, "(/,/,' NODAL LOADS')", C.NNLOD, LOCNLD, VALNLD, nodes);
        if (stops()) return;
    }
    if (C.NNSTI > 0) {
        block = "NODAL STIFFNESSES";
        read_placed_block(rd, block, "(/,/,' NODAL STIFFNESSES')", C.NNSTI, LOCNST, VALNST, nodes);
        if (stops()) return;
    }
    if (C.NDLOD > 0) {
        block = "DISTRIBUTED LOADS";
        read_placed_block(rd, block, "(/,/,' DISTRIBUTED LOADS')", C.NDLOD, LOCDLD, VALDLD,
                          elements);
        if (stops()) return;
    }
    if (C.NDSTI > 0) {
        block = "DISTRIBUTED STIFFNESSES";
        read_placed_block(rd, block, "(/,/,' DISTRIBUTED STIFFNESSES')", C.NDSTI, LOCDST, VALDST,
                          elements);
        if (stops()) return;
    }
    if (C.NCLOD > 0) {
        block = "CONCENTRATED LOADS";
        read_point_block(rd, block, "(/,/,' CONCENTRATED LOADS')", C.NCLOD, XYCLD, &VALCLD,
                         lines_of(SlabPoints::ConcentratedLoads));
        if (stops()) return;
    }
    if (C.NCSTI > 0) {
        block = "CONCENTRATED STIFFNESSES";
        read_point_block(rd, block, "(/,/,' CONCENTRATED STIFFNESSES')", C.NCSTI, XYCST, &VALCST,
                         lines_of(SlabPoints::ConcentratedStiffnesses));
        if (stops()) return;
    }
    if (C.NELOD > 0) {
        block = "EDGE LOADS";
        read_edge_block(rd, block, "(/,/,' EDGE LOADS')", C.NELOD, LOCELD, VALELD);
        if (stops()) return;
    }
    if (C.NESTI > 0) {
        block = "EDGE STIFFNESSES";
        read_edge_block(rd, block, "(/,/,' EDGE STIFFNESS')", C.NESTI, LOCEST, VALEST);
        if (stops()) return;
    }
    if (C.NCTSTI > 0) {
        block = "COUPLED PILE POINTS";
        read_point_block(rd, block, "(/,/,' CONCENTRATED TOTAL STIFFNESSES')", C.NCTSTI, XYCTS,
                         nullptr, lines_of(SlabPoints::CoupledPiles));
        if (stops()) return;
    }
    rd.deck_ends(block);
    if (rd.diagnosed()) {
        refuse();
        return;
    }

    GAUSPT();
    CHECK2(XYNOD, NODFIX, KODFIX, NODEL, MATEL, status);
    if (status != 0) return;
    check_areas(rd, XYNOD, NODEL);
    if (rd.diagnosed()) {
        refuse();
        return;
    }
    // The points are located once the mesh is known sound: a point in a folded element or one
    // on a node outside the mesh would be reported as lost rather than the element as faulty.
    if (C.NCLOD > 0) locate(C.NCLOD, XYCLD, LOCCLD, SlabPoints::ConcentratedLoads);
    if (C.NCSTI > 0) locate(C.NCSTI, XYCST, LOCCST, SlabPoints::ConcentratedStiffnesses);
    if (C.NCTSTI > 0) locate(C.NCTSTI, XYCTS, LOCCTS, SlabPoints::CoupledPiles);
    if (rd.diagnosed()) refuse();
}

void read_slab_deck(int& status) {
    read_slab_controls(status);
    auto& W = SLABWK;
    if (status == 0)
        SLABIN(W.XYNOD, W.PRMAT, W.VALFIX, W.NODFIX, W.VALNLD, W.VALNST, W.VALDLD, W.VALDST,
               W.VALCLD, W.VALCST, W.XYCTS, W.VALELD, W.VALEST, W.XYCLD, W.XYCST, W.LOCNLD,
               W.LOCNST, W.LOCDLD, W.LOCDST, W.LOCCLD, W.LOCCST, W.LOCCTS, W.LOCELD, W.LOCEST,
               W.KODFIX, W.NODEL, W.MATEL, W.LABELN, W.LABELE, status);
}

} // namespace pc
