// The common frame of the p-y criteria: passes, node depths, multipliers, ground line, width,
// effective depth, the integral of the ultimate resistance and the node values in the one-point
// and curve modes. See pyframe.hpp for the order in which it calls a criterion.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/status.hpp"
#include "common/units.hpp"
#include "soil/pyframe.hpp"
#include "soil/pykeep.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

const Format kPlotPoint("(1P,2(1X,G15.8))");

constexpr double kBelowGround = 1e-6; // a node counts as below the ground line from here on

bool has_soil_movement(int p) { return SOILMOV.NSMOV > 0 || DLNOD.NSMNOD(p) > 0; }

// The vertical spacing of the pile's nodes, taken from the layer's first two nodes (the last
// two when the layer's first node is the tip). In the curve mode node 1 has been moved with
// node 2, so the first segment keeps its height.
double node_spacing(int p, int first) {
    const int tip = PPROPS.NSEGP(PILES.IPPROP(p)) + 1;
    PC_ASSERT(tip >= 2 && tip <= kNodeSlots);
    if (first + 1 <= tip) return ZNODEX(p, first + 1) - ZNODEX(p, first);
    return ZNODEX(p, first) - ZNODEX(p, first - 1);
}

// Deflections of the curve mode: the printed curve's list, the export's list, or the
// criterion's own 17.
int curve_points() {
    const int n = SOLFLG.NPYPTS;
    PC_ASSERT(0 <= n && n <= kMaxPyDefl);
    return n == 0 ? 17 : n;
}

double listed_deflection(const PyCriterion& c, int k) {
    const auto& f = SOLFLG;
    if (f.NPYPTS == 0) return c.default_deflection(k);
    if (f.KPYSTO == 1) return CRVEXP.YEXP(k);
    return PYPRNT.PYPYV(f.IPYCUR, k);
}

// Whether layer l has no ultimate resistance to integrate: an elastic subgrade (code 12) whose
// line, of a modulus above 0, has no maximum stress above 0 to cut it off at its top or its
// bottom (its values are linear between the two).
bool unbounded_layer(int l) {
    if (LAYERS.ISOIL(l) != 12) return false;
    const auto& s = SOILPR;
    for (const int k : {2 * l - 1, 2 * l})
        if (s.SPK(k) > 0.0 && !(s.SPCOH(k) > 0.0)) return true;
    return false;
}

// Whether a lower layer keeps the plain depth of its top below the ground line: without the
// equivalent depth, below a layer of the same code with ILAYSM 1, and below a layer whose
// resistance has no ultimate value, which no integral of the layers above can stand for.
bool plain_depth(int lay) {
    const auto& k = CONTRL;
    if (k.ILAYEQ == 0 || (k.ILAYSM == 1 && LAYERS.ISOIL(lay - 1) == LAYERS.ISOIL(lay))) return true;
    for (int l = 1; l < lay; ++l)
        if (unbounded_layer(l)) return true;
    return false;
}

// The soil of each code, as the warning of a value that is not a number names it.
constexpr std::string_view kSoilNames[15] = {
    "SOFT CLAY",
    "SOFT CLAY",
    "STIFF CLAY WITH FREE WATER",
    "STIFF CLAY WITHOUT FREE WATER",
    "SAND",
    "INPUT P-Y CURVES",
    "VUGGY LIMESTONE",
    "SILT",
    "SAND (THE SECOND SAND CRITERION)",
    "WEAK ROCK",
    "STIFF CLAY WITHOUT FREE WATER, WITH AN INITIAL K",
    "LIQUEFIED SAND",
    "ELASTIC SUBGRADE",
    "SOFT CLAY WITH A GIVEN J",
    "SOFT CLAY WITH AN INITIAL K",
};

std::string number_text(double v) { return strip_blanks(fmt_g(v, 15, 6).text); }

