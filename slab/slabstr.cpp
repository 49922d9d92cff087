// Stress recovery of a converged slab step: the resultants at every Gauss point from the stored
// stress matrices and the accumulated displacements, their extremes over the slab, their
// averages at the nodes and the step's block of the step-data file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/channels.hpp"
#include "common/status.hpp"
#include "slab/slab.hpp"

namespace pc {
namespace {

// clang-format off
const Format kTitle("(/,10X,'STRESSES',/)");
const Format kHead("(/,' ','G,P.',2X,'X-COORD.',2X,'Y-COORD.',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,"
                   "'SIGMA_XY',3X,'X-MOMENT',4X,'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,"
                   "'YZ-S,FORCE')");
const Format kElement("(/,5X,'ELEMENT NO.=',I5)");
const Format kPoint("(I5,2F10.4,8E13.5)");
const Format kMaxTitle("(/,10X,'MAXIMUM STRESSES',/)");
const Format kMinTitle("(/,10X,'MINIMUM STRESSES',/)");
// Blank fields of the same widths stand in for the point number and the two coordinates of kHead,
// so the eight resultant headings keep their columns.
const Format kExtHead("(' ','    ',2X,'        ',2X,'        ',3X,'SIGMA_XX',4X,'SIGMA_YY',4X,"
                      "'SIGMA_XY',3X,'X-MOMENT',4X,'Y-MOMENT',3X,'XY-MOMENT',2X,'XZ-S,FORCE',2X,"
                      "'YZ-S,FORCE')");
// 10 + 6 + 9 = 25 characters come before the values, as many as I5 and 2F10.4 take in kPoint, so
// the extremes line up under the point values.
const Format kExtValues("(10X,A6,9X,8E13.5)");
const Format kExtWhere("(10X,A6,9X,I6,7I12)");
const Format kStepData("('STEP_DATA',/,'14')");
const Format kColumns("('UX UY UZ ROTX ROTY ROTZ ','SXX SYY SXY MOM_X MOM_Y MOM_XY SH_XZ SH_YZ')");
const Format kStep("('STEP',I8)");
// A node line fills 14 of the 15 value fields: six displacements, then eight averaged resultants.
const Format kNodeLine("(I5,15E12.4)");
// clang-format on

constexpr int kNstre = 8;

// The largest or smallest value of each resultant with the element label and point number.
struct Extreme {
    // Indices 0 to 2 are the membrane resultants, 3 to 5 the moments and 6 and 7 the transverse
    // shears, the order of strgp. Each resultant keeps its own location, since its extreme may lie
    // in a different element from the others.
    double v[kNstre];
    int elem[kNstre];
    int point[kNstre];
};

void write_extremes(const Format& title, const Extreme& x) {
    write_fmt(kChSlabReport, title, {});
    write_fmt(kChSlabReport, kExtHead, {});
    write_fmt(kChSlabReport, kExtValues,
              {"STRESS", x.v[0], x.v[1], x.v[2], x.v[3], x.v[4], x.v[5], x.v[6], x.v[7]});
    write_fmt(kChSlabReport, kExtWhere,
              {"ELEM. ", x.elem[0], x.elem[1], x.elem[2], x.elem[3], x.elem[4], x.elem[5],
               x.elem[6], x.elem[7]});
    write_fmt(kChSlabReport, kExtWhere,
              {"IP    ", x.point[0], x.point[1], x.point[2], x.point[3], x.point[4], x.point[5],
               x.point[6], x.point[7]});
}

// The stress-matrix record of the next element into SPLATG, SMEMBG and XYGAU.
bool read_stress_record(std::string& buf) {
    // Reads are sequential and the record is not matched to an element number, so the records must
    // lie in the order of SLABSTR's element loop.
    if (!read_binary(kChSlabStress, buf)) return false;
    // The three blocks are packed without gaps at full size, for 9 nodes and 9 points, whatever
    // NNODE and NGAUS are: 1215 + 486 + 18 = 1719 doubles.
    constexpr std::size_t kPlate = std::size_t{5} * 27 * 9;
    constexpr std::size_t kMemb = std::size_t{3} * 18 * 9;
    constexpr std::size_t kGauss = std::size_t{2} * 9;
    // The length is tested before the first copy, so a record of the wrong size leaves the shared
    // blocks as they were.
    if (buf.size() != static_cast<std::size_t>(kSlabStressRecord) * sizeof(double)) return false;
    const char* b = buf.data();
    std::memcpy(SLABMT.SPLATG.data(), b, kPlate * sizeof(double));
    std::memcpy(SLABMT.SMEMBG.data(), b + kPlate * sizeof(double), kMemb * sizeof(double));
    std::memcpy(SLABEL.XYGAU.data(), b + (kPlate + kMemb) * sizeof(double),
                kGauss * sizeof(double));
    return true;
}

} // namespace

// slab_stepping adds the step's increment to ASDIS before this call, so the resultants are totals,
// not increments. On an early return status is set and SUMNOD still holds unfinished weighted
// sums; on success status is left alone.
void SLABSTR(const RArr2& XYNOD,
             const RArr2& ASDIS,
             const IArr2& NODEL,
             const IArr1& LABELN,
             const IArr1& LABELE,
             RArr2& SUMNOD,
             RArr1& WGTNOD,
             int& status) {
    const auto& C = SLABCTL;
    // M and E refer to the shared blocks that read_stress_record refills, so inside the loop they
    // show the current element.
    const auto& M = SLABMT;
    const auto& E = SLABEL;
    const int nnode = C.NNODE;
    write_fmt(kChSlabReport, kTitle, {});
    write_fmt(kChSlabReport, kHead, {});
    SUMNOD.fill(0.0);
    WGTNOD.fill(0.0);

    // A Gauss point on a node (the centre of a 9-node element with 1 or 3 points) would weigh
    // 1 / 0: that node takes the point's value itself. Such a node is marked by a negative
    // weight, minus the number of points on it, and takes no other contribution.
    Extreme hi{};
    Extreme lo{};
    std::string buf;
    double disel[6][kSlabMaxNodes];
    double strgp[kNstre];
    for (int e = 1; e <= C.NELEM; ++e) {
        // Tested for every element, so that a stop request or a failed write need not wait for the
        // end of a large slab.
        if (const int interrupted = slab_interrupted(); interrupted != 0) {
            status = interrupted;
            return;
        }
        if (!read_stress_record(buf)) {
            // The scratch file lost the element's stress matrices.
            slab_warning(
                {"FILE    : " + channel_path(kChSlabStress),
                 "THE SLAB'S SCRATCH FILE HOLDS NO STRESS MATRICES OF ELEMENT " + fmt_i(e, 0)});
            status = kStatusInternal;
            return;
        }
        write_fmt(kChSlabReport, kElement, {LABELE(e)});
        for (int i = 1; i <= nnode; ++i)
            for (int d = 1; d <= 6; ++d)
                disel[d - 1][i - 1] = ASDIS(d, NODEL(i, e));
        // Points are numbered with jg running fastest: with NGAUS = 3, ig = 2 and jg = 1 give g =
        // 4. The third index of the stress matrices and the second of XYGAU follow this number.
        int g = 0;
        for (int ig = 1; ig <= C.NGAUS; ++ig)
            for (int jg = 1; jg <= C.NGAUS; ++jg) {
                ++g;
                // Membrane part: two columns per node, for UX and UY. The UY of node 3 is column 2
                // * 2 + 2 = 6.
                for (int k = 1; k <= 3; ++k) {
                    double s = 0.0;
                    for (int i = 1; i <= nnode; ++i)
                        for (int d = 1; d <= 2; ++d)
                            s += M.SMEMBG(k, 2 * (i - 1) + d, g) * disel[d - 1][i - 1];
                    strgp[k - 1] = s;
                }
                // Plate part: three columns per node, for UZ, ROTX and ROTY, hence the row offset
                // 1 + d in disel. The ROTY of node 2 is column 6 and disel[4][1]. ROTZ enters
                // neither product.
                for (int k = 1; k <= 5; ++k) {
                    double s = 0.0;
                    for (int i = 1; i <= nnode; ++i)
                        for (int d = 1; d <= 3; ++d)
                            s += M.SPLATG(k, 3 * (i - 1) + d, g) * disel[1 + d][i - 1];
                    strgp[2 + k] = s;
                }
                const double xg = E.XYGAU(1, g);
                const double yg = E.XYGAU(2, g);
                write_fmt(kChSlabReport, kPoint,
                          {g, xg, yg, strgp[0], strgp[1], strgp[2], strgp[3], strgp[4], strgp[5],
                           strgp[6], strgp[7]});

                for (int k = 0; k < kNstre; ++k) {
                    // The first point seeds both extremes. Starting from zero would report a
                    // maximum of 0 for a resultant that is negative everywhere.
                    if (e == 1 && g == 1) {
                        hi.v[k] = lo.v[k] = strgp[k];
                        hi.elem[k] = lo.elem[k] = LABELE(1);
                        hi.point[k] = lo.point[k] = 1;
                        continue;
                    }
                    // The comparison is strict, so among equal values the first point met keeps
                    // the location.
                    if (strgp[k] > hi.v[k]) {
                        hi.v[k] = strgp[k];
                        hi.elem[k] = LABELE(e);
                        hi.point[k] = g;
                    }
                    if (strgp[k] < lo.v[k]) {
                        lo.v[k] = strgp[k];
                        lo.elem[k] = LABELE(e);
                        lo.point[k] = g;
                    }
                }

                // The element's size sets what counts as zero distance.
                double size2 = 0.0;
                for (int i = 1; i <= nnode; ++i) {
                    const int m = NODEL(i, e);
                    const double dx = XYNOD(1, m) - xg;
                    const double dy = XYNOD(2, m) - yg;
                    size2 = std::max(size2, dx * dx + dy * dy);
                }
                for (int i = 1; i <= nnode; ++i) {
                    const int m = NODEL(i, e);
                    const double dx = XYNOD(1, m) - xg;
                    const double dy = XYNOD(2, m) - yg;
                    const double dist2 = dx * dx + dy * dy;
                    // Both sides are squared lengths: 1e-24 here means a distance of 1e-12 of that
                    // to the farthest node.
                    if (dist2 <= 1e-24 * size2) {
                        // The first point found on the node discards the inverse-distance sums
                        // gathered so far, from earlier elements too; later ones find a negative
                        // weight and only add to the sum.
                        if (WGTNOD(m) >= 0.0) {
                            for (int k = 1; k <= kNstre; ++k)
                                SUMNOD(k, m) = 0.0;
                            WGTNOD(m) = 0.0;
                        }
                        for (int k = 1; k <= kNstre; ++k)
                            SUMNOD(k, m) += strgp[k - 1];
                        WGTNOD(m) -= 1.0;
                        continue;
                    }
                    if (WGTNOD(m) < 0.0) continue; // a point lies on this node
                    // The weight is the inverse square of the distance. Values 10 and 20 at
                    // distances 1 and 2 weigh 1 and 0.25 and average (10 + 5) / 1.25 = 12.
                    const double w = 1.0 / dist2;
                    for (int k = 1; k <= kNstre; ++k)
                        SUMNOD(k, m) += w * strgp[k - 1];
                    // Sums run on across elements, so a shared node averages the points of all
                    // elements around it.
                    WGTNOD(m) += w;
                }
            }
    }
    write_extremes(kMaxTitle, hi);
    write_extremes(kMinTitle, lo);

    // The heading is written once: SLABSTR runs only for converged steps, and slab_stepping raises
    // ISTEP after it returns.
    if (C.ISTEP == 1) {
        write_fmt(kChSlabStep, kStepData, {});
        write_fmt(kChSlabStep, kColumns, {});
    }
    write_fmt(kChSlabStep, kStep, {C.ISTEP});
    for (int n = 1; n <= C.NPOIN; ++n) {
        // The sign only marks a node with points on it: a weight of -2 divides the sum of two
        // point values by 2.
        const double w = std::fabs(WGTNOD(n));
        // Every node belongs to an element (the mesh check): its weight is not 0.
        for (int k = 1; k <= kNstre; ++k)
            SUMNOD(k, n) = w > 0.0 ? SUMNOD(k, n) / w : 0.0;
        // SUMNOD now holds the averages in place of the sums, and the caller gets them back that
        // way. Lines carry the node's label, while the arrays are indexed by its internal number.
        write_fmt(kChSlabStep, kNodeLine,
                  {LABELN(n), ASDIS(1, n), ASDIS(2, n), ASDIS(3, n), ASDIS(4, n), ASDIS(5, n),
                   ASDIS(6, n), SUMNOD(1, n), SUMNOD(2, n), SUMNOD(3, n), SUMNOD(4, n),
                   SUMNOD(5, n), SUMNOD(6, n), SUMNOD(7, n), SUMNOD(8, n)});
    }
}

} // namespace pc
