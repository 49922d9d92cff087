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
    kMorePointsThanPiles = 35, // coupled points that act (KCOUPL > 0) beyond the run's piles
    kMaterialValue = 36,       // material record: a modulus or thickness not positive, a Poisson
                               // ratio outside -1 to 0.5
    kMaterialMissing = 37,     // a material of an element that no material record gives
};

std::string num(long long v) { return fmt_i(v, 0); }

class Reader {
  public:
    explicit Reader(int& status) : status_(status) {}

    // A numbered diagnosis on the slab report.
    void diagnose(int error, const std::string& text) {
        write_fmt(kChSlabReport, kDiagnosis, {error, text});
        diagnosed_ = true;
    }
    // A number of a record outside 1..upper.
    bool in_range(
        int error, const char* record, int k, int line, const char* item, int value, int upper) {
        if (value >= 1 && value <= upper) return true;
        diagnose(error, std::string(record) + " RECORD " + num(k) + " (DECK LINE " + num(line) +
                            "): " + item + " " + num(value) + " IS OUTSIDE 1 TO " + num(upper));
        return false;
    }
    // A record that cannot be read: the warning block on the slab report and the runtime log.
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
        read_values(in, vals, q, C.NDOFN);
        if (rd.failed(in, section, q)) return;
        if (!rd.in_range(kLoadNode, section, q, in.line(), "NODE NUMBER", n, C.NPOIN)) continue;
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
        read_values(in, vals, q, C.NDOFN);
        if (rd.failed(in, section, q)) return;
        if (!rd.in_range(kLoadElement, section, q, in.line(), "ELEMENT NUMBER", e, C.NELEM))
            continue;
        loc(q) = e;
        echo_values(kValLine, LABELE(e), vals, q);
    }
}

// Blocks 9, 10 and 13: points by their X, Y (and NDOFN values when nval is not 0).
void read_point_block(
    Reader& rd, const char* section, const char* heading, int count, RArr2& xy, RArr2* vals) {
    const auto& C = SLABCTL;
    write_fmt(kChSlabReport, std::string_view(heading), {});
    write_fmt(kChSlabReport, vals ? kPointValHead : kPileHead, {});
    for (int q = 1; q <= count; ++q) {
        ListIn in(kChSlabDeck);
        in(xy(1, q))(xy(2, q));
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
        in(e)(side)(dof);
        read_values(in, vals, q, 3);
        if (rd.failed(in, section, q)) return;
        // All three are checked, so that one record shows each of its faults.
        const int line = in.line();
        const bool ok_e = rd.in_range(kLoadElement, section, q, line, "ELEMENT NUMBER", e, C.NELEM);
        const bool ok_s = rd.in_range(kEdgeSide, section, q, line, "SIDE", side, 4);
        const bool ok_d = rd.in_range(kEdgeDof, section, q, line, "DEGREE OF FREEDOM", dof, 6);
        if (!(ok_e && ok_s && ok_d)) continue;
        loc(1, q) = e;
        loc(2, q) = side;
        loc(3, q) = dof;
        write_fmt(kChSlabReport, kEdgeLine, {e, side, dof, vals(1, q), vals(2, q), vals(3, q)});
    }
}

// The values of a material record that no elastic shell can have: each one a diagnosis.
void check_material(Reader& rd, int k, int line, const RArr2& PRMAT, int m) {
    const std::string where =
        "MATERIAL RECORD " + num(k) + " (DECK LINE " + num(line) + "), MATERIAL " + num(m) + ": ";
    auto value = [](double x) {
        return strip_blanks(fmt_e(x, 14, 6).text);
    }; // as the echo shows it
    const double young = PRMAT(1, m);
    const double poisson = PRMAT(2, m);
    const double thick = PRMAT(3, m);
    if (!(young > 0.0))
        rd.diagnose(kMaterialValue, where + "YOUNG MODULUS " + value(young) + " IS NOT POSITIVE");
    if (!(poisson > -1.0 && poisson < 0.5))
        rd.diagnose(kMaterialValue, where + "POISSON RATIO " + value(poisson) +
                                        " IS NOT BETWEEN -1 AND 0.5, BOTH EXCLUDED");
    if (!(thick > 0.0))
        rd.diagnose(kMaterialValue, where + "THICKNESS " + value(thick) + " IS NOT POSITIVE");
}

