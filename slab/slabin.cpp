// The slab deck after its control records: the echo of the control values, the mesh, the
// restraints and materials, the optional blocks of loads, springs and coupled pile points, each
// record echoed to the slab report and every number that addresses a table checked as it is read.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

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
};

std::string num(long long v) { return fmt_i(v, 0); }

std::string deck_line(int line) { return " (DECK LINE " + num(line) + ")"; }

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
    // A number of record k of a block outside 1..upper.
    bool in_range(int error,
                  const char* section,
                  const char* record,
                  int k,
                  int line,
                  const char* item,
                  int value,
                  int upper) {
        if (value >= 1 && value <= upper) return true;
        const std::string problem =
            std::string(item) + " " + num(value) + " IS OUTSIDE 1 TO " + num(upper);
        diagnose(error,
                 std::string(record) + " RECORD " + num(k) + deck_line(line) + ": " + problem,
                 {line, section, "RECORD " + num(k), problem});
        return false;
    }
    // A record number that an earlier record of the block gave already (whose line is earlier).
    bool first_record(const char* section,
                      const char* record,
                      int k,
                      int line,
                      const char* item,
                      int value,
                      int earlier) {
        if (earlier == 0) return true;
        diagnose(kRepeatedRecord,
                 std::string(record) + " RECORD " + num(k) + deck_line(line) + ": " + item + " " +
                     num(value) + " REPEATS THE RECORD OF DECK LINE " + num(earlier),
                 {line, section, "RECORD " + num(k),
                  std::string(item) + " " + num(value) + " IS GIVEN ALREADY AT DECK LINE " +
                      num(earlier)});
        return false;
    }
    // A record that cannot be read: the warning block on the slab report and the runtime log,
    // after the first fault of the deck found before it.
    bool failed(const ListIn& in, const char* section, int k) {
        if (in.ok()) return false;
        std::string problem;
        switch (in.result()) {
        case ListIn::Result::End:
            problem = "THE SLAB DECK ENDS BEFORE THIS RECORD IS COMPLETE";
            break;
        case ListIn::Result::Range:
            problem = "'" + in.token() + "' IS BEYOND THE RANGE OF A REAL NUMBER";
            break;
        default:
            problem = "'" + in.token() + "' IS NOT " + in.expected();
            break;
        }
        if (diagnosed_) report_slab_faults(kStatusSlabFailed, status_);
        warning_block(input_warning_lines(channel_path(kChSlabDeck), in.line(), section,
                                          "RECORD " + num(k) + ", VALUE " + num(in.item()),
                                          problem),
                      {kChSlabReport, kChStdErr});
        status_ = kStatusSlabFailed;
        return true;
    }
    bool diagnosed() const { return diagnosed_; }
    int& status() { return status_; }

  private:
    int& status_;
    bool diagnosed_ = false;
};

// The records of the deck not read yet, each as 80 columns after five blanks.
void list_rest_of_deck() {
    write_fmt(kChSlabReport, kPostDisaster, {});
    std::string line;
    while (read_line(kChSlabDeck, line)) {
        line.resize(80, ' ');
        write_record(kChSlabReport, "     " + line);
    }
}

// A record of NDOFN values after the number that places it: the values into column q of vals.
bool read_values(ListIn& in, RArr2& vals, int q, int n) {
    for (int d = 1; d <= n; ++d)
        in(vals(d, q));
    return in.ok();
}

void echo_values(const Format& f, int lead, const RArr2& vals, int q) {
    std::vector<FItem> items{lead};
    for (int d = 1; d <= vals.size1(); ++d)
        items.emplace_back(vals(d, q));
    write_fmt(kChSlabReport, f, items);
}

// Blocks 5 and 6: nodal loads or stiffnesses.
void read_nodal_block(Reader& rd,
                      const char* section,
                      const char* heading,
                      int count,
                      IArr1& loc,
                      RArr2& vals,
                      const IArr1& LABELN) {
    const auto& C = SLABCTL;
    write_fmt(kChSlabReport, std::string_view(heading), {});
    write_fmt(kChSlabReport, kNodeValHead, {});
    for (int q = 1; q <= count; ++q) {
        ListIn in(kChSlabDeck);
        int n = 0;
        in(n);
        const int at = in.line();
        read_values(in, vals, q, C.NDOFN);
        if (rd.failed(in, section, q)) return;
        if (!rd.in_range(kLoadNode, section, section, q, at, "NODE NUMBER", n, C.NPOIN)) continue;
        loc(q) = n;
        echo_values(kValLine, LABELN(n), vals, q);
    }
}

