// The output passes of the laterally loaded pile after closure: slope, moment, shear and soil
// reaction along the pile, the extreme-fibre stress and the demand-to-capacity ratios of each
// node, the structural-axes displacements, and their storage (KFLAG 1); or the pile's equivalent
// stiffnesses (KFLAG 2). Everything is written into the pile's own slices; the work of the pass
// lives on the caller's stack.
#include <cmath>

#include "common/blocks.hpp"
#include "pile/lateral.hpp"
#include "pile/pile.hpp"
#include "soil/soil.hpp"

namespace pc::lateral {
namespace {

// A displacement, deflection or twist of this size or less counts as none.
constexpr double kNoMovement = 1e-14;
// A capacity of this size or less is not given.
constexpr double kNoCapacity = 1e-14;

// Slope, moment, shear and soil reaction of one direction. M is -R y'' until the pass turns it.
struct Profile {
    SlotArray S, M, V, p;
};

struct PassWork {
    Profile dir[2];
    SlotArray stress, mratio, vratio;
    SlotArray yres, Mres, Vres, pres;
    SlotArray axd, axf, X, Y, Z, hor;
    NodeRecord rnode;
};

// Slopes at slots 4..n+5, moments at 4..n+5, shear at 4..n+4 (one-sided at the head) with the
// axial force acting on the slope, soil reaction Es y at 4..n+4.
void profile(const LateralWork& wk, int k, Profile& f) {
    const Direction& d = wk.dir[k];
    const int n = wk.n;
    const double h = wk.h;
    for (int s = 4; s <= n + 5; ++s) {
        f.S(s) = (d.y(s + 1) - d.y(s - 1)) / (2.0 * h);
        f.M(s) = moment_at(wk, k, s);
    }
    f.V(4) = -(f.M(5) - f.M(4)) / h + d.Q(4) * f.S(4);
    for (int s = 5; s <= n + 4; ++s)
        f.V(s) = -(f.M(s + 1) - f.M(s - 1)) / (2.0 * h) + d.Q(s) * f.S(s);
    for (int s = 4; s <= n + 4; ++s)
        f.p(s) = wk.Es(s) * d.y(s);
}

// Stress |Q|/A plus the extreme-fibre bending stress (none for a section with a moment-curvature
// law), and, for a load combination, the moment and shear demand over the reduced capacity.
// Zero areas and second moments are refused when the input is read.
void stress_and_ratios(const LateralWork& wk, PassWork& w) {
    const int p = wk.p;
    const int ip = wk.ip;
    const bool ratios = CURCAS.ICOMB != 0;
    const double rfb = CURCAS.RFBEND;
    const double rfs = CURCAS.RFSHR;
    for (int s = 4; s <= wk.n + 4; ++s) {
        const double x = PILENODE.SNODE(p, s - 3);
        const double m1 = w.dir[0].M(s);
        const double v1 = w.dir[0].V(s);
        double bending = 0.0;
        double mratio = 0.0;
        double vratio = 0.0;
        const bool taper = ITAPER(p, ip, x) >= 2;
        if (wk.plane) {
            if (INONLIN(p, ip, x) == 0) {
                const double depth = taper ? SECHZ(p, ip, x) : SECDIAM(p, ip, x);
                bending = std::fabs(m1) * depth / (2.0 * SECIZ(p, ip, x));
            }
            if (ratios) {
                const double mn = SECMN(p, ip, x);
                const double vn = SECVN(p, ip, x);
                if (mn > kNoCapacity) mratio = std::fabs(m1) / mn / rfb;
                if (vn > kNoCapacity) vratio = std::fabs(v1) / vn / rfs;
            }
        } else {
            const double m2 = w.dir[1].M(s);
            const double v2 = w.dir[1].V(s);
            if (INONLIN(p, ip, x) == 0) {
                const double iz = SECIZ(p, ip, x);
                const double iy = SECIY(p, ip, x);
                if (taper) {
                    bending = std::fabs(m1 * SECHZ(p, ip, x) / (2.0 * iz)) +
                              std::fabs(m2 * SECHY(p, ip, x) / (2.0 * iy));
                } else {
                    const double D = SECDIAM(p, ip, x);
                    const double bz = m1 * D / (2.0 * iz);
                    const double by = m2 * D / (2.0 * iy);
                    bending = std::sqrt(bz * bz + by * by);
                }
            }
            if (ratios) {
                const double mz = SECMNZ(p, ip, x);
                const double my = SECMNY(p, ip, x);
                const double vz = SECVNZ(p, ip, x);
                const double vy = SECVNY(p, ip, x);
                if (mz > kNoCapacity && my > kNoCapacity)
                    mratio = std::fabs(m1) / mz / rfb + std::fabs(m2) / my / rfb;
                if (vz > kNoCapacity && vy > kNoCapacity)
                    vratio = std::fabs(v1) / vz / rfs + std::fabs(v2) / vy / rfs;
            }
        }
        w.stress(s) = std::fabs(wk.dir[0].Q(s)) / SECAREA(p, ip, x) + bending;
        w.mratio(s) = mratio;
        w.vratio(s) = vratio;
    }
}

// The axial displacement and force of every slot: the pile's axial profile when the case lets
// the axial load vary and the pile follows a generated load-settlement curve, else none and the
// head force.
void axial_profile(const LateralWork& wk, const OutputPassArgs& a, PassWork& w) {
    const bool constant = CURCAS.IAXVAR == 0 || PILES.ILSCRV(wk.p) > 0;
    for (int s = 4; s <= wk.n + 4; ++s) {
        w.axd(s) = constant ? 0.0 : (*a.axdisp)(s);
        w.axf(s) = constant ? wk.P : (*a.axforc)(s);
    }
}

// The soil reaction that the p-y routine returned for slot s: the input p-y curves hold it by
// slot, the soil criteria by node.
double returned_reaction(const LateralWork& wk, int s) {
    return wk.user_py ? wk.psoil(s) : wk.psoil(s - 3);
}

// With soil movement the load terms carry Es ys: put back the distributed load alone.
void reset_load_terms(LateralWork& wk) {
    if (!wk.movement) return;
    for (int k = 0; k < wk.ndir; ++k) {
        Direction& d = wk.dir[k];
        for (int s = 4; s <= wk.n + 4; ++s)
            d.W(s) = d.w(s - 3);
    }
}

void store_space(LateralWork& wk, const HeadValues* head, const OutputPassArgs& a, PassWork& w) {
    const int p = wk.p;
    const int n = wk.n;
    FArray1<double, 6> g{}, fglob{}, dglob{};
    g(1) = wk.P;
    g(2) = head[0].V;
    g(3) = head[1].V;
    g(4) = a.T;
    g(5) = -head[1].M;
    g(6) = head[0].M;
    MULT6(fglob.data(), a.tlocgl->data(), g.data(), 1);
    MULT6(dglob.data(), a.tlocgl->data(), a.d6->data(), 1);
    SAVPTOP(p, w.stress(4), dglob, *a.d6, fglob, g);

    axial_profile(wk, a, w);
    Profile& f1 = w.dir[0];
    Profile& f2 = w.dir[1];
    const Direction& d1 = wk.dir[0];
    const Direction& d2 = wk.dir[1];
    for (int s = 4; s <= n + 4; ++s) {
        f1.M(s) = -f1.M(s);
        f2.M(s) = -f2.M(s);
        if (wk.movement) {
            // The reaction acts along the soil's movement where the soil moves.
            const double pr = returned_reaction(wk, s);
            const double ys1 = d1.ys(s - 3);
            const double ys2 = d2.ys(s - 3);
            if (ys1 != 0.0 || ys2 != 0.0) {
                const double ys = direction_length(ys1, ys2);
                f1.p(s) = -pr * ys1 / ys;
                f2.p(s) = -pr * ys2 / ys;
            }
            w.pres(s) = pr;
        } else {
            w.pres(s) = RESUL2(f1.p(s), f2.p(s));
        }
        w.yres(s) = RESUL2(d1.y(s), d2.y(s));
        w.Mres(s) = RESUL2(f1.M(s), f2.M(s));
        w.Vres(s) = RESUL2(f1.V(s), f2.V(s));
        ROTPILE(p, w.axd(s), d1.y(s), d2.y(s), w.X(s), w.Y(s), w.Z(s));
        w.hor(s) = RESUL2(w.Y(s), w.Z(s));
    }
    reset_load_terms(wk);
    PACKNOD(w.rnode, d1.y, d2.y, f1.M, f2.M, f1.V, f2.V, f1.p, f2.p, w.stress, d1.R, d2.R, w.yres,
            w.Mres, w.pres, w.Vres, w.mratio, w.vratio, w.axd, w.axf, w.X, w.Y, w.Z, w.hor, d1.W,
            d2.W, f1.S, f2.S, d1.flag, d2.flag);
    SAVNODE(p, n + 4, w.rnode);
}

void store_plane(LateralWork& wk, const HeadValues* head, const OutputPassArgs& a, PassWork& w) {
    const int p = wk.p;
    const int n = wk.n;
    const Direction& d = wk.dir[0];
    Profile& f = w.dir[0];
    const double gin[3] = {wk.P, head[0].V, head[0].M};
    double gout[3];
    TRANS3(gout, a.g->data(), gin, 1);
    const double cb = std::cos(PILES.PBATT(p));
    const double sb = std::sin(PILES.PBATT(p));
    const double d1 = (*a.d3)(1);
    const double y4 = d.y(4);
    SAVPTOP2D(p, d1 * cb - y4 * sb, d1 * sb + y4 * cb, d.t, d1, y4, d.t, gout[0], gout[1],
              head[0].M, wk.P, head[0].V, head[0].M, w.stress(4));

    axial_profile(wk, a, w);
    for (int s = 4; s <= n + 4; ++s) {
        f.M(s) = -f.M(s);
        if (wk.movement) f.p(s) = returned_reaction(wk, s);
        w.X(s) = w.axd(s) * cb - d.y(s) * sb;
        w.Y(s) = w.axd(s) * sb + d.y(s) * cb;
    }
    reset_load_terms(wk);
    PACKNOD2D(w.rnode, d.y, f.M, f.V, f.p, w.stress, d.R, w.mratio, w.vratio, w.axd, w.axf, w.X,
              w.Y, d.W, f.S, d.flag);
    SAVNODE(p, n + 4, w.rnode);
}

// The equivalent stiffnesses: axial (and torsional) head force over head movement, or the
// curve's initial slope (plane model: 0) for a head that does not move; the secant soil modulus
// p / y of every node and direction, 0 where the node does not deflect.
void equivalent_stiffness(const LateralWork& wk,
                          const OutputPassArgs& a,
                          PassWork& w,
                          int& /*status*/) {
    const int p = wk.p;
    auto& e = EQKPILE;
    e.EQKTOP(p, 1) = wk.P;
    if (wk.plane) {
        const double d1 = (*a.d3)(1);
        e.EQKTOP(p, 2) = std::fabs(d1) <= kNoMovement ? 0.0 : wk.P / d1;
        e.EQKTOP(p, 3) = wk.h;
    } else {
        const double d1 = (*a.d6)(1);
        const double d4 = (*a.d6)(4);
        double k = 0.0;
        if (std::fabs(d1) <= kNoMovement)
            KAXINI(p, k);
        else
            k = wk.P / d1;
        e.EQKTOP(p, 2) = k;
        if (std::fabs(d4) <= kNoMovement)
            KTRINI(p, k);
        else
            k = a.T / d4;
        e.EQKTOP(p, 3) = k;
        e.EQKTOP(p, 4) = wk.h;
    }
    for (int s = 4; s <= wk.n + 4; ++s) {
        e.EQKNOD(p, s, 1) = (s - 4) * wk.h;
        for (int k = 0; k < wk.ndir; ++k) {
            const double y = wk.dir[k].y(s);
            e.EQKNOD(p, s, 2 + k) = std::fabs(y) <= kNoMovement ? 0.0 : w.dir[k].p(s) / y;
        }
    }
}

} // namespace

void output_pass(LateralWork& wk, const HeadValues* head, const OutputPassArgs& args, int& status) {
    PassWork w{};
    for (int k = 0; k < wk.ndir; ++k)
        profile(wk, k, w.dir[k]);
    if (CONTRL.KFLAG == 2) {
        equivalent_stiffness(wk, args, w, status);
        return;
    }
    stress_and_ratios(wk, w);
    if (wk.plane)
        store_plane(wk, head, args, w);
    else
        store_space(wk, head, args, w);
}

} // namespace pc::lateral
