// The echo of Table C (channel 32): load cases with their loads, specified degrees of freedom,
// entries of distributed load and soil movement, stiffness levels, incremental factors and
// controls; the case envelopes, the load combinations and their envelopes; the sets of
// distributed load and soil movement. Cases without levels or factors get the ten defaults
// here, and each case's and combination's controls are copied into the current-case variables.
#include <climits>
#include <cmath>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"
#include "loads/loads.hpp"

namespace pc {
namespace {

constexpr int kEcho = kChEcho;

const Format kTableC("(/,/,/,5X,'* TABLE C *  LOAD AND CONTROL PARAMETERS')");
const Format kCasesHead("(/,/,5X,'** LOAD CASES **',/)");
const Format kCaseCount("(/,5X,'NUMBER OF LOAD CASES :',I5)");
const Format kCaseHead("(/,/,5X,'LOAD CASE    : ',I5,/,5X,'CASE NAME    : ',A80)");
const Format kLoadType("(5X,'LOAD TYPE    : ',A32)");
// The closing $ keeps the line open, so the WRREAL that follows in load_case puts the number on
// the same line and WREOL ends it. The other formats here that end in $ work the same way. Without
// the $ the value would drop to a line of its own.
const Format kScale("(5X,'SCALE FACTOR : ',$)");
const Format kLine5("(5X,A)");
const Format kLine9("(9X,A)");

const Format kConcHead("(/,5X,'* CONCENTRATED LOADS *',/)");
const Format kConcCols2D("(5X,'  NL     VERT.LOAD     HOR.LOAD      ',"
                         "'MOMENT      COORD X      COORD Y')");
const Format kConcUnits2D("(6X,'          ',1X,A3,'       ',3X,A3,7X,2X,A3,A1,A2,'    ','    ',"
                          "2X,A2,10X,A2)");
const Format kConcCols3D("(4X,'NL ',' VERT.LOAD HR.LOAD Y HR.LOAD Z',"
                         "'  MOMENT X  MOMENT Y  MOMENT Z','   COORD X   COORD Y   COORD Z')");
const Format kConcUnits3D("(4X,3X,4X,A3,3X,4X,A3,3X,4X,A3,3X,3X,A3,A1,A2,1X,3X,A3,A1,A2,1X,"
                          "3X,A3,A1,A2,1X,3(5X,A2,3X))");
const Format kOriginHead("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
const Format kOrigin2D("(/,13X,' VER.LOAD X,',A3,3X,' HOR.LOAD Y,',A3,3X,' MOMENT,',A3,A1,A2)");
const Format kOriginF3D("(/,11X,' VER.LOAD X,',A3,5X,'HOR.LOAD Y,',A3,5X,'HOR.LOAD Z,',A3)");
const Format kOriginM3D("(/,11X,' MOMENT X,',A3,A1,A2,3X,' MOMENT Y,',A3,A1,A2,3X,"
                        "' MOMENT Z,',A3,A1,A2)");

const Format kSpecHead("(/,5X,'* SPECIFIED DISPLACEMENTS/LOADS *',/)");
const Format kDofText("(5X,A,$)");
// The three item formats fill the same 19 columns, so the labels line up. A force or displacement
// takes 11 characters of text, 3 of unit and 5 blanks; a moment takes 11, then 6 for its joined
// unit, then 2 blanks; a rotation takes 14, its text already holding RAD, then 5 blanks. A longer
// label text would shift its value to the right.
const Format kForceItem("(5X,A,A3,5X,$)");
const Format kMomentItem("(5X,A,A3,A1,A2,2X,$)");
const Format kRotationItem("(5X,A,5X,$)");
const Format kLocation("(5X,'- LOCATION',$)");

const Format kDistHead("(/,5X,'* DISTRIBUTED LOADS *',/)");
const Format kSoilMoveHead("(/,5X,'* SOIL MOVEMENT *',/)");
const Format kEntryCols2D("(5X,'  NL    AXIS    INI_PILE  END_PILE','  INC_PILE    SET_Y ',"
                          "'   FACTOR_Y')");
const Format kEntryCols3D("(5X,'  NL    AXIS    INI_PILE  END_PILE','  INC_PILE    SET_Y ',"
                          "'   FACTOR_Y     SET_Z    FACTOR_Z')");
const Format kEntryRow("(5X,I4,3X,A6,3(I8,2X),4X,$)");
const Format kGlobalNote("(/,5X,'NOTE: FOR GLOBAL LOADING, AXIAL ','COMPONENT IS CONSIDERED AS ',"
                         "'CONCENTRATED LOAD AT PILE HEAD')");

const Format kStiffHead("(/,5X,'* DATA FOR FOUNDATION STIFFNESS *')");
const Format kStiffOrigin("(/,5X,'* DATA FOR FOUNDATION STIFFNESS *',/,5X,"
                          "'COMPUTED FOR EQUIVALENT ',5X,'CONCENTRATED LOAD AT ORIGIN',/)");
const Format kAfterBlank("(/,5X,A)");
const Format kAfterBlankOpen("(/,5X,A,$)");
const Format kLabel("(' ',A2,$)");
const Format kLevelsHead("(/,5X,A,/)");
const Format kIndexRow("(5X,I4,4X,$)");

const Format kIncrHead("(/,5X,'* DATA FOR INCREMENTAL/PUSHOVER ','ANALYSIS *',/)");
const Format kVary("(2X,'-',2X,A,A)");

const Format kCyclic("(/,/,5X,'* THE LOADING IS CYCLIC *',/,/,5X,'NO. OF CYCLES =',F10.0)");
const Format kStatic("(/,/,5X,'* THE LOADING IS STATIC *')");
// The 1P matters for small numbers, which G12.5 prints with an exponent: it puts one digit before
// the point, so 0.001 appears as 1.00000E-03 and not 0.10000E-02. Values that G prints without an
// exponent are not scaled by it. The ten items passed by controls must keep the order of these
// descriptors, with a unit after each of the two deflection tolerances.
const Format
    kControlsAlt("(/,/,5X,1P,'* CONTROL PARAMETERS *',/,"
                 "9X,'TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   ',4X,' = ',G12.5,/,"
                 "9X,'ALTER. TOLERANCE CONVERGENCE PILE CAP DEFLECTION',4X,' = ',G12.5,A3,/,"
                 "9X,'ALTER. TOLERANCE CONVERGENCE PILE CAP ROTATION  ',4X,' = ',G12.5,/,"
                 "9X,'TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  ',4X,' = ',G12.5,A3,/,"
                 "9X,'MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =',I9,/,"
                 "9X,'MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =',I9,/,"
                 "9X,'FACTOR TO APPLY THE LOAD IN INCREMENTS',14X,' = ',G12.5,/,"
                 "9X,'MINIMUM FACTOR FOR LOAD INCREMENTS    ',14X,' = ',G12.5)");
const Format kControls("(/,/,5X,1P,'* CONTROL PARAMETERS *',/,"
                       "9X,'TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT   ',4X,' = ',G12.5,/,"
                       "9X,'TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS  ',4X,' = ',G12.5,A3,/,"
                       "9X,'MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =',I9,/,"
                       "9X,'MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =',I9,/,"
                       "9X,'FACTOR TO APPLY THE LOAD IN INCREMENTS',14X,' = ',G12.5,/,"
                       "9X,'MINIMUM FACTOR FOR LOAD INCREMENTS    ',14X,' = ',G12.5)");
const Format kEveryCase("(9X,'PRINT RESULTS EVERY ',I5,' NODE(S)')");
const Format kEveryComb("(9X,'PRINT RESULTS EVERY ',I5,'NODE(S)')");

const Format kCaseEnvHead("(/,/,5X,'** LOAD CASES ENVELOPES **',/)");
const Format kCombsHead("(/,/,/,5X,'** LOAD COMBINATIONS **',/)");
const Format kCombCount("(/,5X,'NUMBER OF LOAD COMB. :',I5)");
const Format kCombHead("(/,5X,'LOAD COMB. : ',I5,/,5X,'COMB. NAME : ',A80)");
const Format kCombFactors("(5X,'BENDING RF : ',1P,G12.5,/,5X,'SHEAR RF   : ',1P,G12.5,/)");
const Format kMemberCols("(5X,'  NL     LOAD NUMBER         LOAD NAME',"
                         "'                  LOAD FACTOR')");
const Format kMemberRow("(5X,I4,I10,10X,A26,5X,$)");
const Format kCombEnvHead("(/,/,5X,'** LOAD COMBINATION ENVELOPES **',/)");

const Format kDistSetsHead("(/,/,/,5X,'** SETS OF DISTRIBUTED LOAD **',/)");
const Format kSoilSetsHead("(/,/,/,5X,'** SETS OF SOIL MOVEMENT **',/)");
const Format kSetCount("(/,5X,'NUMBER OF SETS :',I5)");
const Format kDistSet("(/,5X,'DIST. LOAD SET : ',I5)");
const Format kSoilSet("(/,5X,'SOIL MOVE. SET : ',I5)");
const Format kDistSetCols("(5X,'  NL           DEPTH         LOAD ')");
const Format kDistSetUnits("(5X,15X,'(',A2,')',8X,'(',A3,'/',A2,')')");
const Format kSoilSetCols("(5X,'  NL           DEPTH         MOVE ')");
const Format kSoilSetUnits("(5X,15X,'(',A2,')',10X,'(',A2,')')");

bool space_model() { return CONTRL.IANTYP == 3; }

// A real of the input that counts something (a degree-of-freedom code, iterations), truncated
// toward zero; a value beyond the integers saturates and a NaN counts as 0.
int truncated(double x) {
    // The NaN test has to come first. A NaN fails both comparisons below and would reach the cast,
    // and converting a NaN to int is undefined.
    if (std::isnan(x)) return 0;
    // Both limits are tested before the cast because converting a double outside the int range is
    // undefined. Between them the cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

// The single-precision constant 0.1 as a double holds it: 0.100000001490116...
double single_tenth() { return static_cast<double>(0.1f); }

// Prints the loads of case c row by row, then their resultant at the origin, which CASRES puts
// into r. The plane and space models have separate layouts, and the plane branch returns before
// the space one. The caller enters only with at least one load, so neither the headings nor the
// resultant appear for a case without concentrated loads.
void concentrated_loads(int c) {
    const auto& L = LCASES;
    const auto& u = ULABEL;
    write_fmt(kEcho, kConcHead, {});
    FArray1<double, 6> r{};
    if (!space_model()) {
        write_fmt(kEcho, kConcCols2D, {});
        // Moments are converted by TOKIP alone and so keep the internal length. Their unit is
        // therefore the force label, the dash and ULEN2 joined together, while the coordinates go
        // through TOFT and carry UDEP2. A change to a conversion in the rows needs the matching
        // change of label here.
        write_fmt(kEcho, kConcUnits2D,
                  {u.UFRP3, u.UFRP3, u.UFRP3, u.CDASH, u.ULEN2, u.UDEP2, u.UDEP2});
        for (int l = 1; l <= L.NCLOAD(c); ++l) {
            WRBLNK(kEcho, 5);
            WRINT(kEcho, 4, l);
            WRBLNK(kEcho, 1);
            for (const int k : {1, 2, 3})
                WRREAL(kEcho, 13, 5, TOKIP(L.CLOAD(c, l, k)));
            for (const int k : {7, 8})
                WRREAL(kEcho, 13, 5, TOFT(L.CLOAD(c, l, k)));
            WREOL(kEcho);
        }
        // The resultant has its own order, FX, FY, FZ, MX, MY, MZ, which differs from the stored
        // order of a load. The plane model therefore reads its moment from r(6), although the same
        // moment of a single load sits in column 3 of CLOAD.
        CASRES(c, r);
        write_fmt(kEcho, kOriginHead, {});
        write_fmt(kEcho, kOrigin2D, {u.UFRP3, u.UFRP3, u.UFRP3, u.CDASH, u.ULEN2});
        WRBLNK(kEcho, 8);
        for (const int k : {1, 2, 6})
            WRREAL(kEcho, 18, 5, TOKIP(r(k)));
        WREOL(kEcho);
        return;
    }
    write_fmt(kEcho, kConcCols3D, {});
    write_fmt(kEcho, kConcUnits3D,
              {u.UFRP3, u.UFRP3, u.UFRP3, u.UFRP3, u.CDASH, u.ULEN2, u.UFRP3, u.CDASH, u.ULEN2,
               u.UFRP3, u.CDASH, u.ULEN2, u.UDEP2, u.UDEP2, u.UDEP2});
    for (int l = 1; l <= L.NCLOAD(c); ++l) {
        WRBLNK(kEcho, 2);
        WRINT(kEcho, 4, l);
        WRBLNK(kEcho, 1);
        // Stored as FX, FY, MZ, FZ, MY, MX; echoed as FX, FY, FZ, MX, MY, MZ.
        for (const int k : {1, 2, 4, 6, 5, 3})
            WRREAL(kEcho, 10, 2, TOKIP(L.CLOAD(c, l, k)));
        for (const int k : {7, 8, 9})
            WRREAL(kEcho, 10, 2, TOFT(L.CLOAD(c, l, k)));
        WREOL(kEcho);
    }
    CASRES(c, r);
    write_fmt(kEcho, kOriginHead, {});
    write_fmt(kEcho, kOriginF3D, {u.UFRP3, u.UFRP3, u.UFRP3});
    WRBLNK(kEcho, 8);
    for (const int k : {1, 2, 3})
        WRREAL(kEcho, 18, 5, TOKIP(r(k)));
    WREOL(kEcho);
    write_fmt(kEcho, kOriginM3D,
              {u.UFRP3, u.CDASH, u.ULEN2, u.UFRP3, u.CDASH, u.ULEN2, u.UFRP3, u.CDASH, u.ULEN2});
    WRBLNK(kEcho, 8);
    for (const int k : {4, 5, 6})
        WRREAL(kEcho, 18, 5, TOKIP(r(k)));
    WREOL(kEcho);
}

// One degree of freedom of a specified case: its flag column, and for the load and for the
// displacement the item text and the SPCVAL column. Forces and moments print in kips when
// chosen; a moment item leaves two blanks before its value, the others five.
struct SpecDof {
    // Column of SPCFLG to test. A nonzero flag means that the load is specified and load_col is
    // read; zero means that the displacement is specified and disp_col is read.
    int flag;
    const char* load_text;
    int load_col;
    // Selects the joined force-length unit and the narrower gap before the value when the load is
    // printed.
    bool moment;
    const char* disp_text;
    int disp_col;
    // Selects the label format without a unit item, since the text of a rotation already ends in
    // RAD.
    bool rotation;
};

// clang-format off
constexpr SpecDof kSpecPlane[3] = {
    {1, "VERT. LOAD,", 2, false, "VERT. DISP,", 1, false},
    {2, "HOR. LOAD ,", 4, false, "HOR. DISP.,", 3, false},
    {3, " MOMENT Z, ", 6, true, " ROTATION, RAD", 5, true},
};
// The rows stand in printed order, X, Y, Z and then the rotations about X, Y, Z, while the flags
// keep the stored order, in which MZ is 3, FZ is 4, MY is 5 and MX is 6. For flag f the
// displacement is in SPCVAL column 2f - 1 and the load in column 2f. The moment about X, with flag
// 6, thus uses columns 11 and 12. A new or moved row must keep this pairing.
constexpr SpecDof kSpecSpace[6] = {
    {1, "VERT. LOAD,", 2, false, "VERT. DISP,", 1, false},
    {2, "HOR.LOAD Y,", 4, false, "HOR.DISP Y,", 3, false},
    {4, "HOR.LOAD Z,", 8, false, "HOR.DISP Z,", 7, false},
    {6, "  MOMENT X,", 12, true, "ROTATION X,RAD", 11, true},
    {5, "  MOMENT Y,", 10, true, "ROTATION Y,RAD", 9, true},
    {3, "  MOMENT Z,", 6, true, "ROTATION Z,RAD", 5, true},
};
// clang-format on

void specified_dofs(int c) {
    const auto& L = LCASES;
    const auto& u = ULABEL;
    static constexpr const char* kDofTexts[6] = {"- DOF 1 , ", "- DOF 2 , ", "- DOF 3 , ",
                                                 "- DOF 4 , ", "- DOF 5 , ", "- DOF 6 , "};
    write_fmt(kEcho, kSpecHead, {});
    const bool space = space_model();
    const int ndof = space ? 6 : 3;
    for (int k = 0; k < ndof; ++k) {
        const SpecDof& d = space ? kSpecSpace[k] : kSpecPlane[k];
        write_fmt(kEcho, kDofText, {kDofTexts[k]});
        double value = 0.0;
        int gap = 5;
        // The flag decides both the label and the conversion. A specified load goes through TOKIP,
        // whereas a displacement or rotation is printed as stored, which is why a displacement is
        // labelled with ULEN2.
        if (L.SPCFLG(c, d.flag) != 0) {
            if (d.moment) {
                write_fmt(kEcho, kMomentItem, {d.load_text, u.UFRP3, u.CDASH, u.ULEN2});
                gap = 2;
            } else {
                write_fmt(kEcho, kForceItem, {d.load_text, u.UFRP3});
            }
            value = TOKIP(L.SPCVAL(c, d.load_col));
        } else {
            if (d.rotation)
                write_fmt(kEcho, kRotationItem, {d.disp_text});
            else
                write_fmt(kEcho, kForceItem, {d.disp_text, u.ULEN2});
            value = L.SPCVAL(c, d.disp_col);
        }
        WRBLNK(kEcho, gap);
        WRREAL(kEcho, 13, 5, value);
        WREOL(kEcho);
    }
    static constexpr const char* kCoordTexts[3] = {"  COORD. X,", "  COORD. Y,", "  COORD. Z,"};
    for (int k = 0; k < (space ? 3 : 2); ++k) {
        write_fmt(kEcho, kLocation, {});
        write_fmt(kEcho, kForceItem, {kCoordTexts[k], u.UDEP2});
        WRBLNK(kEcho, 5);
        // The coordinates follow the twelve load and displacement columns: X is in 13, Y in 14 and
        // Z in 15. The plane model stops after Y.
        WRREAL(kEcho, 13, 5, TOFT(L.SPCVAL(c, 13 + k)));
        WREOL(kEcho);
    }
}

// Entries of distributed load or soil movement of case c: entry number, axis text, pile range
// and step as stored, then the set and factor along Y (and Z in space).
void entry_rows(int c,
                int n,
                const FArray3<int, kMaxCases, kMaxCaseItems, 7>& ent,
                const FArray3<double, kMaxCases, kMaxCaseItems, 2>& fac,
                const char* axis1,
                const char* axis_other) {
    // Shared by the distributed loads and the soil movements, which store their entries in the
    // same columns: 2 for the axis code, 3 to 5 for the first pile, last pile and step, 6 for the
    // Y set and 7 for the Z set. The factors are in columns 1 and 2 of fac. The callers supply the
    // axis texts because code 1 has a different meaning for each.
    const bool space = space_model();
    write_fmt(kEcho, space ? kEntryCols3D : kEntryCols2D, {});
    for (int e = 1; e <= n; ++e) {
        // Code 1 picks axis1 and any other value picks axis_other. The callers pad LOCAL to six
        // characters so that it fills the A6 field and stays aligned with GLOBAL; a shorter text
        // would be moved to the right.
        write_fmt(
            kEcho, kEntryRow,
            {e, ent(c, e, 2) == 1 ? axis1 : axis_other, ent(c, e, 3), ent(c, e, 4), ent(c, e, 5)});
        WRBLNK(kEcho, 2);
        WRINT(kEcho, 8, ent(c, e, 6));
        WRREAL(kEcho, 14, 4, fac(c, e, 1));
        if (space) {
            WRINT(kEcho, 8, ent(c, e, 7));
            WRREAL(kEcho, 14, 4, fac(c, e, 2));
        }
        WREOL(kEcho);
    }
}

// After the rows the entries are scanned again for a global axis, code 1 in column 2. The note on
// the axial component needs two things: at least one such entry and IDLAXH set to 1 for the case.
// It is printed once, however many global entries there are.
void distributed_loads(int c) {
    const auto& L = LCASES;
    write_fmt(kEcho, kDistHead, {});
    entry_rows(c, L.NDLENT(c), L.DLENT, L.DLEFAC, "GLOBAL", "LOCAL ");
    bool global = false;
    for (int e = 1; e <= L.NDLENT(c); ++e)
        if (L.DLENT(c, e, 2) == 1) global = true;
    if (global && L.IDLAXH(c) == 1) write_fmt(kEcho, kGlobalNote, {});
}

// The soil-movement entries code their axis the other way round: 1 is local.
void soil_movements(int c) {
    const auto& L = LCASES;
    write_fmt(kEcho, kSoilMoveHead, {});
    entry_rows(c, L.NSMENT(c), L.SMENT, L.SMEFAC, "LOCAL ", "GLOBAL");
}

void level_rows(int c, int n) {
    for (int i = 1; i <= n; ++i) {
        write_fmt(kEcho, kIndexRow, {i});
        WRREAL(kEcho, 13, 5, LCASES.STFLEV(c, i));
        WREOL(kEcho);
    }
}

// The target block of a level column of m >= 13 values: n = m - 12 levels, then the target
// mode, the degree of freedom, six target displacements, the tolerance in per cent, the
// iterations and the axial-load flag.
void target_block(int c, int m) {
    const auto& L = LCASES;
    const auto& u = ULABEL;
    // The last twelve values of the column are settings, not levels, and at(k) reads the k-th of
    // them. With m = 22 there are n = 10 levels, at(1) is STFLEV(c, 11) and the axial-load flag
    // at(11) is STFLEV(c, 21). The twelfth value is not read here. With m below 13 no level would
    // remain, so the caller must test m first.
    const int n = m - 12;
    const auto at = [&](int k) { return L.STFLEV(c, n + k); };
    write_fmt(kEcho, kStiffHead, {});
    if (at(11) == 1.0) write_fmt(kEcho, kAfterBlank, {"- CONSIDER AXIAL LOADS IN PILES"});
    const bool target = at(1) != 0.0;
    if (target) {
        write_fmt(kEcho, kAfterBlank, {"- BASED ON TARGET DEFLECTION   "});
        const bool space = space_model();
        // Text, position of the target and whether its length label follows.
        const char* text = nullptr;
        // Place of the target value among the settings. The six targets occupy places 3 to 8 in
        // the order X, Y, Z, then the rotations about X, Y, Z, so in the space model the place is
        // the degree of freedom plus 2. In the plane model degree of freedom 3 is the rotation
        // about Z and is read from place 8.
        int pos = 0;
        bool label = false;
        switch (truncated(at(2))) {
        case 1:
            text = "  DISPLACEMENT X = ", pos = 3, label = true;
            break;
        case 2:
            text = "  DISPLACEMENT Y = ", pos = 4, label = true;
            break;
        case 3:
            if (space)
                text = "  DISPLACEMENT Z = ", pos = 5, label = true;
            else
                text = "  ROTATION Z     = ", pos = 8;
            break;
        case 4:
            text = "  ROTATION X     = ", pos = 6;
            break;
        case 5:
            text = "  ROTATION Y     = ", pos = 7;
            break;
        case 6:
            text = "  ROTATION Z     = ", pos = 8;
            break;
        default:
            break;
        }
        // For a degree of freedom outside 1 to 6 the text stays null and the value is skipped.
        // This test also guards pos, which is then still 0: at(0) would read the last level as if
        // it were a target. The line end after the block is written in either case.
        if (text != nullptr) {
            write_fmt(kEcho, kAfterBlankOpen, {text});
            WRREAL(kEcho, 13, 5, at(pos));
            if (label) write_fmt(kEcho, kLabel, {u.ULEN2});
        }
        WREOL(kEcho);
        write_fmt(kEcho, kDofText, {"  TOLERANCE (%)  = "});
        WRREAL(kEcho, 12, 4, at(9));
        WREOL(kEcho);
        write_fmt(kEcho, kDofText, {"  ITERATIONS     = "});
        WRINT(kEcho, 5, truncated(at(10)));
        WREOL(kEcho);
        write_fmt(kEcho, kLevelsHead, {"* FOUNDATION STIFFNESS DISPLACEMENT LEVELS *"});
        write_fmt(kEcho, kLine5, {"  NL       DISP. LEVEL"});
    } else {
        write_fmt(kEcho, kAfterBlank, {"- BASED ON TOTAL APPLIED LOAD  "});
        write_fmt(kEcho, kLevelsHead, {"* FOUNDATION STIFFNESS LOAD LEVELS *"});
        write_fmt(kEcho, kLine5, {"  NL       LOAD LEVEL"});
    }
    // Passing n and not m keeps the twelve settings out of the list of levels.
    level_rows(c, n);
}

// The stiffness levels of a case that asks for a stiffness estimation; none given means ten
// load levels, 0.1 and log10(2) to log10(10).
void foundation_stiffness(int c) {
    auto& L = LCASES;
    // The option, and on each path the level count, is copied to the current-case variables even
    // when the case asks for no estimation and nothing is printed. load_case therefore calls this
    // function for each case without a test; otherwise the values of the previous case would
    // remain.
    CURCAS.IANOPT = L.LCANOP(c);
    if (L.LCANOP(c) < 1) {
        ANLPTS.NLEVC = L.LCNSTL(c);
        return;
    }
    // The defaults are stored in LCASES itself, so later readers of the case find ten levels and
    // not zero. They run 0.1, 0.30103, 0.47712 and so on up to 1.0, which places them closer
    // together towards the full load.
    if (L.LCNSTL(c) == 0) {
        L.LCNSTL(c) = 10;
        L.STFLEV(c, 1) = single_tenth();
        for (int j = 2; j <= 10; ++j)
            L.STFLEV(c, j) = std::log10(static_cast<double>(j));
    }
    const int m = L.LCNSTL(c);
    ANLPTS.NLEVC = m;
    // A count of up to 12 is a plain list of load levels; from 13 on, the last twelve values are
    // the settings of target_block. The ten defaults thus print as a plain list, while a count of
    // 22 means ten levels and their settings. NLEVC keeps the whole count, settings included.
    if (m <= 12) {
        write_fmt(kEcho, kStiffOrigin, {});
        write_fmt(kEcho, kLevelsHead, {"* FOUNDATION STIFFNESS LOAD LEVELS *"});
        write_fmt(kEcho, kLine5, {"  NL       LOAD LEVEL"});
        level_rows(c, m);
    } else {
        target_block(c, m);
    }
}

// The load factors of an incremental case; none given means ten factors 0.1, 0.2, ..., 1.0.
void incremental(int c) {
    auto& L = LCASES;
    // As with the stiffness levels, the flag and the number of factors reach CURCAS on both paths,
    // so a case that is not incremental replaces what the case before it left there.
    CURCAS.KINCR = L.LCINCR(c);
    if (L.LCINCR(c) < 1) {
        CURCAS.NPUSHF = L.LCNPSF(c);
        return;
    }
    // The ten default factors are stored in the case, and NPUSHF is read only afterwards, so it
    // becomes 10 and not 0. Dividing j by 10 avoids the rounding error that repeated addition of
    // 0.1 would build up and makes the last factor exactly 1.0.
    if (L.LCNPSF(c) == 0) {
        L.LCNPSF(c) = 10;
        L.PUSHF(c, 1) = single_tenth();
        for (int j = 2; j <= 10; ++j)
            L.PUSHF(c, j) = static_cast<double>(j) / 10.0;
    }
    CURCAS.NPUSHF = L.LCNPSF(c);
    write_fmt(kEcho, kIncrHead, {});
    static constexpr const char* kLabels[8] = {"UX, FX    ", "UY, FY    ", "RZ, MZ    ",
                                               "UZ, FZ    ", "RY, MY    ", "RX, MX    ",
                                               "D. LOAD   ", "SOIL MOVE "};
    // The labels follow the stored order of IPUSHV, in which RZ comes third, before UZ, RY and RX.
    // Those last three, 4 to 6, do not exist in the plane model and are skipped, while the
    // distributed load and the soil movement, 7 and 8, are listed in both models.
    for (int k = 1; k <= 8; ++k) {
        if (!space_model() && k >= 4 && k <= 6) continue;
        WRVARY(L.IPUSHV(c, k), kLabels[k - 1]);
    }
    write_fmt(kEcho, kLevelsHead, {"* INCREMENTAL/PUSHOVER LOAD FACTORS *"});
    write_fmt(kEcho, kLine5, {"  NL       LOAD FACTOR"});
    for (int i = 1; i <= CURCAS.NPUSHF; ++i) {
        write_fmt(kEcho, kIndexRow, {i});
        WRREAL(kEcho, 13, 5, L.PUSHF(c, i));
        WREOL(kEcho);
    }
}

// The print-option lines of the current-case variables; the combinations print their node
// interval without the blank before "NODE(S)".
void print_option(const Format& every) {
    // Reads CURCAS and takes no case number, so the caller must have set IPRINT and NPREVY
    // beforehand. The node interval is added only when IPRINT is exactly 2.
    const auto& k = CURCAS;
    if (k.IPRINT == 0)
        write_fmt(kEcho, kLine9, {"PRINT RESULTS ONLY AT PILE CAP"});
    else if (k.IPRINT == 1)
        write_fmt(kEcho, kLine9, {"PRINT RESULTS AT PILE CAP AND PILE HEADS"});
    else
        write_fmt(kEcho, kLine9, {"PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES"});
    if (k.IPRINT == 2) write_fmt(kEcho, every, {k.NPREVY});
}

// The controls as the current-case variables now hold them.
void controls(const Format& every) {
    // Works from CURCAS alone, so one function serves cases and combinations once their controls
    // have been copied there. An ISTATC other than 0 or 1 prints neither loading line.
    const auto& k = CURCAS;
    const auto& u = ULABEL;
    if (k.ISTATC == 0)
        write_fmt(kEcho, kCyclic, {k.CYCLES});
    else if (k.ISTATC == 1)
        write_fmt(kEcho, kStatic, {});
    // A nonzero KALTTOL selects the longer format, which adds the alternative deflection and
    // rotation tolerances. Each format has its own item list, and the two must be changed
    // together.
    if (k.KALTTOL != 0)
        write_fmt(kEcho, kControlsAlt,
                  {k.TOLCAP, k.TOLDSP, u.ULEN3, k.TOLROT, k.TOLPIL, u.ULEN3, k.MAXITF, k.MAXITP,
                   k.DTFAC, k.DTFACMIN});
    else
        write_fmt(kEcho, kControls,
                  {k.TOLCAP, k.TOLPIL, u.ULEN3, k.MAXITF, k.MAXITP, k.DTFAC, k.DTFACMIN});
    if (k.IAXVAR >= 1) {
        write_fmt(kEcho, kLine9, {"INCLUDE VARIATION OF AXIAL LOAD AT PILES"});
        write_fmt(kEcho, kLine9, {"* NOT FOR USER DEFINED LOAD SETTL. CURVE"});
    }
    if (k.IEIPRV >= 1) write_fmt(kEcho, kLine9, {"USE EI FROM PREVIOUS ITERATION          "});
    print_option(every);
}

// Echoes one case in a fixed order, leaving out the blocks that have no entries. The stiffness and
// incremental steps are called without a test because they also set current-case variables and
// fill in defaults. A case marked to be skipped gets a note but is otherwise echoed in full.
void load_case(int c) {
    const auto& L = LCASES;
    FString<32> type;
    LDTYPN(L.LCTYPE(c), type);
    write_fmt(kEcho, kCaseHead, {c, L.LCNAME(c)});
    write_fmt(kEcho, kLoadType, {type});
    write_fmt(kEcho, kScale, {});
    WRREAL(kEcho, 12, 4, L.LCSCAL(c));
    WREOL(kEcho);
    if (L.LCSKIP(c) == 1) write_fmt(kEcho, kLine5, {"NOTE: LOAD CASE WILL NOT BE ANALYZED"});
    if (L.NCLOAD(c) >= 1) concentrated_loads(c);
    if (L.LCKIND(c) >= 1) specified_dofs(c);
    if (L.NDLENT(c) >= 1) distributed_loads(c);
    foundation_stiffness(c);
    incremental(c);
    if (L.NSMENT(c) >= 1) soil_movements(c);
    // Must come before controls, which prints what CURCAS holds; in the other order the listing
    // would show the controls of the case echoed before this one.
    copy_case_ctrl(c);
    THREAD.NTHRCAS = 1;
    controls(kEveryCase);
}

// Prints the name, the two reduction factors and the member cases of combination b, then its
// controls. A member is stored as a load case number with a factor, and its name is looked up in
// LCASES, so ICBCAS must hold valid case numbers.
void load_comb(int b) {
    const auto& B = LCOMBS;
    write_fmt(kEcho, kCombHead, {b, B.CBNAME(b)});
    if (B.CBSKIP(b) == 1) write_fmt(kEcho, kLine5, {"NOTE: LOAD COMB. WILL NOT BE ANALYZED"});
    write_fmt(kEcho, kCombFactors, {B.CBBRF(b), B.CBSRF(b)});
    if (B.NCBCAS(b) >= 1) {
        write_fmt(kEcho, kMemberCols, {});
        for (int m = 1; m <= B.NCBCAS(b); ++m) {
            const int c = B.ICBCAS(b, m);
            // The first 26 characters of the member's case name.
            const FString<26> name(LCASES.LCNAME(c).view());
            write_fmt(kEcho, kMemberRow, {m, c, name});
            WRREAL(kEcho, 12, 5, B.CBFAC(b, m));
            WREOL(kEcho);
        }
    }
    // The same order as in load_case: the controls of the combination have to be in CURCAS before
    // controls prints them.
    copy_comb_ctrl(b);
    THREAD.NTHRCAS = 1;
    controls(kEveryComb);
}

// One kind of set: depth against value at each point; depths in feet in the English reports.
void set_rows(int s,
              int npt,
              const FArray2<double, kMaxSets, kMaxSetPoints>& dep,
              const FArray2<double, kMaxSets, kMaxSetPoints>& val,
              bool force) {
    for (int k = 1; k <= npt; ++k) {
        WRBLNK(kEcho, 5);
        WRINT(kEcho, 4, k);
        WRBLNK(kEcho, 4);
        WRREAL(kEcho, 12, 4, TOFT(dep(s, k)));
        WRBLNK(kEcho, 2);
        // Distributed loads are forces per length: TOKIP converts the force and the length stays
        // internal, in line with the unit heading. Soil movements are lengths and are printed as
        // stored.
        WRREAL(kEcho, 12, 4, force ? TOKIP(val(s, k)) : val(s, k));
        WREOL(kEcho);
    }
}

void sets() {
    const auto& u = ULABEL;
    const auto& d = DLSETS;
    if (d.NDLSET >= 1) {
        write_fmt(kEcho, kDistSetsHead, {});
        write_fmt(kEcho, kSetCount, {d.NDLSET});
        for (int s = 1; s <= d.NDLSET; ++s) {
            write_fmt(kEcho, kDistSet, {s});
            // A set without points still shows its number, so the numbering in the listing has no
            // gaps, but it gets no column headings. The soil movement sets below are treated
            // alike.
            if (d.NDLSPT(s) < 1) continue;
            write_fmt(kEcho, kDistSetCols, {});
            write_fmt(kEcho, kDistSetUnits, {u.UDEP2, u.UFRP3, u.ULEN2});
            set_rows(s, d.NDLSPT(s), d.DLSDEP, d.DLSVAL, true);
        }
    }
    const auto& m = SMSETS;
    if (m.NSMSET >= 1) {
        write_fmt(kEcho, kSoilSetsHead, {});
        write_fmt(kEcho, kSetCount, {m.NSMSET});
        for (int s = 1; s <= m.NSMSET; ++s) {
            write_fmt(kEcho, kSoilSet, {s});
            if (m.NSMSPT(s) < 1) continue;
            write_fmt(kEcho, kSoilSetCols, {});
            write_fmt(kEcho, kSoilSetUnits, {u.UDEP2, u.ULEN2});
            set_rows(s, m.NSMSPT(s), m.SMSDEP, m.SMSVAL, false);
        }
    }
}

} // namespace

// The flag is only read here, although it is taken by non-const reference. A caller therefore
// needs a modifiable int, which is one reason why incremental holds LCASES without const.
void WRVARY(int& flag, std::string_view label) {
    write_fmt(kEcho, kVary,
              {label, flag != 0 ? "WILL BE KEPT CONSTANT FOR THE ANALYSIS"
                                : "WILL CHANGE FOR THE ANALYSIS"});
}

// Runs through the cases, their envelopes, the combinations, their envelopes and finally the sets.
// The current-case variables are reused at each step, so after the call they hold the values of
// whatever was echoed last, not those of the first case. The cases come before the combinations.
// With a count of zero the heading is left out and the loop does not run.
void echo_loads() {
    const auto& L = LCASES;
    const auto& B = LCOMBS;
    write_fmt(kEcho, kTableC, {});
    if (L.NLCASE >= 1) {
        write_fmt(kEcho, kCasesHead, {});
        write_fmt(kEcho, kCaseCount, {L.NLCASE});
    }
    for (int c = 1; c <= L.NLCASE; ++c)
        load_case(c);

    if (L.IENVCS >= 1) {
        write_fmt(kEcho, kCaseEnvHead, {});
        // An envelope has just two print settings, so they are put into CURCAS directly for
        // print_option. This overwrites the settings of the last case, whose controls have already
        // been printed by then.
        CURCAS.IPRINT = L.IPRENC;
        CURCAS.NPREVY = L.NPRENC;
        print_option(kEveryCase);
    }

    if (B.NLCOMB >= 1) {
        write_fmt(kEcho, kCombsHead, {});
        write_fmt(kEcho, kCombCount, {B.NLCOMB});
    }
    for (int b = 1; b <= B.NLCOMB; ++b)
        load_comb(b);

    if (B.IENVCB >= 1) {
        write_fmt(kEcho, kCombEnvHead, {});
        // These settings replace the ones left by the last combination. The interval line uses the
        // format of the load cases, with the blank before NODE(S), and not the one used for single
        // combinations.
        CURCAS.IPRINT = B.IPRENB;
        CURCAS.NPREVY = B.NPRENB;
        print_option(kEveryCase);
    }
    sets();
}

} // namespace pc
