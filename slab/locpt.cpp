// Point location: the element that contains a point given by its global X, Y and the point's
// local coordinates there, by Newton iterations on the element's isoparametric map.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

const Format kLostPoint("(/,/,' *** DIAGNOSIS BY LOCPT, ERROR 25',6X,1X,A,I5,' AT X =',F10.4,"
                        "'  Y =',F10.4,' LIES IN NO ELEMENT')");

constexpr int kMaxIter = 50;
// Convergence of the local coordinates, which lie in [-1, 1]: a change below kTol (relative
// beyond 1, where an iterate outside the element stands), or below what the rounding of the
// coordinates lets the iterates settle to.
constexpr double kTol = 1e-10;
// A point on a side or at a node of the element may converge a few ulps beyond its local square.
constexpr double kEdge = 1e-12;
// The rounding of a global coordinate, in units of the largest coordinate of the element and the
// point: what the map's sums and the point's own digits can leave of a point on a side.
constexpr double kRounding = 16.0 * std::numeric_limits<double>::epsilon();

// Newton iterations for (X, Y) in the element whose nodes are in XYELM; true with (s, t) when
// they converge inside the closed local square.
bool locate_in_element(double X, double Y, int nnode, double& s, double& t) {
    auto& C = SLABCTL;
    const auto& E = SLABEL;
    // The length below which two global coordinates cannot be told apart here.
    double scale = std::max(std::fabs(X), std::fabs(Y));
    for (int i = 1; i <= nnode; ++i)
        scale = std::max({scale, std::fabs(E.XYELM(1, i)), std::fabs(E.XYELM(2, i))});
    const double blur = kRounding * scale;
    s = 0.0;
    t = 0.0;
    for (C.ITER = 0; C.ITER < kMaxIter;) {
        SHAPEQ(s, t, nnode);
        double x = 0.0, y = 0.0, xs = 0.0, ys = 0.0, xt = 0.0, yt = 0.0;
        for (int i = 1; i <= nnode; ++i) {
            const double xi = E.XYELM(1, i);
            const double yi = E.XYELM(2, i);
            x += E.SHPFN(i) * xi;
            y += E.SHPFN(i) * yi;
            xs += E.SHPDL(1, i) * xi;
            ys += E.SHPDL(1, i) * yi;
            xt += E.SHPDL(2, i) * xi;
            yt += E.SHPDL(2, i) * yi;
        }
        // The 2 x 2 Newton step by Cramer's rule: only a singular map stops it.
        const double det = xs * yt - ys * xt;
        if (det == 0.0 || !std::isfinite(det)) return false;
        const double dx = X - x;
        const double dy = Y - y;
        const double dt = (xs * dy - ys * dx) / det;
        const double ds = (yt * dx - xt * dy) / det;
        const double s0 = s;
        const double t0 = t;
        s = s0 + ds;
        t = t0 + dt;
        ++C.ITER;
        if (C.ITER == 1) continue;
        // The blur of the global coordinates in local ones, through the inverse of the map.
        const double blur_s = blur * (std::fabs(yt) + std::fabs(xt)) / std::fabs(det);
        const double blur_t = blur * (std::fabs(ys) + std::fabs(xs)) / std::fabs(det);
        const bool settled_s =
            std::fabs(ds) < std::max(kTol * std::max(1.0, std::fabs(s0)), blur_s);
        const bool settled_t =
            std::fabs(dt) < std::max(kTol * std::max(1.0, std::fabs(t0)), blur_t);
        // Inside the closed square, allowing for the round-off of the iterates and of the
        // coordinates: a point on a side may converge a little beyond it.
        if (settled_s && settled_t)
            return std::fabs(s) <= 1.0 + std::max(kEdge, blur_s) &&
                   std::fabs(t) <= 1.0 + std::max(kEdge, blur_t);
    }
    return false;
}

} // namespace

void LOCPT(int NPTS,
           RArr2& XY,
           IArr1& IEL,
           const IArr2& NODEL,
           const RArr2& XYNOD,
           SlabPoints kind,
           int& status) {
    const auto& C = SLABCTL;
    auto& E = SLABEL;
    const int nnode = C.NNODE;
    for (int k = 1; k <= NPTS; ++k)
        IEL(k) = 0;
    int nfound = 0;
    for (int e = 1; e <= C.NELEM && nfound < NPTS; ++e) {
        for (int i = 1; i <= nnode; ++i) {
            const int n = NODEL(i, e);
            for (int d = 1; d <= C.NDIME; ++d)
                E.XYELM(d, i) = (n >= 1 && n <= C.NPOIN) ? XYNOD(d, n) : 0.0;
        }
        for (int k = 1; k <= NPTS; ++k) {
            if (IEL(k) != 0) continue;
            double s = 0.0;
            double t = 0.0;
            if (!locate_in_element(XY(1, k), XY(2, k), nnode, s, t)) continue;
            IEL(k) = e;
            XY(1, k) = s;
            XY(2, k) = t;
            ++nfound;
        }
    }
    if (nfound == NPTS) return;
    // A point in no element would lose what it carries: a fault of the deck.
    struct Kind {
        const char* what;
        const char* section;
        const char* item;
        const char* lost;
    };
    static constexpr Kind kKinds[3] = {
        {"CONCENTRATED LOAD", "CONCENTRATED LOADS", "CONCENTRATED LOAD ", "ITS LOAD WOULD BE LOST"},
        {"CONCENTRATED STIFFNESS", "CONCENTRATED STIFFNESSES", "CONCENTRATED STIFFNESS ",
         "ITS SPRING WOULD BE LOST"},
        {"PILE", "COUPLED PILE POINTS", "PILE POINT ", "PILE "},
    };
    const Kind& K = kKinds[static_cast<int>(kind)];
    const auto& lines = SLABWK.LINES.point[static_cast<int>(kind)];
    for (int k = 1; k <= NPTS; ++k) {
        if (IEL(k) != 0) continue;
        write_fmt(kChSlabReport, kLostPoint, {K.what, k, XY(1, k), XY(2, k)});
        std::string problem = "X = " + slab_real(XY(1, k)) + ", Y = " + slab_real(XY(2, k)) +
                              " LIES IN NO ELEMENT OF THE SLAB MESH: ";
        problem += kind == SlabPoints::CoupledPiles ? K.lost + fmt_i(k, 0) + " WOULD CARRY NOTHING"
                                                    : std::string(K.lost);
        note_slab_fault({slab_deck_line(lines, k), K.section, K.item + fmt_i(k, 0), problem});
        status = kStatusInputInconsistent;
    }
}

} // namespace pc
