// The printed p-y curves (Table N of the input echo): every requested curve is either refused,
// with the reason, or built by the soil criterion of the layer at its depth, which prints its
// parameter block and points on the input echo (channel 32) and the plot output file (17).
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "soil/pycurve_node.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

const Format kEchoHead("(/,/,5X,'* GENERATED P-Y CURVES *',/,/,5X,'NUMBER OF CURVES  :',I5)");
const Format kPlotHead("(5X,'* GENERATED P-Y CURVES *',/,5X,I5)");
const Format kPlotCurve("(3I5)");

// Curve, pile and depth, then the reason on one more line: depth, label and value, label.
const Format kRefusedDepth("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                           "9X,'PILE VARNO NUMBER         =',I5,/,/,"
                           "9X,'CURVE NOT GENERATED SINCE REQUIRED DEPTH,  ',F10.2,1X,A2,',',/,"
                           "9X,A,F10.2,1X,A2)");
const Format kRefusedBottom("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                            "9X,'PILE VARNO NUMBER         =',I5,/,/,"
                            "9X,'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,"
                            "',',/,9X,'IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM, ',F10.2,1X,"
                            "A2)");
const Format kRefusedUser("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                          "9X,'PILE VARNO NUMBER         =',I5,/,/,"
                          "9X,'CURVE NOT GENERATED SINCE A USER DEFINED P-Y CURVE',/,"
                          "9X,'IS SET FOR THIS PILE (',I3,')')");
const Format kRefusedLayer("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                           "9X,'PILE VARNO NUMBER         =',I5,/,/,"
                           "9X,'CURVE NOT GENERATED SINCE REQUIRED DEPTH,     ',F10.2,1X,A2,',',"
                           "/,9X,'IS WITHIN LAYER ',I3,', WHICH IS SET AS USER DEFINED P-Y "
                           "CURVES')");
const Format kRefusedCap("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                         "9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,A2,/,/,"
                         "9X,'CURVE NOT GENERATED SINCE ONLY ONE CURVE ',/,"
                         "9X,'AT PILE CAP LEVEL CAN BE PRINTED ')");
const Format kGenerated("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                        "9X,'PILE VARNO NUMBER         =',I5,/,/,"
                        "9X,'DEPTH BELOW ORIGIN        =',F10.2,1X,A2,/,/,"
                        "9X,'NUMBER OF POINTS ON CURVE =',I5)");
const Format kGeneratedCap("(/,/,9X,'CURVE NUMBER              =',I5,/,/,"
                           "9X,'AT PILE CAP LEVEL, DEPTH  =',F10.2,1X,A2,/,/,"
                           "9X,'NUMBER OF POINTS ON CURVE =',I5)");
const Format kCriterion("(/,9X,'P-Y CURVE COMPUTED USING ',A)");

// Why a requested curve is not built, or how it is: 0 a curve below the ground, 1 the curve at
// the cap level (the first request within the cap's thickness), 2 a later request there, 3 at or
// above the ground line, 4 below the tip, 5 above the top of the cap, 6 above the pile head.
enum RequestStatus {
    kBuilt = 0,
    kCapLevel = 1,
    kCapAgain = 2,
    kAboveGround,
    kBelowTip,
    kAboveCap,
    kAboveHead
};

constexpr double kGroundTol = 1e-6;

// The criterion's name on the curve's heading, by soil code; none for code 5 (such curves are
// refused) and for codes outside 1..14.
constexpr std::string_view kCriterionNames[15] = {
    {},
    "SOFT CLAY CRITERIA",
    "STIFF CLAY WITH FREE WATER CRITERIA",
    "STIFF CLAY WITHOUT FREE WATER CRITERIA",
    "SAND CRITERIA",
    {},
    "VUGGY LIMESTONE CRITERIA",
    "SILT CRITERIA",
    "API SAND CRITERIA",
    "WEAK ROCK CRITERIA",
    "STIFF CLAY W/O FREE WATER, WITH INITIAL K VALUE",
    "LIQUEFIED SAND CRITERIA",
    "ELASTIC SUBGRADE CRITERIA",
    "SOFT CLAY WITH USER DEFINED J CRITERIA",
    "MOD. SOFT CLAY WITH INITIAL K VALUE CRITERIA",
};

std::string_view criterion_name(int code) {
    return code >= 1 && code <= 14 ? kCriterionNames[code] : std::string_view{};
}

// The tests in their order, a later true one replacing an earlier result; then, with an
// embedded cap, the first request still open within the cap's thickness is the cap's curve.
void classify(FArray1<int, kMaxPyPrint>& req) {
    const auto& q = PYPRNT;
    const auto& t = PILES;
    const int icapop = CONTRL.ICAPOP;
    const double thick = CAPDAT.CAPTHK;
    for (int i = 1; i <= q.NPYPRT; ++i) {
        const int p = q.KPYPIL(i);
        const double d = q.PYPDEP(i);
        const double head = t.PTOPX(p);
        int r = kBuilt;
        if (d - t.PGRND(p) - head <= kGroundTol) r = kAboveGround;
        if (d > head + PPROPS.PLENG(t.IPPROP(p))) r = kBelowTip;
        if (icapop > 0) {
            if (d <= head - thick) r = kAboveCap;
        } else if (d <= head) {
            r = kAboveHead;
        }
        req(i) = r;
    }
    if (icapop <= 0) return;
    bool first = true;
    for (int i = 1; i <= q.NPYPRT; ++i) {
        const double d = q.PYPDEP(i);
        const double head = t.PTOPX(q.KPYPIL(i));
        if (req(i) != kBuilt || d < head - thick || d > head) continue;
        req(i) = first ? kCapLevel : kCapAgain;
        first = false;
    }
}

} // namespace

