// The first step of the input echo (channel 32): heading, title and option lines, and Table B,
// the pile cap options, with the cap width that the cap face uses from here on.
#include <cmath>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"

namespace pc {
namespace {

const Format kBlank3("(/,/)");
const Format kInputInfo("(/,/,/,16X,'*****',5X,'INPUT INFORMATION',5X,'*****')");
const Format kTitle("(/,/,5X,A80)");
const Format kAnalysisType("(/,5X,'ANALYSIS TYPE = ',I1,'D ANALYSIS',5X)");
const Format kOption("(/,5X,A)");
const Format kUnits("(/,5X,'UNITS SYSTEM  = ',A4)");

const Format kTableB("(/,/,/,5X,'* TABLE B *  PILE CAP OPTIONS')");
const Format kDimensions("(/,5X,'LENGTH,YY    ( ',A2,' ) = ',1P,G12.4,'   ',/,"
                         "5X,'WIDTH, ZZ    ( ',A2,' ) = ',G12.4,'   ',/,"
                         "5X,'THICKNESS,XX ( ',A2,' ) = ',G12.4)");
const Format kDiameter("(5X,'EQ. DIAMETER ( ',A2,' ) = ',1P,G12.4)");
const Format kNotConsidered("(/,5X,'* PILE CAP DIMENSIONS ARE NOT CONSIDERED',/,"
                            "5X,'  FOR THE PILE VARNO ANALYSIS ',/)");
const Format kEmbedded("(/,5X,'* PILE CAP IS EMBEDDED AND PASSIVE EARTH',/,"
                       "5X,'  RESISTANCE IN FRONT OF PILE CAP WILL ','BE CONSIDERED',/)");
const Format kLine("(5X,A)");
const Format kIncrements("(5X,'  INCREMENTS = ',I5)");
const Format kFhdParameters("(5X,'  K50    (',A3,'/',A2,'/',A2,') = ',1P,G12.4,'   ',/,"
                            "5X,'  F ULT  (',A3,'/',A2,')    = ',G12.4,'   ',/,"
                            "5X,'  Y MAX  (',A2,')        = ',G12.4)");

constexpr int kEcho = kChEcho;

void heading() {
    const auto& k = CONTRL;
    TITLE.ENDWRD = "END ";
    write_fmt(kEcho, kBlank3, {});
    write_fmt(kEcho, kInputInfo, {});
    write_fmt(kEcho, kTitle, {TITLE.TITL1});
    write_fmt(kEcho, kAnalysisType, {k.IANTYP});
    if (k.IBATTR == 1) write_fmt(kEcho, kOption, {"ADJUST DEPTH FOR BATTER PILES"});
    if (k.IGENLS == 1)
        write_fmt(kEcho, kOption, {"GENERATE LOAD-DISP (AND T-R) CURVES BASED ON SOIL PROFILE"});
    if (k.IEXTLS == 1)
        write_fmt(kEcho, kOption, {"EXTEND INTERPOLATION FOR L-DP (AND T-R) CURVES"});
    if (k.INSYM == 1)
        write_fmt(kEcho, kOption, {"CONSIDER NON SYMMETRIC SECTIONS FOR NONLINEAR EI"});
    // Any unit code other than English or SI is echoed as the generic system, whose labels the
    // reports then carry.
    const char* units = k.IUNITS == 1 ? "ENGL" : k.IUNITS == 2 ? "METR" : "OPEN";
    write_fmt(kEcho, kUnits, {units});
}

// Passive resistance on an embedded cap: by springs or by an equivalent load; with option 3
// also the soil model of the cap face.
void cap_model() {
    const auto& c = CAPDAT;
    const auto& u = ULABEL;
    const int op = CONTRL.ICAPOP;
    if (op != 2 && op != 3) return;
    if (c.ICAPSP != 0) {
        write_fmt(
            kEcho, kLine,
            {op == 2 ? "- USING EQUIVALENT LATERAL SPRINGS" : "- USING EQUIVALENT LATERAL SPRING"});
        write_fmt(kEcho, kIncrements, {c.NCAPIN});
    } else {
        write_fmt(kEcho, kLine, {"- USING EQUIVALENT LATERAL LOAD"});
    }
    if (op != 3) return;
    if (c.ICAPSM == 0) {
        write_fmt(kEcho, kLine, {"- USE SOIL MODEL FROM SOIL DATA"});
    } else if (c.ICAPSM == 1) {
        write_fmt(kEcho, kLine, {"- USE FHD MODEL BASED ON SOIL PARAMETERS"});
    } else {
        write_fmt(kEcho, kLine, {"- USE FHD MODEL, PARAMETERS:    "});
        write_fmt(
            kEcho, kFhdParameters,
            {u.UFOR3, u.ULEN2, u.ULEN2, c.FHDK50, u.UFOR3, u.ULEN2, c.FHDFUL, u.ULEN2, c.FHDYMX});
    }
}

void table_b() {
    auto& c = CAPDAT;
    const auto& u = ULABEL;
    const int op = CONTRL.ICAPOP;
    if (op >= 1 || c.CAPLEN + c.CAPWID + c.CAPTHK > 1e-10) {
        write_fmt(kEcho, kTableB, {});
        write_fmt(kEcho, kDimensions,
                  {u.UDEP2, TOFT(c.CAPLEN), u.UDEP2, TOFT(c.CAPWID), u.UDEP2, TOFT(c.CAPTHK)});
        if (c.CAPDIA > 0.0) write_fmt(kEcho, kDiameter, {u.UDEP2, TOFT(c.CAPDIA)});
        if (op < 1) {
            write_fmt(kEcho, kNotConsidered, {});
        } else {
            write_fmt(kEcho, kEmbedded, {});
            cap_model();
        }
    }
    // From here on CAPWID is the width of the cap face: the plan diagonal in space, or the
    // equivalent diameter of an embedded cap when one is given. The width as given stays in
    // CAPWIN for the slab model of the cap.
    c.CAPWIN = c.CAPWID;
    if (CONTRL.IANTYP == 3) c.CAPWID = std::sqrt(c.CAPLEN * c.CAPLEN + c.CAPWID * c.CAPWID);
    if (op >= 1 && c.CAPDIA > 0.0) c.CAPWID = c.CAPDIA;
}

} // namespace

void echo_heading_and_cap() {
    heading();
    table_b();
}

} // namespace pc