// Blocks 7 and 8: distributed loads or stiffnesses.
void read_element_block(Reader& rd,
                        const char* section,
                        const char* heading,
                        int count,
                        IArr1& loc,
                        RArr2& vals,
                        const IArr1& LABELE) {
    const auto& C = SLABCTL;
    write_fmt(kChSlabReport, std::string_view(heading), {});
    write_fmt(kChSlabReport, kElemValHead, {});
    for (int q = 1; q <= count; ++q) {
        ListIn in(kChSlabDeck);
        int e = 0;
        in(e);
        const int at = in.line();
        read_values(in, vals, q, C.NDOFN);
        if (rd.failed(in, section, q)) return;
        if (!rd.in_range(kLoadElement, section, section, q, at, "ELEMENT NUMBER", e, C.NELEM))
            continue;
        loc(q) = e;
        echo_values(kValLine, LABELE(e), vals, q);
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
        ListIn in(kChSlabDeck);
        in(xy(1, q));
        lines[static_cast<std::size_t>(q)] = in.line();
        in(xy(2, q));
        if (vals) read_values(in, *vals, q, C.NDOFN);
        if (rd.failed(in, section, q)) return;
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
        ListIn in(kChSlabDeck);
        int e = 0, side = 0, dof = 0;
        in(e);
        const int at = in.line();
        in(side)(dof);
        read_values(in, vals, q, 3);
        if (rd.failed(in, section, q)) return;
        // All three are checked, so that one record shows each of its faults.
        const bool ok_e =
            rd.in_range(kLoadElement, section, section, q, at, "ELEMENT NUMBER", e, C.NELEM);
        const bool ok_s = rd.in_range(kEdgeSide, section, section, q, at, "SIDE", side, 4);
        const bool ok_d =
            rd.in_range(kEdgeDof, section, section, q, at, "DEGREE OF FREEDOM", dof, 6);
        if (!(ok_e && ok_s && ok_d)) continue;
        loc(1, q) = e;
        loc(2, q) = side;
        loc(3, q) = dof;
        write_fmt(kChSlabReport, kEdgeLine, {e, side, dof, vals(1, q), vals(2, q), vals(3, q)});
    }
}

// The codes of restraint record r: 0 free, 1 prescribed, 2 free with its reaction the value
// times the displacement; any other is a typing fault.
void check_restraint_codes(Reader& rd, int r, int line, const IArr2& KODFIX) {
    static constexpr const char* kDof[6] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    for (int d = 1; d <= SLABCTL.NDOFN; ++d) {
        const int code = KODFIX(d, r);
        if (code >= 0 && code <= 2) continue;
        const std::string what = std::string("CODE ") + num(code) + " OF " + kDof[d - 1];
        rd.diagnose(kRestraintCode,
                    "RESTRAINT RECORD " + num(r) + deck_line(line) + ": " + what +
                        " IS NOT 0, 1 OR 2",
                    {line, "RESTRAINTS", "RECORD " + num(r) + ", CODE OF " + kDof[d - 1],
                     "CODE = " + num(code) +
                         ": EXPECTED 0 (FREE), 1 (PRESCRIBED) OR 2 (FREE, ITS REACTION THE VALUE "
                         "TIMES THE DISPLACEMENT)"});
    }
}

// The values of a material record that no elastic shell can have: each one a diagnosis.
void check_material(Reader& rd, int k, int line, const RArr2& PRMAT, int m) {
    const std::string where =
        "MATERIAL RECORD " + num(k) + deck_line(line) + ", MATERIAL " + num(m) + ": ";
    const std::string item = "RECORD " + num(k) + ", MATERIAL " + num(m);
    auto value = [](double x) {
        return strip_blanks(fmt_e(x, 14, 6).text);
    }; // as the echo shows it
    const auto fault = [&](const std::string& problem) {
        rd.diagnose(kMaterialValue, where + problem, {line, "MATERIALS", item, problem});
    };
    const double young = PRMAT(1, m);
    const double poisson = PRMAT(2, m);
    const double thick = PRMAT(3, m);
    if (!(young > 0.0)) fault("YOUNG MODULUS " + value(young) + " IS NOT POSITIVE");
    if (!(poisson > -1.0 && poisson < 0.5))
        fault("POISSON RATIO " + value(poisson) + " IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED");
    if (!(thick > 0.0)) fault("THICKNESS " + value(thick) + " IS NOT POSITIVE");
}