void PYPRINT(int& ierr) {
    auto& lay = LAYERS;
    const int nlayin = TABLEF.NLAYIN;
    PC_ASSERT(nlayin <= kMaxSoilLayers);
    lay.NLAYER = nlayin < 0 ? 0 : nlayin;
    SOLFLG.KPYGEN = 1;

    const auto& q = PYPRNT;
    PC_ASSERT(0 <= q.NPYPRT && q.NPYPRT <= kMaxPyPrint);
    FArray1<int, kMaxPyPrint> req{};
    classify(req);

    write_fmt(kChEcho, kEchoHead, {q.NPYPRT});
    write_fmt(kChPlot, kPlotHead, {q.NPYPRT});

    const auto& u = ULABEL;
    const int nl = lay.NLAYER;
    // Without layers there is no soil: every curve is refused at the soil's (empty) extent.
    const double soil_top = lay.LAYTOP(1);
    const double soil_bottom = nl >= 1 ? lay.LAYBOT(nl) : soil_top;
    PyArray ydef{}, esec{}, ysm1{}, ysm2{}, esys{}, psoil{};
    for (int i = 1; i <= q.NPYPRT; ++i) {
        const int p = q.KPYPIL(i);
        PC_ASSERT(1 <= p && p <= PILES.NPILE);
        const double d = q.PYPDEP(i);
        const double head = PILES.PTOPX(p);
        auto& f = SOLFLG;
        f.IPYCUR = i;
        f.NPYPTS = q.PYPNY(i);
        PC_ASSERT(0 <= f.NPYPTS && f.NPYPTS <= kMaxPyDefl);
        const int npts = f.NPYPTS == 0 ? 17 : f.NPYPTS;
        CurveNode node(p);
        const int lx = node.move_to(d);
        const double dft = TOFT(d);

        bool refused = true;
        switch (req(i)) {
        case kCapAgain:
            write_fmt(kChEcho, kRefusedCap, {i, dft, u.UDEP2});
            break;
        case kAboveGround:
            write_fmt(kChEcho, kRefusedDepth,
                      {i, p, dft, u.UDEP2,
                       "IS ABOVE OR EQUAL TO THE SOIL GROUND FOR REQUIRED PILE, ",
                       TOFT(PILES.PGRND(p) + head), u.UDEP2});
            break;
        case kBelowTip:
            write_fmt(kChEcho, kRefusedDepth,
                      {i, p, dft, u.UDEP2, "IS BELOW TIP OF REQUIRED PILE, ",
                       TOFT(head + PPROPS.PLENG(PILES.IPPROP(p))), u.UDEP2});
            break;
        case kAboveCap:
            write_fmt(kChEcho, kRefusedDepth,
                      {i, p, dft, u.UDEP2, "IS ABOVE TOP OF PILE CAP, ", TOFT(head - CAPDAT.CAPTHK),
                       u.UDEP2});
            break;
        case kAboveHead:
            write_fmt(kChEcho, kRefusedDepth,
                      {i, p, dft, u.UDEP2, "IS ABOVE TOP OF REQUIRED PILE, ", TOFT(head), u.UDEP2});
            break;
        default:
            if (d <= soil_top) {
                write_fmt(kChEcho, kRefusedDepth,
                          {i, p, dft, u.UDEP2, "IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP, ",
                           TOFT(soil_top), u.UDEP2});
            } else if (d >= soil_bottom) {
                write_fmt(kChEcho, kRefusedBottom,
                          {i, p, dft, u.UDEP2, TOFT(soil_bottom), u.UDEP2});
            } else if (PILES.IPYCRV(p) > 0 && CONTRL.IPYUSR > 0) {
                write_fmt(kChEcho, kRefusedUser, {i, p, PILES.IPYCRV(p)});
            } else if (lay.ISOIL(lx) == 5) {
                write_fmt(kChEcho, kRefusedLayer, {i, p, dft, u.UDEP2, lx});
            } else {
                refused = false;
            }
            break;
        }
        if (refused) {
            write_fmt(kChPlot, kPlotCurve, {i, p, 0});
            continue;
        }

        if (req(i) == kCapLevel)
            write_fmt(kChEcho, kGeneratedCap, {i, dft, u.UDEP2, npts});
        else
            write_fmt(kChEcho, kGenerated, {i, p, dft, u.UDEP2, npts});
        write_fmt(kChPlot, kPlotCurve, {i, p, npts});
        const std::string_view name = criterion_name(lay.ISOIL(lx));
        if (!name.empty()) write_fmt(kChEcho, kCriterion, {name});
        // A failed lookup leaves the status set: the criteria of the later curves return at
        // their first lookup, so those curves show their headings without points.
        PYSOIL(PILES.IPPROP(p), ierr, p, p, ydef, esec, ysm1, ysm2, esys, psoil);
    }
}

} // namespace pc