// A value of the criterion of layer call.lay at node n that is not a finite number: the warning
// names the criterion (the layer's soil code), the pile or the cap's face, the node's depth, the
// value and, for a point of the curve, its deflection (internal units); status 45.
void not_finite(const PyCall& call,
                const FrameNode& n,
                std::string_view what,
                double value,
                std::string_view at = {}) {
    const int code = LAYERS.ISOIL(call.lay);
    const std::string_view soil = kSoilNames[code >= 1 && code <= 14 ? code : 0];
    const int p = call.pile;
    std::string where =
        p == PILES.NPILE + 1 ? "THE FACE OF THE EMBEDDED CAP" : "PILE " + std::to_string(p);
    if (n.cap_level) where += " AT THE CAP'S LEVEL, WITH THE CAP'S WIDTH";
    const auto& u = ULABEL;
    warning_block({"THE P-Y CURVE OF SOIL LAYER " + std::to_string(call.lay) + ", CODE " +
                       std::to_string(code) + " (" + std::string(soil) + "),",
                   "AT " + where + ", X = " + number_text(TOFT(n.x)) + " " +
                       std::string(u.UDEP2.view()) + " (" + number_text(TOFT(n.zg)) + " " +
                       std::string(u.UDEP2.view()) + " BELOW THE GROUND LINE):",
                   std::string(what) + " = " + number_text(value) + std::string(at) +
                       " IS NOT A FINITE NUMBER"});
    call.ierr = kStatusNotFinite;
}

// Step 11: the node's secant modulus, soil term and reaction at its deflection (one-point mode)
// or at every deflection of the curve, printed or stored. False when a value is not finite.
bool node_values(const PyCriterion& c, const FrameNode& n, const PyCall& call) {
    const int i = n.i;
    const int p = call.pile;
    const bool analysis = CONTRL.IPYPRT == 0;
    const bool movement = has_soil_movement(p);
    call.esec(i) = 0.0;
    const double y0 = call.ydef(i);
    const double ys =
        movement ? std::sqrt(call.ysm1(i) * call.ysm1(i) + call.ysm2(i) * call.ysm2(i)) : 0.0;
    const int npts = n.curve ? curve_points() : 1;
    for (int k = 1; k <= npts; ++k) {
        const double y = n.curve ? listed_deflection(c, k) : c.one_point_deflection(n, y0, ys);
        const double pr = c.resistance(y);
        call.esec(i) = c.secant_modulus(n, y, pr);
        if (!finite_node_value(call, n, y, pr, call.esec(i))) return false;
        if (n.cap_level) PYPILE.PCAP(p) = pr;
        if (analysis && movement) call.esys(i) = call.esec(i) * ys;
        double ps = pr * n.pmult;
        if (n.depth_set) ps *= n.pm;
        call.psoil(i) = y0 > ys ? -ps : ps;
        if (!n.curve) return true;
        double yc = y;
        double pc = pr;
        if (!n.cap_level) {
            yc = y * n.ymult;
            pc = pr * n.pmult;
            if (n.depth_set) {
                yc *= n.ym;
                pc *= n.pm;
            }
        }
        if (SOLFLG.KPYSTO == 1) {
            PYCURVE.YCURV(k) = yc;
            PYCURVE.PCURV(k) = pc;
        } else {
            c.print_point(n, k, yc, pc);
        }
    }
    return true;
}

} // namespace

bool finite_node_value(const PyCall& call, const FrameNode& n, double y, double p, double es) {
    // A deflection that is not finite is the solution's, not the criterion's (its own checks
    // name it).
    if ((std::isfinite(p) && std::isfinite(es)) || !std::isfinite(y)) return true;
    const std::string at =
        " AT THE DEFLECTION Y = " + number_text(y) + " " + std::string(ULABEL.ULEN2.view());
    if (!std::isfinite(p))
        not_finite(call, n, "THE RESISTANCE P", p, at);
    else
        not_finite(call, n, "THE SECANT MODULUS", es, at);
    return false;
}

void PyCriterion::print_point(const FrameNode&, int, double y, double p) const {
    WRBLNK(kChEcho, 21);
    WRREAL(kChEcho, 20, 5, y);
    WRREAL(kChEcho, 20, 5, TOKIP(p));
    WREOL(kChEcho);
    write_fmt(kChPlot, kPlotPoint, {y, p});
}

