// Soft clay criteria: code 1 (J = 0.5), code 13 (J from the soil table) and code 14 (the code-13
// curve cut off by the initial line k z y). Ultimate resistance pu = c b min(3 + gamma z / c +
// J z / b, 9); y50 = 2.5 e50 b; static curve 0.5 pu (y / y50)^(1/3) up to pu at 8 y50; cyclic
// curve the same up to 3 y50, then 0.72 pu below the transition depth xr = 6 c b / (gamma b + J c)
// and, above it, a line down to 0.72 pu z / xr at 15 y50.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/log_texts.hpp"
#include "common/units.hpp"
#include "soil/pyframe.hpp"
#include "soil/soil.hpp"

// The criterion objects are kept and compared byte for byte (pykeep.hpp): none has padding.
#pragma GCC diagnostic error "-Wpadded"
namespace pc {
namespace {

namespace lt = log_text;

const Format kBlockHead("(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',/,"
                        "15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,A1)");
const Format kBlockHeadJ("(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',11X,'J',/,"
                         "15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,A1)");
const Format kBlockValues("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4)");
const Format kBlockValuesJ("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4,E12.4)");
const Format kBlockDepth("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
const Format kPointLabels("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");
const Format kSmallDeflection(layout_of("(/,29X,",
                                        quoted(lt::kBlockHeading),
                                        ",/,"
                                        "5X,'DEFLECTION IS LESS THAN ',A,'.  THE PROGRAM',/,"
                                        "5X,'USED A SOIL MODULUS OF ',E12.4)"));

// Multiples of 8 y50 of the default deflection list.
constexpr double kDefaultList[17] = {0.0,   0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.10, 0.15,
                                     0.225, 0.30,    0.40,   0.50,   0.65, 0.80, 1.0,  1.2};

class SoftClay final : public KeptCriterion<SoftClay> {
  public:
    explicit SoftClay(int code) : code_(code) {}

    int family() const override { return 1; }

    bool soil_values(const FrameNode& n, int& ierr) override {
        c_ = SOILC(n.x, ierr);
        if (ierr != 0) return false;
        gam_ = GAMAVG(n.x, ierr);
        if (ierr != 0) return false;
        e50_ = SOILE50(n.x);
        if (e50_ <= 0.0) DEFE50(c_, e50_, CONTRL.IUNITS);
        j_ = code_ == 1 ? 0.5 : SOILJ(n.x);
        if (code_ == 14) {
            k_ = SOILK(n.x);
            if (k_ <= 0.0) DEFKCLAY(c_, k_, CONTRL.IUNITS, CURCAS.ISTATC);
        }
        return true;
    }

    PyEqDepthIn eqdepth_values(const FrameNode& n) const override {
        PyEqDepthIn v;
        v.b = n.b;
        v.c = c_;
        v.gam = gam_;
        v.j = j_;
        v.zg = n.zg;
        return v;
    }

    void at_depth(const FrameNode& n) override {
        b_ = n.b;
        z_ = n.z;
        pu_ = c_ > 0.0 ? c_ * b_ * std::min(3.0 + gam_ * z_ / c_ + j_ * z_ / b_, 9.0) : 0.0;
        y50_ = 2.5 * e50_ * b_;
        // With J = 0 on weightless soil the transition depth is out of reach: every node lies
        // above it, and the cyclic residual pc z / xr is 0.
        const double denom = gam_ * b_ + j_ * c_;
        xr_unbounded_ = denom == 0.0;
        xr_ = xr_unbounded_ ? std::numeric_limits<double>::infinity() : 6.0 * c_ * b_ / denom;
        if (!xr_unbounded_ && xr_ < CONSTS.EPS6) xr_ = b_;
        pc_ = 0.72 * pu_;
        pr_ = xr_unbounded_ ? 0.0 : pc_ * z_ / xr_;
        kz_ = code_ == 14 ? k_ * z_ : 0.0;
        es0_ = y50_ > 0.0 ? 0.5 * pu_ * std::pow(y50_ / small_deflection(), 2.0 / 3.0) / y50_ : 0.0;
    }

    double integrated_pu() const override { return CURCAS.ISTATC == 0 ? pc_ : pu_; }

    double resistance(double y) const override {
        if (code_ != 14 && y < small_deflection()) return es0_ * y;
        double p = curve(y);
        if (code_ == 14) p = std::min(p, kz_ * y);
        return p;
    }

    double secant_modulus(const FrameNode& n, double y, double p) const override {
        if (y < small_deflection()) return small_modulus();
        return frame_modulus(n, y, p);
    }

    double default_deflection(int k) const override { return kDefaultList[k - 1] * 8.0 * y50_; }

    void print_block(const FrameNode& n) const override {
        const auto& u = ULABEL;
        const std::string_view cube = u.CCUBE.view().substr(0, 1);
        write_fmt(kChEcho, code_ == 1 ? kBlockHead : kBlockHeadJ,
                  {u.UDEP2, u.USML2, u.UFRP3, u.CSLASH, u.UDEP2, u.CSTAR2, u.CSQ, u.UFRP3, u.CSLASH,
                   u.UDEP2, u.CSTAR2, cube});
        const double c = TOKIP(TOPSF(c_));
        const double g = TOKIP(TOPCF(gam_));
        if (code_ == 1)
            write_fmt(kChEcho, kBlockValues, {TOFT(n.zg), TOMM(n.b), c, g, e50_});
        else
            write_fmt(kChEcho, kBlockValuesJ, {TOFT(n.zg), TOMM(n.b), c, g, e50_, j_});
        write_fmt(kChEcho, kBlockDepth, {TOFT(n.z), u.UDEP2});
        write_fmt(kChEcho, kPointLabels, {u.ULEN2, u.UFRP3, u.CSLASH, u.ULEN2});
        write_list(kChPlot, {n.x});
    }

    void print_point(const FrameNode& n, int k, double y, double p) const override {
        if (k > 1 && y < small_deflection())
            write_fmt(kChEcho, kSmallDeflection, {si() ? "2.54E-16" : "1.0E-14", small_modulus()});
        PyCriterion::print_point(n, k, y, p);
    }

  private:
    double small_modulus() const { return code_ == 14 ? kz_ : es0_; }

    // Step curve at y >= small_deflection() (code 14's initial line applied by the caller). The
    // cubic branch is formed only where the curve follows it.
    double curve(double y) const {
        if (!(y50_ > 0.0)) return 0.0;
        const auto cubic = [&] { return 0.5 * pu_ * std::pow(y / y50_, 1.0 / 3.0); };
        if (y <= 3.0 * y50_) return cubic();
        if (CURCAS.ISTATC == 1) return y <= 8.0 * y50_ ? cubic() : pu_;
        if (z_ >= xr_) return pc_;
        if (y <= 15.0 * y50_) return pc_ + (pr_ - pc_) * (y - 3.0 * y50_) / (12.0 * y50_);
        return pr_;
    }

    int code_;
    [[maybe_unused]] int unused_ =
        0; // No padding: the kept state is compared byte for byte (pykeep.hpp).
    double c_ = 0.0, gam_ = 0.0, e50_ = 0.0, j_ = 0.5, k_ = 0.0;
    double b_ = 0.0, z_ = 0.0, pu_ = 0.0, y50_ = 0.0, xr_ = 0.0, pc_ = 0.0, pr_ = 0.0;
    double kz_ = 0.0, es0_ = 0.0;
    bool xr_unbounded_ = false;
    [[maybe_unused]] char unused_tail_[7]{};
};

void soft_clay(int code,
               int iset,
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
    run_criterion<SoftClay>(PyCall{iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil},
                            code);
}

} // namespace

void PYSOFT(int iset,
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
    soft_clay(1, iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
}

void PYSOFTJ(int iset,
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
    soft_clay(13, iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
}

void PYMSOFTK(int iset,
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
    soft_clay(14, iset, lay, ierr, p, row, ydef, esec, ysm1, ysm2, esys, psoil);
}

} // namespace pc