// The control values the checks of CHECK1 leave open: negative optional counts, a pseudo-time
// step that does not advance, a coupling flag below 0, and coupled points that act but are not
// one for each pile of the run (point k is the head of pile k: a pile without its point would
// carry nothing, a point without its pile has no pile to evaluate).
void check_controls(Reader& rd) {
    const auto& C = SLABCTL;
    const auto& L = SLABWK.LINES;
    const std::pair<const char*, int> counts[] = {
        {"NNLOD", C.NNLOD}, {"NNSTI", C.NNSTI}, {"NDLOD", C.NDLOD},
        {"NDSTI", C.NDSTI}, {"NCLOD", C.NCLOD}, {"NCSTI", C.NCSTI},
        {"NELOD", C.NELOD}, {"NESTI", C.NESTI}, {"NCTSTI", C.NCTSTI}};
    const char* first = "FIRST CONTROL RECORD";
    for (const auto& [name, n] : counts)
        if (n < 0)
            rd.diagnose(kNegativeCount, std::string(name) + " = " + num(n) + " IS NEGATIVE",
                        {L.control1, first, std::string(name) + " = " + num(n),
                         "A COUNT CANNOT BE NEGATIVE"});
    if (!(C.DT > 0.0)) {
        const std::string dt = "DT = " + fmt_g(C.DT, 12, 5).text;
        rd.diagnose(kStepNotPositive, dt + " IS NOT POSITIVE",
                    {L.control2, "SECOND CONTROL RECORD", "DT = " + slab_real(C.DT),
                     "EXPECTED ABOVE 0: THE PSEUDO-TIME WOULD NEVER REACH TEND"});
    }
    if (C.KCOUPL < 0)
        rd.diagnose(kCouplingFlag, "KCOUPL = " + num(C.KCOUPL) + " IS NEGATIVE",
                    {L.control1, first, "KCOUPL = " + num(C.KCOUPL),
                     "EXPECTED 0 (THE PILES DO NOT ACT ON THE SLAB) OR ABOVE 0 (THEY ACT)"});
    const int npile = PILES.NPILE;
    if (C.KCOUPL > 0 && C.NCTSTI >= 0 && C.NCTSTI != npile)
        rd.diagnose(kPointsNotPiles,
                    "NCTSTI = " + num(C.NCTSTI) + " COUPLED PILE POINTS BUT " + num(npile) +
                        " PILES IN THE RUN",
                    {L.control1, first, "NCTSTI = " + num(C.NCTSTI),
                     "THE PILE DECK HAS " + num(npile) + (npile == 1 ? " PILE" : " PILES") +
                         ": ONE COUPLED PILE POINT FOR EACH IS REQUIRED, POINT K BEING THE HEAD "
                         "OF PILE K"});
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
                    {line, "ELEMENTS", slab_element_name(e), problem});
    }
    if (bad > kSlabNamedPerError)
        rd.more(kElementArea, bad - kSlabNamedPerError, "ELEMENTS OF NO AREA");
}

} // namespace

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
        list_rest_of_deck();
        report_slab_faults(kStatusInputInconsistent, status);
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
        ListIn in(kChSlabDeck);
        int e = 0, label = 0, mat = 0;
        in(e);
        const int at = in.line();
        in(label)(mat);
        std::vector<int> nodes(static_cast<std::size_t>(C.NNODE), 0);
        for (auto& n : nodes)
            in(n);
        if (rd.failed(in, "ELEMENTS", k)) return;
        if (!rd.in_range(kElementNumber, "ELEMENTS", "ELEMENT", k, at, "ELEMENT NUMBER", e,
                         C.NELEM))
            continue;
        auto& line = L.element[static_cast<std::size_t>(e)];
        rd.first_record("ELEMENTS", "ELEMENT", k, at, "ELEMENT NUMBER", e, line);
        line = at;
        LABELE(e) = label;
        MATEL(e) = mat;
        std::vector<FItem> items{label, mat};
        for (int i = 1; i <= C.NNODE; ++i) {
            NODEL(i, e) = nodes[static_cast<std::size_t>(i - 1)];
            items.emplace_back(NODEL(i, e));
        }
        write_fmt(kChSlabReport, kElemLine, items);
    }

    // Block 2, nodes: up to the record of node NPOIN; a node without a record stays at (0, 0)
    // and is a fault of the deck.
    write_fmt(kChSlabReport, kNodeHead1, {});
    write_fmt(kChSlabReport, kNodeHead2, {});
    XYNOD.fill(0.0);
    int last = 0; // the line of the record of node NPOIN, which ends the block
    for (int k = 1;; ++k) {
        ListIn in(kChSlabDeck);
        int n = 0, label = 0;
        double xy[2] = {0.0, 0.0};
        in(n);
        const int at = in.line();
        in(label);
        for (int d = 0; d < C.NDIME; ++d)
            in(xy[d]);
        if (rd.failed(in, "NODES", k)) return;
        if (!rd.in_range(kNodeNumber, "NODES", "NODE", k, at, "NODE NUMBER", n, C.NPOIN)) continue;
        auto& line = L.node[static_cast<std::size_t>(n)];
        rd.first_record("NODES", "NODE", k, at, "NODE NUMBER", n, line);
        line = at;
        LABELN(n) = label;
        XYNOD(1, n) = xy[0];
        XYNOD(2, n) = xy[1];
        if (n == C.NPOIN) {
            last = at;
            break;
        }
    }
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
        ListIn in(kChSlabDeck);
        in(NODFIX(r));
        L.restraint[static_cast<std::size_t>(r)] = in.line();
        for (int d = 1; d <= C.NDOFN; ++d)
            in(KODFIX(d, r));
        read_values(in, VALFIX, r, C.NDOFN);
        if (rd.failed(in, "RESTRAINTS", r)) return;
        const int n = NODFIX(r);
        std::vector<FItem> items{n >= 1 && n <= C.NPOIN ? LABELN(n) : n};
        for (int d = 1; d <= C.NDOFN; ++d)
            items.emplace_back(KODFIX(d, r));
        for (int d = 1; d <= C.NDOFN; ++d)
            items.emplace_back(VALFIX(d, r));
        write_fmt(kChSlabReport, kFixLine, items);
        check_restraint_codes(rd, r, L.restraint[static_cast<std::size_t>(r)], KODFIX);
    }

    // Block 4, materials: each record's values checked, and every material an element names
    // given by a record.
    write_fmt(kChSlabReport, kMatHead1, {});
    write_fmt(kChSlabReport, kMatHead2, {});
    for (int k = 1; k <= C.NMATS; ++k) {
        ListIn in(kChSlabDeck);
        int m = 0;
        std::vector<double> props(static_cast<std::size_t>(C.NPROP), 0.0);
        in(m);
        const int at = in.line();
        for (auto& p : props)
            in(p);
        if (rd.failed(in, "MATERIALS", k)) return;
        if (!rd.in_range(kMaterialNumber, "MATERIALS", "MATERIAL", k, at, "MATERIAL NUMBER", m,
                         C.NMATS))
            continue;
        auto& line = L.material[static_cast<std::size_t>(m)];
        rd.first_record("MATERIALS", "MATERIAL", k, at, "MATERIAL NUMBER", m, line);
        line = at;
        std::vector<FItem> items{m};
        for (int p = 1; p <= C.NPROP; ++p) {
            PRMAT(p, m) = props[static_cast<std::size_t>(p - 1)];
            items.emplace_back(PRMAT(p, m));
        }
        write_fmt(kChSlabReport, kMatLine, items);
        check_material(rd, k, at, PRMAT, m);
    }
    std::vector<char> told(static_cast<std::size_t>(C.NMATS) + 1, 0);
    for (int e = 1; e <= C.NELEM; ++e) {
        const int m = MATEL(e);
        if (m < 1 || m > C.NMATS || L.material[static_cast<std::size_t>(m)] != 0 ||
            told[static_cast<std::size_t>(m)])
            continue;
        const int line = slab_deck_line(L.element, e);
        rd.diagnose(kMaterialMissing,
                    "MATERIAL " + num(m) + " OF ELEMENT " + num(LABELE(e)) +
                        " IS GIVEN BY NO MATERIAL RECORD",
                    {line, "ELEMENTS", slab_element_name(e),
                     "MATERIAL NUMBER " + num(m) + ": NO MATERIAL RECORD GIVES IT"});
        told[static_cast<std::size_t>(m)] = 1; // one diagnosis per material
    }

    // Blocks 5 to 13, each only when it has records; a point in no element is a fault too.
    const auto locate = [&](int n, RArr2& xy, IArr1& iel, SlabPoints kind) {
        int located = 0;
        LOCPT(n, xy, iel, NODEL, XYNOD, kind, located);
        if (located != 0) rd.diagnosed_elsewhere();
    };
    const auto lines_of = [&](SlabPoints kind) -> std::vector<int>& {
        return L.point[static_cast<int>(kind)];
    };
    if (C.NNLOD > 0)
        read_nodal_block(rd, "NODAL LOADS", "(/,/,' NODAL LOADS')", C.NNLOD, LOCNLD, VALNLD,
                         LABELN);
    if (status != 0) return;
    if (C.NNSTI > 0)
        read_nodal_block(rd, "NODAL STIFFNESSES", "(/,/,' NODAL STIFFNESSES')", C.NNSTI, LOCNST,
                         VALNST, LABELN);
    if (status != 0) return;
    if (C.NDLOD > 0)
        read_element_block(rd, "DISTRIBUTED LOADS", "(/,/,' DISTRIBUTED LOADS')", C.NDLOD, LOCDLD,
                           VALDLD, LABELE);
    if (status != 0) return;
    if (C.NDSTI > 0)
        read_element_block(rd, "DISTRIBUTED STIFFNESSES", "(/,/,' DISTRIBUTED STIFFNESSES')",
                           C.NDSTI, LOCDST, VALDST, LABELE);
    if (status != 0) return;
    if (C.NCLOD > 0) {
        read_point_block(rd, "CONCENTRATED LOADS", "(/,/,' CONCENTRATED LOADS')", C.NCLOD, XYCLD,
                         &VALCLD, lines_of(SlabPoints::ConcentratedLoads));
        if (status != 0) return;
        locate(C.NCLOD, XYCLD, LOCCLD, SlabPoints::ConcentratedLoads);
    }
    if (C.NCSTI > 0) {
        read_point_block(rd, "CONCENTRATED STIFFNESSES", "(/,/,' CONCENTRATED STIFFNESSES')",
                         C.NCSTI, XYCST, &VALCST, lines_of(SlabPoints::ConcentratedStiffnesses));
        if (status != 0) return;
        locate(C.NCSTI, XYCST, LOCCST, SlabPoints::ConcentratedStiffnesses);
    }
    if (C.NELOD > 0)
        read_edge_block(rd, "EDGE LOADS", "(/,/,' EDGE LOADS')", C.NELOD, LOCELD, VALELD);
    if (status != 0) return;
    if (C.NESTI > 0)
        read_edge_block(rd, "EDGE STIFFNESSES", "(/,/,' EDGE STIFFNESS')", C.NESTI, LOCEST, VALEST);
    if (status != 0) return;
    if (C.NCTSTI > 0) {
        read_point_block(rd, "COUPLED PILE POINTS", "(/,/,' CONCENTRATED TOTAL STIFFNESSES')",
                         C.NCTSTI, XYCTS, nullptr, lines_of(SlabPoints::CoupledPiles));
        if (status != 0) return;
        locate(C.NCTSTI, XYCTS, LOCCTS, SlabPoints::CoupledPiles);
    }
    if (rd.diagnosed()) {
        refuse();
        return;
    }

    GAUSPT();
    CHECK2(XYNOD, NODFIX, KODFIX, NODEL, MATEL, status);
    if (status != 0) return;
    check_areas(rd, XYNOD, NODEL);
    if (rd.diagnosed()) refuse();
}

} // namespace pc