void run_frame(PyCriterion& c, const PyCall& call) {
    const FrameShape shape = c.shape();
    const auto& K = CONTRL;
    const int p = call.pile;
    const int lay = call.lay;
    const int first = PILENODE.NLAY1(p, lay);
    const int last = PILENODE.NLAY2(p, lay);
    const bool curve = SOLFLG.KPYGEN == 1;
    const bool analysis = K.IPYPRT == 0;
    const double head = PILES.PTOPX(p);
    const double ground = PILES.PGRND(p) + head;
    const double top = LAYERS.LAYTOP(lay);
    const double bottom = LAYERS.LAYBOT(lay);
    const int row = analysis ? p : call.row; // the analysis always uses the pile's own row
    const double h = node_spacing(p, first);
    // The cap pass: in every analysis with an embedded cap where the frame has one; otherwise
    // only where the cap's level is asked for, the load model's PCAP or a printed curve. Its
    // node is at the cap level (the cap's width, PCAP, a curve without multipliers) under the
    // load model and in a printed curve; a cap of no width has no face, and its level takes the
    // pile's own curve and leaves PCAP as it was (0).
    const bool load_model = cap_load_model();
    const bool cap_pass = K.ICAPOP > 0 && (shape.cap_pass || load_model || curve);
    const bool cap_level = (curve || load_model) && CAPDAT.CAPWID > 0.0;
    KeptTerms kept(p, lay, call.iset, first, last, PPROPS.NSEGP(PILES.IPPROP(p)) + 1, c);

    // A closure iteration after one in which every node of the layer kept its terms: the same
    // steps as below, with the node values and terms taken from the kept copies.
    if (kept.repeat() && call.ierr == 0) {
        RepeatLayer r;
        r.first = first;
        r.last = last;
        r.pile = p;
        r.lay = lay;
        r.row = row;
        r.ground = ground;
        r.zero_first = shape.zero_first;
        r.movement = has_soil_movement(p);
        if (c.repeat_layer(kept, call, r)) return;
        double sum = 0.0;
        int reused = 0;
        for (int i = first; i <= last; ++i) {
            if (i == first) PYPILE.PUINT(p, lay) = 0.0;
            PYPILE.XGRND(p) = ground;
            if (shape.zero_first) call.esec(i) = 0.0;
            if (kept.above(i)) {
                call.esec(i) = 0.0;
                call.esys(i) = 0.0;
                call.psoil(i) = 0.0;
                continue;
            }
            FrameNode n = kept.node(i);
            n.pmult = PYMULT.PMULT(row);
            n.ymult = PYMULT.YMULT(row);
            sum += kept.node_increment(i);
            PYPILE.PUINT(p, lay) = sum;
            if (!node_values(kept.criterion(i, c), n, call)) return;
            ++reused;
        }
        kept.count_reuses(reused);
        return;
    }
    // Whether every node of the layer keeps its terms in this evaluation.
    bool all_kept = kept.active() && !cap_pass && !curve && analysis && call.ierr == 0;

    double sumpu = 0.0;
    // The curve mode never stores an equivalent depth: one it has to compute serves this call.
    bool have_curve_eq = false;
    double curve_eq = 0.0;

    for (int pass = cap_pass ? 1 : 2; pass <= 2; ++pass) {
        for (int i = first; i <= last; ++i) {
            if (pass == 1 && i < 1) continue;
            if (pass == 1 && i > 1) break;
            FrameNode n;
            n.i = i;
            n.pass = pass;
            n.first = i == first;
            n.last = i == last;
            n.curve = curve;
            n.cap_level = pass == 1 && cap_level;
            if (n.first) {
                sumpu = 0.0;
                if (!curve) PYPILE.PUINT(p, lay) = 0.0;
            }
            n.x = ZNODEX(p, i);
            n.s = SNODEX(p, i);
            if (K.IRFDEP == 1) {
                int set = 0;
                RFDINT(p, set, n.x, n.pm, n.ym);
                n.depth_set = set > 0;
            }
            n.h = h;
            // Rectangles over the segment above each node; the layer's last node also covers
            // the rest of the layer below it, also when the next node lies exactly on the
            // layer's bottom (that node, the lower layer's first, covers nothing above itself).
            const double up = std::min(h, n.x - top);
            n.trib = n.x + h < bottom ? up : up + (bottom - n.x);
            PYPILE.XGRND(p) = ground;
            n.row = row;
            n.pmult = PYMULT.PMULT(row);
            n.ymult = PYMULT.YMULT(row);
            if (shape.zero_first && i >= 1) call.esec(i) = 0.0;

            n.zg = n.x - PILES.PGRND(p) - head;
            if (SOLFLG.KPYSTO == 1) {
                PYCURVE.KPYFAM = c.family();
                PYCURVE.IBELOW = n.zg >= kBelowGround ? 1 : 0;
                PYCURVE.DBELOW = n.zg;
            }
            // A node on or above the ground line has no soil: no modulus, soil term or reaction
            // is left from an earlier pile or iteration.
            if (n.zg < kBelowGround) {
                if (i >= 1) {
                    call.esec(i) = 0.0;
                    call.esys(i) = 0.0;
                    call.psoil(i) = 0.0;
                }
                if (all_kept) {
                    if (i >= 1)
                        kept.mark_above(i);
                    else
                        all_kept = false;
                }
                continue;
            }

            // A printed curve inside the cap's thickness is the cap's curve, once.
            if (curve && cap_pass) {
                const bool in_cap = head - CAPDAT.CAPTHK <= n.x && n.x <= head;
                if (pass == 2 && in_cap) continue;
                if (pass == 1 && !in_cap) break;
            }

            // The pile's own nodes keep their width, lookups and depth-only terms while the
            // inputs stay the same; the first node of a lower layer whose equivalent depth is
            // still to be computed is always evaluated.
            const bool lower = shape.effective_depth && lay >= 2;
            const double eq_now = lower ? PYPILE.EQDEPTH(p, lay) : 0.0;
            const bool keep = kept.active() && pass == 2 && i >= 1 && call.ierr == 0 &&
                              !(lower && n.first && eq_now < 1e-6);
            if (!keep) all_kept = false;
            double inc = 0.0;
            if (keep && kept.reuse(n, eq_now, c)) {
                inc = kept.increment();
                kept.store_node(n);
            } else {
                if (keep) kept.begin(n, eq_now, c);
                n.b = SECDIAM(p, call.iset, n.s);
                if (n.cap_level || SOLFLG.KCAPPY == 1) n.b = CAPDAT.CAPWID;
                if (!c.soil_values(n, call.ierr)) return;

                n.z = n.zg;
                if (lower) {
                    auto& eq = PYPILE.EQDEPTH(p, lay);
                    if (n.first && eq < 1e-6) {
                        const double e = plain_depth(lay) ? top - PILES.PGRND(p) - head
                                                          : equivalent_depth(p, lay, call.iset,
                                                                             c.eqdepth_values(n));
                        if (analysis) {
                            eq = e;
                        } else {
                            curve_eq = e;
                            have_curve_eq = true;
                        }
                    }
                    n.z = (have_curve_eq ? curve_eq : eq) - top + n.x;
                }
                c.at_depth(n);
                if (!std::isfinite(c.integrated_pu())) {
                    not_finite(call, n, "THE ULTIMATE RESISTANCE PU", c.integrated_pu());
                    return;
                }
                if (curve && SOLFLG.KPYSTO == 0) c.print_block(n);
                inc = c.pu_increment(n);
                if (!std::isfinite(inc)) {
                    not_finite(call, n, "THE NODE'S SHARE OF THE INTEGRAL OF PU", inc);
                    return;
                }
                if (keep) {
                    kept.keep(n, c, inc);
                    kept.store_node(n);
                }
            }
            sumpu += inc;
            if (!curve) PYPILE.PUINT(p, lay) = sumpu;

            if (i >= 1 && !node_values(c, n, call)) return;
        }
    }
    if (kept.active()) kept.layer_done(all_kept && call.ierr == 0);
}

namespace {
const FArray1<double, 10> kSandRatios = [] {
    FArray1<double, 10> r{};
    const double v[10] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
    for (int k = 1; k <= 10; ++k)
        r(k) = v[k - 1];
    return r;
}();
} // namespace

const FArray1<double, 10>& sand_ratios() { return kSandRatios; }

} // namespace pc