// The control values the checks of CHECK1 leave open: negative optional counts, a pseudo-time
// step that does not advance, more acting coupled points than the run has piles.
void check_controls(Reader& rd) {
    const auto& C = SLABCTL;
    const std::pair<const char*, int> counts[] = {
        {"NNLOD", C.NNLOD}, {"NNSTI", C.NNSTI}, {"NDLOD", C.NDLOD},
        {"NDSTI", C.NDSTI}, {"NCLOD", C.NCLOD}, {"NCSTI", C.NCSTI},
        {"NELOD", C.NELOD}, {"NESTI", C.NESTI}, {"NCTSTI", C.NCTSTI}};
    for (const auto& [name, n] : counts)
        if (n < 0) rd.diagnose(kNegativeCount, std::string(name) + " = " + num(n) + " IS NEGATIVE");
    if (!(C.DT > 0.0))
        rd.diagnose(kStepNotPositive, "DT = " + fmt_g(C.DT, 12, 5).text + " IS NOT POSITIVE");
    if (C.KCOUPL > 0 && C.NCTSTI > PILES.NPILE)
        rd.diagnose(kMorePointsThanPiles, "NCTSTI = " + num(C.NCTSTI) +
                                              " COUPLED PILE POINTS BUT " + num(PILES.NPILE) +
                                              " PILES IN THE RUN");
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
    Reader rd(status);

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
        list_rest_of_deck();
        status = kStatusSlabFailed;
        return;
    }

    // Block 1, elements: the element number of each record decides which element it fills.
    write_fmt(kChSlabReport, kElemHead, {});
    for (int k = 1; k <= C.NELEM; ++k) {
        ListIn in(kChSlabDeck);
        int e = 0, label = 0, mat = 0;
        in(e)(label)(mat);
        std::vector<int> nodes(static_cast<std::size_t>(C.NNODE), 0);
        for (auto& n : nodes)
            in(n);
        if (rd.failed(in, "ELEMENTS", k)) return;
        if (!rd.in_range(kElementNumber, "ELEMENT", k, in.line(), "ELEMENT NUMBER", e, C.NELEM))
            continue;
        LABELE(e) = label;
        MATEL(e) = mat;
        std::vector<FItem> items{label, mat};
        for (int i = 1; i <= C.NNODE; ++i) {
            NODEL(i, e) = nodes[static_cast<std::size_t>(i - 1)];
            items.emplace_back(NODEL(i, e));
        }
        write_fmt(kChSlabReport, kElemLine, items);
    }

    // Block 2, nodes: up to the record of node NPOIN; a node without a record stays at (0, 0).
    write_fmt(kChSlabReport, kNodeHead1, {});
    write_fmt(kChSlabReport, kNodeHead2, {});
    XYNOD.fill(0.0);
    for (int k = 1;; ++k) {
        ListIn in(kChSlabDeck);
        int n = 0, label = 0;
        double xy[2] = {0.0, 0.0};
        in(n)(label);
        for (int d = 0; d < C.NDIME; ++d)
            in(xy[d]);
        if (rd.failed(in, "NODES", k)) return;
        if (n == C.NPOIN) {
            LABELN(n) = label;
            XYNOD(1, n) = xy[0];
            XYNOD(2, n) = xy[1];
            break;
        }
        if (!rd.in_range(kNodeNumber, "NODE", k, in.line(), "NODE NUMBER", n, C.NPOIN)) continue;
        LABELN(n) = label;
        XYNOD(1, n) = xy[0];
        XYNOD(2, n) = xy[1];
    }
    for (int n = 1; n <= C.NPOIN; ++n)
        write_fmt(kChSlabReport, kNodeLine, {LABELN(n), XYNOD(1, n), XYNOD(2, n)});

    // Block 3, restraints, in record order; a node outside the mesh is the mesh check's error 22.
    write_fmt(kChSlabReport, kFixHead1, {});
    write_fmt(kChSlabReport, kFixHead2, {});
    for (int r = 1; r <= C.NVFIX; ++r) {
        ListIn in(kChSlabDeck);
        in(NODFIX(r));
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
    }

    // Block 4, materials: each record's values checked, and every material an element names
    // given by a record.
    write_fmt(kChSlabReport, kMatHead1, {});
    write_fmt(kChSlabReport, kMatHead2, {});
    std::vector<char> given(static_cast<std::size_t>(C.NMATS) + 1, 0);
    for (int k = 1; k <= C.NMATS; ++k) {
        ListIn in(kChSlabDeck);
        int m = 0;
        std::vector<double> props(static_cast<std::size_t>(C.NPROP), 0.0);
        in(m);
        for (auto& p : props)
            in(p);
        if (rd.failed(in, "MATERIALS", k)) return;
        if (!rd.in_range(kMaterialNumber, "MATERIAL", k, in.line(), "MATERIAL NUMBER", m, C.NMATS))
            continue;
        std::vector<FItem> items{m};
        for (int p = 1; p <= C.NPROP; ++p) {
            PRMAT(p, m) = props[static_cast<std::size_t>(p - 1)];
            items.emplace_back(PRMAT(p, m));
        }
        write_fmt(kChSlabReport, kMatLine, items);
        check_material(rd, k, in.line(), PRMAT, m);
        given[static_cast<std::size_t>(m)] = 1;
    }
    for (int e = 1; e <= C.NELEM; ++e) {
        const int m = MATEL(e);
        if (m < 1 || m > C.NMATS || given[static_cast<std::size_t>(m)]) continue;
        rd.diagnose(kMaterialMissing, "MATERIAL " + num(m) + " OF ELEMENT " + num(LABELE(e)) +
                                          " IS GIVEN BY NO MATERIAL RECORD");
        given[static_cast<std::size_t>(m)] = 1; // one diagnosis per material
    }

    // Blocks 5 to 13, each only when it has records.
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
                         &VALCLD);
        if (status != 0) return;
        LOCPT(C.NCLOD, XYCLD, LOCCLD, NODEL, XYNOD, SlabPoints::ConcentratedLoads, status);
    }
    if (status != 0) return;
    if (C.NCSTI > 0) {
        read_point_block(rd, "CONCENTRATED STIFFNESSES", "(/,/,' CONCENTRATED STIFFNESSES')",
                         C.NCSTI, XYCST, &VALCST);
        if (status != 0) return;
        LOCPT(C.NCSTI, XYCST, LOCCST, NODEL, XYNOD, SlabPoints::ConcentratedStiffnesses, status);
    }
    if (status != 0) return;
    if (C.NELOD > 0)
        read_edge_block(rd, "EDGE LOADS", "(/,/,' EDGE LOADS')", C.NELOD, LOCELD, VALELD);
    if (status != 0) return;
    if (C.NESTI > 0)
        read_edge_block(rd, "EDGE STIFFNESSES", "(/,/,' EDGE STIFFNESS')", C.NESTI, LOCEST, VALEST);
    if (status != 0) return;
    if (C.NCTSTI > 0) {
        read_point_block(rd, "COUPLED PILE POINTS", "(/,/,' CONCENTRATED TOTAL STIFFNESSES')",
                         C.NCTSTI, XYCTS, nullptr);
        if (status != 0) return;
        LOCPT(C.NCTSTI, XYCTS, LOCCTS, NODEL, XYNOD, SlabPoints::CoupledPiles, status);
    }
    if (status != 0) {
        list_rest_of_deck();
        return;
    }
    if (rd.diagnosed()) {
        list_rest_of_deck();
        status = kStatusSlabFailed;
        return;
    }

    GAUSPT();
    CHECK2(XYNOD, NODFIX, KODFIX, NODEL, MATEL, status);
}

} // namespace pc
