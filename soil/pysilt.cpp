// Silt and liquefied sand. Code 7, silt: a frictional part shaped like the sand criterion (ps,
// the smaller of the wedge and flow-around resistances, with A and B of the sand tables) joined
// with a cohesive part of soft-clay form pc = min(3 + gamma z / c + 0.5 z / b, 9) c b: pm =
// 1.5 ps + pc at b/60, pu = A ps from 3b/80 on, a parabola, the initial line k z y and the
// straight line between (b/60, pm) and (3b/80, pu) combined by the curve's type. Code 11,
// liquefied sand: the power law q = Ac (Bc d)^Cc in kN/m of the deflection d in mm, with
// coefficients of the depth, scaled by a width factor and held at the smallest of q at 150 mm,
// 15 kN/m and q at half the width; English units convert it to pounds per inch.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "soil/pyframe.hpp"
#include "soil/soil.hpp"

// The criterion objects are kept and compared byte for byte (pykeep.hpp): none has padding.
#pragma GCC diagnostic error "-Wpadded"
namespace pc {
namespace {

const Format kSiltBlock("(/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',8X,'A',9X,'B',5X,'Puc',"
                        "7X,'Puf',/,7X,A2,8X,A2,12X,A3,A1,A2,A2,A1,22X,A3,A1,A2,4X,A3,A1,A2,/,"
                        "2F10.2,F10.1,E10.3,2F10.2,2E10.3)");
const Format kEqDepth("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
const Format kSiltLabels("(/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2)");
const Format kSiltPlotPoint("(1P,2(2X,G15.8))");
const Format kZeroPhi("(/,7X,'--------------------WARNING----------------------',/,"
                      "7X,'THE FRICTION ANGLE IS 0 FOR SILT ACCORING TO THE INPUT',/,"
                      "7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
const Format kSlopeAngle("(/,/,7X,'WARNING-------The Angle of the slope can not',/,"
                         "7X,'              be greater than the internal  ',/,"
                         "7X,'              friction angle of the silt.   ',/)");

const Format kLiqBlock("(/,9X,'Depth below ground surface       = ',F12.3,1X,A2,/,"
                       "9X,'Diameter                         = ',F12.3,1X,A2,/,"
                       "9X,'Gamma Avg                        = ',F12.5,1X,A3,A1,2A2,A1,/,"
                       "9X,'Pu                               = ',F12.3,1X,A3,A1,A2,/,"
                       "26X,'         y, ',A2,'            p, ',A3,A1,A2,/,"
                       "30X,'------------       -------------')");
const Format kLiqPlotPoint("(7X,1P,2G20.8)");

// The liquefied sand's conversions of a run in inches and pounds: lb/in per kN/m, and the tenth
// of a kPa per psi.
constexpr double kPoundInchPerKnMetre = 0.0254 / 0.0044482216152605;
constexpr double kTenthKpaPerPsi = 0.6894757293168;

// Multiples of the deflection scale ymax in the default list of liquefied sand.
constexpr double kLiqList[17] = {0.0001, 0.02, 0.04, 0.08, 0.10, 0.15, 0.20, 0.25, 0.30,
                                 0.40,   0.50, 0.60, 0.70, 0.80, 0.90, 1.0,  1.1};

void write_block(const Format& f, int first, int second) {
    for (const int u : {first, second}) {
        ChannelLock lock(u);
        write_fmt(u, f, {});
    }
}

// Code 7.
class Silt final : public KeptCriterion<Silt> {
  public:
    Silt(int p, int iset) : p_(p), iset_(iset) {}

    int family() const override { return 7; }

    // A zero friction angle below the layer's first node: status 28; an angle whose sine
    // vanishes at any node (so also a zero angle at the first): status 29.
    bool soil_values(const FrameNode& n, int& ierr) override {
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        c_ = SOILC(n.x, ierr);
        if (ierr != 0) return false;
        const double phi = SOILPHI(n.x, ierr);
        if (ierr != 0) return false;
        if (!n.first && phi < 1e-10) {
            write_block(kZeroPhi, kChEcho, kChLog);
            ierr = 28;
            return false;
        }
        const double cs = std::cos(phi);
        if (1.0 - cs * cs < 1e-10) {
            write_block(kSlopeAngle, kChLog, kChEcho);
            ierr = 29;
            return false;
        }
        phi_ = phi; // the angle terms are depth terms: at_depth forms them
        k_ = SOILK(n.x);
        if (k_ <= 0.0) DEFKCPHI(phi, c_, gam_, k_, CONTRL.IUNITS, CURCAS.ISTATC);
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode& n) const override {
        PyEqDepthIn v = sand_eqdepth(n, gam_, SandAngles(phi_));
        v.c = c_;
        return v;
    }

    void at_depth(const FrameNode& n) override {
        ang_ = SandAngles(phi_);
        const double b = n.b;
        const double z = n.z;
        const double zg = n.zg;
        const double tb = std::tan(ang_.beta), ta = std::tan(ang_.alpha);
        const double tp = std::tan(ang_.phi), sb = std::sin(ang_.beta);
        const double tbp = std::tan(ang_.beta - ang_.phi);
        const double k0 = kSandK0;
        const double pst = gam_ * zg *
                           (k0 * z * tp * sb / (tbp * std::cos(ang_.alpha)) - ang_.ka * b +
                            tb / tbp * (b + z * tb * ta) + k0 * z * tb * (tp * sb - ta));
        const double psd =
            b * zg * gam_ * (ang_.ka * (std::pow(tb, 8.0) - 1.0) + k0 * tp * std::pow(tb, 4.0));
        ps_ = std::min(pst, psd);
        // Without cohesion the cohesive part vanishes (and 0 / 0 is never formed at z = 0).
        pc_ = c_ > 0.0 ? std::min(3.0 + gam_ * z / c_ + 0.5 * z / b, 9.0) * c_ * b : 0.0;
        const double at = PYPILE.XGRND(p_) + z;
        a_ = COEFZB(p_, iset_, at, sand_a_table(CURCAS.ISTATC), sand_ratios());
        b_coef_ = COEFZB(p_, iset_, at, sand_b_table(CURCAS.ISTATC), sand_ratios());
        pu_ = a_ * ps_;
        ym_ = b / 60.0;
        yu_ = 3.0 * b / 80.0;
        pm_ = 1.5 * ps_ + pc_;
        kz_ = k_ * z;
        shape_curve();
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kSiltBlock,
                  {u.UDEP2,
                   u.USML2,
                   u.UFRP3,
                   u.CSLASH,
                   u.UDEP2,
                   u.CSTAR2,
                   u.CCUBE.view().substr(0, 1),
                   u.UFRP3,
                   u.CSLASH,
                   u.USML2,
                   u.UFRP3,
                   u.CSLASH,
                   u.USML2,
                   TOFT(n.zg),
                   TOMM(n.b),
                   ang_.phi * 180.0 / CONSTS.PI,
                   TOKIP(TOPCF(gam_)),
                   a_,
                   b_coef_,
                   TOKIP(pc_),
                   TOKIP(ps_)});
        write_fmt(kChEcho, kEqDepth, {TOFT(n.z), u.UDEP2});
        write_fmt(kChEcho, kSiltLabels, {u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return pu_; }

    // The trapezoid over consecutive nodes; the previous pu carries over from the cap pass.
    double pu_increment(const FrameNode& n) override {
        const double inc = n.trib * (pu_prev_ + pu_) / 2.0;
        pu_prev_ = pu_;
        return inc;
    }

    double resistance(double y) const override {
        if (zero_) return 0.0;
        const double line = kz_ * y;
        double p = 0.0;
        switch (type_) {
        case 1:
            if (y <= yk_)
                p = line;
            else if (y <= ym_)
                p = c_par_ * std::pow(y, inv_n_);
            else if (y <= yu_)
                p = pm_ + m_ * (y - ym_);
            else
                p = pu_;
            break;
        case 2:
            p = y <= yi_ ? line : y <= yu_ ? kz_ * yi_ + m_ * (y - yi_) : pu_;
            break;
        default:
            p = y <= yp_ ? line : pu_;
            break;
        }
        return std::min(p, line);
    }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < CONSTS.EPS14) return zero_ ? 0.0 : kz_;
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override {
        if (k == 1) return 0.0;
        if (type_ == 2) {
            if (k <= 9) return (k - 1) * yi_ / 8.0;
            if (k <= 14) return yi_ + (k - 9) * (yu_ - yi_) / 6.0;
            return (1.0 + (k - 15) * 0.1) * yu_;
        }
        if (type_ == 3) {
            if (k <= 13) return (k - 1) * yp_ / 12.0;
            return (1.0 + (k - 13) * 0.05) * yp_;
        }
        if (k >= 13) {
            switch (k) {
            case 13:
                return ym_;
            case 14:
                return (yu_ + 2.0 * ym_) / 3.0;
            case 15:
                return (2.0 * yu_ + ym_) / 3.0;
            case 16:
                return yu_;
            default:
                return 1.2 * yu_;
            }
        }
        if (yk_list_ <= 0.75 * ym_) {
            if (k == 2) return yk_list_ / 2.0;
            if (k == 3) return yk_list_;
            return yk_list_ + (k - 3) * (ym_ - yk_list_) / 10.0;
        }
        if (k <= 7) return (k - 1) * yk_list_ / 6.0;
        return yk_list_ + (k - 7) * (ym_ - yk_list_) / 6.0;
    }

    void print_point(const FrameNode&, int, double y, double p) const override {
        WRBLNK(kChEcho, 21);
        WRREAL(kChEcho, 20, 5, y);
        WRREAL(kChEcho, 20, 5, TOKIP(p));
        WREOL(kChEcho);
        write_fmt(kChPlot, kSiltPlotPoint, {y, p});
    }

  private:
    // The curve's type: 1 when the initial line meets the parabola below b/60; otherwise 2
    // when it meets the straight part between b/60 and 3b/80; otherwise 3 when it reaches pu
    // beyond 3b/80 (the line, then pu), else 1. Without an initial modulus (at z = 0, or k = 0)
    // every branch is capped at zero: the curve is zero, with the type-1 list of a yk at a
    // tenth of b/60.
    void shape_curve() {
        zero_ = kz_ <= 0.0 || (pm_ <= 0.0 && pu_ <= 0.0);
        type_ = 1;
        yk_list_ = yk_ = ym_ / 10.0;
        if (zero_) return;
        m_ = (pu_ - pm_) / (yu_ - ym_);
        if (m_ != 0.0 && pm_ > 0.0) {
            const double n = pm_ / (std::fabs(m_) * ym_);
            inv_n_ = 1.0 / n;
            c_par_ = pm_ / std::pow(ym_, inv_n_);
            yk_ = std::pow(c_par_ / kz_, n / (n - 1.0));
        } else {
            // A flat straight part (pm = pu) or no resistance at b/60: the parabola is the
            // constant pm, which the initial line meets at pm / k z.
            inv_n_ = 0.0;
            c_par_ = pm_;
            yk_ = pm_ / kz_;
        }
        yk_list_ = yk_;
        if (0.0 <= yk_ && yk_ < ym_) return;
        yi_ = (pm_ - ym_ * m_) / (kz_ - m_);
        if (ym_ <= yi_ && yi_ < yu_) {
            type_ = 2;
            return;
        }
        yp_ = pu_ / kz_;
        type_ = yp_ >= yu_ ? 3 : 1;
    }

    int p_, iset_;
    SandAngles ang_{0.0};
    double phi_ = 0.0;
    double gam_ = 0.0, c_ = 0.0, k_ = 0.0;
    double ps_ = 0.0, pc_ = 0.0, a_ = 0.0, b_coef_ = 0.0, pu_ = 0.0, pm_ = 0.0, ym_ = 0.0;
    double yu_ = 0.0, kz_ = 0.0, m_ = 0.0, inv_n_ = 1.0, c_par_ = 0.0, yk_ = 0.0, yk_list_ = 0.0;
    double yi_ = 0.0, yp_ = 0.0, pu_prev_ = 0.0;
    int type_ = 1;
    bool zero_ = true;
    [[maybe_unused]] char
        unused_tail_[3]{}; // No padding: the kept state is compared byte for byte (pykeep.hpp).
};

// Code 11. Lengths in metres and resistances in kN/m inside the power law; the English and the
// generic system, whose lengths are read as the English ones (inches), convert at its ends by
// exact factors (0.0254 m per inch, and kPoundInchPerKnMetre, kTenthKpaPerPsi).
class LiquefiedSand final : public KeptCriterion<LiquefiedSand> {
  public:
    LiquefiedSand(int p, int lay) : p_(p), lay_(lay) {}

    int family() const override { return 11; }
    FrameShape shape() const override { return kLiquefiedFrame; }

    // The strength and its average are looked up only for their status.
    bool soil_values(const FrameNode& n, int& ierr) override {
        SOILC(n.x, ierr);
        if (ierr != 0) return false;
        CAVG(n.x, ierr);
        if (ierr != 0) return false;
        gam_ = GAMAVG(n.x, ierr);
        return ierr == 0;
    }

    PyEqDepthIn eqdepth_values(const FrameNode&) const override { return PyEqDepthIn{}; }

    void at_depth(const FrameNode& n) override {
        inches_ = not_si();
        const double zg = n.zg;
        // The depth term: metres below the ground line in layer 1, the vertical effective
        // stress over 10 kPa below it.
        double zz = 0.0;
        if (lay_ == 1)
            zz = inches_ ? 0.0254 * zg : zg;
        else
            zz = inches_ ? kTenthKpaPerPsi * gam_ * zg : gam_ * zg / 10.0;
        cc_ = 2.85 * std::pow(zz + 1.0, -0.41);
        bc_ = 2.80 * std::pow(zz + 1.0, 0.11);
        ac_ = 3e-7 * std::pow(zz + 1.0, 6.05);
        const double bm = inches_ ? 0.0254 * n.b : n.b;
        pd_ = bm < 0.3 ? bm / 0.3 : 3.81 * std::log(bm) + 5.6;
        hold_ = std::min({q(150.0), 15.0, q(inches_ ? 12.7 * n.b : 500.0 * n.b)});
        unit_ = inches_ ? kPoundInchPerKnMetre : 1.0;
        pu_ = unit_ * pd_ * hold_;
        ymax_ = std::min(150.0, std::pow(15.0 / ac_, 1.0 / cc_) / bc_) / 1000.0;
        pu_node_ = pu_;
    }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        write_fmt(kChEcho, kLiqBlock,
                  {TOFT(n.zg), u.UDEP2, TOMM(n.b), u.USML2, TOKIP(TOPCF(gam_)), u.UFRP3, u.CSLASH,
                   u.UDEP2, u.CSTAR2, u.CCUBE.view().substr(0, 1), TOKIP(pu_), u.UFRP3, u.CSLASH,
                   u.ULEN2, u.ULEN2, u.UFOR3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    double integrated_pu() const override { return pu_; }

    // The trapezoid between consecutive nodes at the pile's node spacing, and the rest of the
    // layer below its last node at that node's pu.
    double pu_increment(const FrameNode& n) override {
        double inc = 0.0;
        if (!n.first) inc += (pu_prev_ + pu_node_) / 2.0 * n.h;
        if (n.last) inc += (LAYERS.LAYBOT(lay_) - n.x) * pu_node_;
        pu_prev_ = pu_node_;
        return inc;
    }

    double resistance(double y) const override {
        const double d = inches_ ? 25.4 * y : 1000.0 * y;
        return std::min(pu_, unit_ * pd_ * std::min(hold_, q(d)));
    }

    double default_deflection(int k) const override {
        const double y = kLiqList[k - 1] * ymax_;
        return inches_ ? y * 1000.0 / 25.4 : y;
    }

    // The pile's deflection over the y-multiplier (relative to the soil movement, undivided,
    // when there is soil movement); a zero deflection takes the list's first point, so that
    // the secant modulus stays finite.
    double one_point_deflection(const FrameNode& n, double y0, double ys) const override {
        const bool movement = SOILMOV.NSMOV > 0 || DLNOD.NSMNOD(p_) > 0;
        const double y = movement ? std::fabs(y0 - ys) : std::fabs(y0) / n.ymult;
        return y == 0.0 ? default_deflection(1) : y;
    }

    void print_point(const FrameNode&, int, double y, double p) const override {
        WRBLNK(kChEcho, 27);
        WRREAL(kChEcho, 14, 5, y);
        WRREAL(kChEcho, 20, 5, TOKIP(p));
        WREOL(kChEcho);
        write_fmt(kChPlot, kLiqPlotPoint, {y, p});
    }

  private:
    // kN/m at the deflection d in mm.
    double q(double d) const { return ac_ * std::pow(bc_ * d, cc_); }

    int p_, lay_;
    bool inches_ = false;
    [[maybe_unused]] char
        unused_[7]{}; // No padding: the kept state is compared byte for byte (pykeep.hpp).
    double gam_ = 0.0, cc_ = 0.0, bc_ = 0.0, ac_ = 0.0, pd_ = 0.0, hold_ = 0.0, unit_ = 1.0;
    double pu_ = 0.0, ymax_ = 0.0, pu_node_ = 0.0, pu_prev_ = 0.0;
};

} // namespace

void PYSILT(int iset,
            int lay,
            int& ierr,
            int p,
            int row,
            const PyArray& ydef,
            PyArray& esec,
            const PyArray& ysm1,
            const PyArray& ysm2,
            PyArray& esys,
            PyArray& psoil) {
    run_criterion<Silt>(PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil}, p,
                        iset);
}

// A number of load cycles that is not positive becomes 1 for every later reader.
void PYLIQSND(int iset,
              int lay,
              int& ierr,
              int p,
              int row,
              const PyArray& ydef,
              PyArray& esec,
              const PyArray& ysm1,
              const PyArray& ysm2,
              PyArray& esys,
              PyArray& psoil) {
    reset_cycles(true);
    run_criterion<LiquefiedSand>(
        PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil}, p, lay);
}

} // namespace pc
