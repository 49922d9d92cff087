// The analysis points of a load case: what each solution of a degree-of-freedom estimation, an
// incremental analysis and a search toward a target displacement is given, the lines of the
// status file, runtime log and trace, and the checks of the level list and the target data.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "run/run.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Vec6 = FArray1<double, 6>;
using Lines = std::vector<std::string>;

std::vector<double> vec(const Vec6& v) {
    std::vector<double> r;
    for (int k = 1; k <= 6; ++k)
        r.push_back(v(k));
    return r;
}

// What a solution was given and the state of the points around it.
struct Call {
    int icur = 0, ipoint = 0, iterc = 0, iptmod = 0, ipush = 0, kestim = 0, ktgst = 0;
    double facnxt = 0.0, tgtdsp = 0.0;
    int idoftg = 0;
    std::vector<double> load, spdisp;
    double dlnody = 0.0, smnody = 0.0;
    bool kpoint_open = false, flex_open = false;
};

class Points : public test::RunFixture {
  protected:
    void SetUp() override {
        test::RunFixture::SetUp();
        restart();
    }

    // A new run in the same folder: blocks reset, the run's files opened as OPNFIL does, the
    // recording double in place.
    void restart() {
        calls.clear();
        close_all_channels();
        reset_blocks();
        test::write_names_file(test::default_run_names());
        test::write_file("input.dat", "");
        int status = 0;
        OPNFIL(status);
        ASSERT_EQ(status, 0);
        use_double();
    }

    // The solution double of both models: records the call, then runs the test's action.
    void use_double(std::function<void(int& status)> action = {}) {
        const auto solve = [this, action](int&, int&, int& status, Vec6& pres, Vec6& ures,
                                          Vec6& load, Vec6&, Vec6& spdisp, FArray1<double, 3>&,
                                          FArray1<int, 6>&) {
            Call c;
            c.icur = CURCAS.ICUR;
            c.ipoint = ANLPTS.IPOINT;
            c.iterc = ANLPTS.ITERC;
            c.iptmod = ANLPTS.IPTMOD;
            c.ipush = ANLPTS.IPUSH;
            c.kestim = TGTSRC.KESTIM;
            c.ktgst = TGTSRC.KTGST;
            c.facnxt = TGTSRC.FACNXT;
            c.tgtdsp = TGTSRC.TGTDSP;
            c.idoftg = TGTSRC.IDOFTG;
            c.load = vec(load);
            c.spdisp = vec(spdisp);
            c.dlnody = DLNOD.DLNODY(1, 1);
            c.smnody = DLNOD.SMNODY(1, 1);
            c.kpoint_open = channel_open(kChKPoint);
            c.flex_open = channel_open(kChFlex);
            calls.push_back(c);
            pres.fill(0.0);
            ures.fill(0.0);
            if (action) action(status);
            if (!flexibility.empty()) linear_foundation(load, ures);
        };
        solver_hooks().capsolv = solve;
        solver_hooks().capsolv2d = solve;
    }

    // Case c with one concentrated load at the origin, components in input order FX, FY, MZ,
    // FZ, MY, MX.
    static void load_case(int c, int option, std::vector<double> input_order) {
        auto& L = LCASES;
        if (L.NLCASE < c) L.NLCASE = c;
        L.LCSCAL(c) = 1.0;
        L.LCANOP(c) = option;
        L.NCLOAD(c) = 1;
        for (int k = 1; k <= 6; ++k)
            L.CLOAD(c, 1, k) = input_order[static_cast<std::size_t>(k - 1)];
    }
    static void levels(int c, std::vector<double> v) {
        LCASES.LCNSTL(c) = static_cast<int>(v.size());
        for (int k = 1; k <= LCASES.LCNSTL(c); ++k)
            LCASES.STFLEV(c, k) = v[static_cast<std::size_t>(k - 1)];
    }
    // The level list of an estimation toward targets: the levels, then mode, dof, the six
    // targets, tolerance (%), iterations, axial flag, single-component flag.
    static void target_levels(int c,
                              std::vector<double> lv,
                              double mode,
                              double dof,
                              std::vector<double> targets,
                              double tol,
                              double iter,
                              double scale_dof = 0.0) {
        for (const double t : {mode, dof})
            lv.push_back(t);
        for (const double t : targets)
            lv.push_back(t);
        for (const double t : {tol, iter, 1.0, scale_dof})
            lv.push_back(t);
        levels(c, lv);
    }

    int drive() {
        int kprint = 0;
        int status = 0;
        ANLDRV(kprint, status);
        kpoint_open_after = channel_open(kChKPoint);
        close_all_channels();
        return status;
    }

    Lines lines(const std::string& name) { return test::lines_of(file(name)); }
    // The lines of a file from the first that starts with the text.
    Lines from(const std::string& name, const std::string& start) {
        const Lines l = lines(name);
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].rfind(start, 0) == 0) return {l.begin() + static_cast<long>(i), l.end()};
        return {};
    }
    static std::size_t index_of(const Lines& l, const std::string& text, std::size_t from = 0) {
        for (std::size_t i = from; i < l.size(); ++i)
            if (l[i].find(text) != std::string::npos) return i;
        return l.size();
    }

    // A linear foundation of flexibility F (n x n, at the cap origin): the displacement is F
    // times the load; at a degree-of-freedom point it writes the records of the level to
    // channels 12 and 11 as the cap solutions do.
    void linear_foundation(const Vec6& load, Vec6& ures) const {
        const int n = static_cast<int>(flexibility.size());
        for (int i = 1; i <= n; ++i) {
            ures(i) = 0.0;
            for (int j = 1; j <= n; ++j)
                ures(i) +=
                    flexibility[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] *
                    load(j);
        }
        if (ANLPTS.IPTMOD != 2) return;
        const int d = ANLPTS.IPOINT;
        const double p = load(d);
        double ld[7] = {p};
        double s[6] = {};
        for (int k = 1; k <= n; ++k) {
            ld[k] = ures(k);
            s[k - 1] = ures(k) / p;
        }
        write_dof_record(kChKPoint, ANLPTS.ITERC, ld, n + 1);
        write_dof_record(kChKPoint, ANLPTS.ITERC, s, n);
        write_dof_record(kChFlex, ANLPTS.ITERC, s, n);
    }
    // The stiffness of the compact report's rows after the level line of level lev of the
    // estimation that starts at line from.
    static std::vector<std::vector<double>>
    compact_stiffness(const Lines& l, std::size_t from, int lev, int n) {
        const std::string tag = "   N:    " + std::to_string(lev) + "  FACTOR :";
        std::size_t at = index_of(l, tag, from);
        std::vector<std::vector<double>> k;
        for (int i = 1; i <= n && at + 1 + static_cast<std::size_t>(i) < l.size(); ++i) {
            std::istringstream in(l[at + 1 + static_cast<std::size_t>(i)]);
            std::vector<double> row;
            double x = 0.0;
            in >> x; // the row number
            while (in >> x)
                row.push_back(x);
            k.push_back(row);
        }
        return k;
    }

    std::vector<Call> calls;
    std::vector<std::vector<double>> flexibility;
    bool kpoint_open_after = true;
};

const std::string kBlankTitle(80, ' ');

// Option 3 in space with three levels: six degree-of-freedom points of three solutions each,
// only the point's component loaded at the level, channel 12 held during the point, then the
// cap stiffness and the full-load solution; a later ordinary case is no point of the
// estimation. On a linear foundation the stiffness of every level is the inverse of its
// flexibility.
TEST_F(Points, DegreeOfFreedomEstimationInSpace) {
    CONTRL.IANTYP = 3;
    load_case(1, 3, {-1000, 100, 30, 200, 50, 40});
    levels(1, {0.2, 0.5, 1.0});
    LCASES.LCKFLX(1) = 1;
    load_case(2, 0, {-10, 0, 0, 0, 0, 0});
    flexibility.assign(6, std::vector<double>(6, 0.0));
    for (int i = 0; i < 6; ++i)
        flexibility[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0 / 1024.0;
    flexibility[1][5] = flexibility[5][1] = 1.0 / 4096.0;
    ASSERT_EQ(drive(), 0);

    const std::vector<double> full = {-1000, 100, 200, 40, 50, 30};
    const double lv[3] = {0.2, 0.5, 1.0};
    ASSERT_EQ(calls.size(), 6u * 3u + 2u);
    for (int dof = 1; dof <= 6; ++dof) {
        for (int level = 1; level <= 3; ++level) {
            const Call& c = calls[static_cast<std::size_t>((dof - 1) * 3 + level - 1)];
            SCOPED_TRACE(dof * 10 + level);
            EXPECT_EQ(c.ipoint, dof);
            EXPECT_EQ(c.iterc, level);
            EXPECT_EQ(c.iptmod, 2);
            EXPECT_TRUE(c.kpoint_open);
            EXPECT_TRUE(c.flex_open);
            std::vector<double> expect(6, 0.0);
            expect[static_cast<std::size_t>(dof - 1)] =
                lv[level - 1] * full[static_cast<std::size_t>(dof - 1)];
            EXPECT_EQ(c.load, expect);
        }
    }
    const Call& total = calls[18];
    EXPECT_EQ(total.ipoint, 7);
    EXPECT_EQ(total.iptmod, 0);
    EXPECT_FALSE(total.kpoint_open);
    EXPECT_EQ(total.load, full);
    EXPECT_EQ(calls[19].icur, 2);
    EXPECT_EQ(calls[19].iptmod, 0);
    EXPECT_EQ(ANLPTS.IPTMOD, 0);

    Lines stat = {"COMPUTATION RESULTS", kBlankTitle, "LOAD CASES RESULTS ", "LOAD CASE :     1"};
    for (int dof = 1; dof <= 6; ++dof)
        for (int level = 1; level <= 3; ++level)
            stat.push_back("      DOF :     " + std::to_string(dof) +
                           " POINT :     " + std::to_string(level));
    stat.push_back("      ANALYSIS DUE TO TOTAL LOAD");
    stat.push_back("LOAD CASE :     2");
    stat.push_back("      ANALYSIS DUE TO TOTAL LOAD");
    EXPECT_EQ(lines("run.status"), stat);

    // The log: the heading, the level lines, the stiffness after the last level and before the
    // full loads; nothing missing, nothing warned about.
    const Lines log = lines("run.log");
    const std::size_t head = index_of(log, "* PILE CAP FLEXIBILITY ESTIMATION *");
    ASSERT_LT(head, log.size());
    EXPECT_EQ(log[head], "     * PILE CAP FLEXIBILITY ESTIMATION *");
    const std::size_t last_level = index_of(log, "     DOF :     6 POINT :     3", head);
    const std::size_t flex = index_of(log, "     * PILE CAP STIFFNESS ESTIMATION *", head);
    const std::size_t total_line = index_of(log, "     ANALYSIS DUE TO TOTAL LOAD", head);
    EXPECT_LT(last_level, flex);
    EXPECT_LT(flex, total_line);
    EXPECT_LT(total_line, log.size());
    EXPECT_EQ(file("run.log").find("WARNING"), std::string::npos);

    // The tables of every point after its levels, in the results report.
    const Lines res = from("run.results", "     * PILE CAP");
    ASSERT_FALSE(res.empty());
    std::size_t at = 0;
    for (int dof = 1; dof <= 6; ++dof) {
        at = index_of(res, "     DOF   : " + std::to_string(dof), at);
        at = index_of(res, "S1" + std::to_string(dof), at);
        EXPECT_LT(at, res.size()) << dof;
    }
    EXPECT_LT(at, index_of(res, "     * PILE CAP STIFFNESS ESTIMATION *"));
    const Lines compact = lines("run.compact");
    EXPECT_EQ(compact[4], "     * PILE CAP FLEXIBILITY ESTIMATION *");
    for (int lev = 1; lev <= 3; ++lev) {
        const auto k = compact_stiffness(compact, 0, lev, 6);
        ASSERT_EQ(k.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            ASSERT_EQ(k[i].size(), 6u);
            for (std::size_t j = 0; j < 6; ++j) {
                // The inverse: 1024 on the diagonal but for the coupled 2 and 6.
                const bool coupled = (i == 1 || i == 5) && (j == 1 || j == 5);
                const double want = !coupled
                                        ? (i == j ? 1024.0 : 0.0)
                                        : (i == j ? 1024.0 * 16.0 / 15.0 : -1024.0 * 4.0 / 15.0);
                EXPECT_NEAR(k[i][j], want, 1e-8 * 1024.0) << i << j;
            }
        }
    }
    const std::string total_report = file("run.results");
    EXPECT_NE(total_report.find("\n\n\n     * ANALYSIS DUE TO TOTAL LOAD *\n\n"),
              std::string::npos);
}

// Two estimation cases in one run, the first not asking for the cap stiffness (it leaves its
// records on channel 11): the second case's stiffness comes from its own records only.
TEST_F(Points, SecondEstimationReadsOnlyItsOwnRecords) {
    CONTRL.IANTYP = 2;
    load_case(1, 1, {-100, 10, 50, 0, 0, 0});
    levels(1, {0.5, 1.0});
    load_case(2, 1, {-100, 10, 50, 0, 0, 0});
    levels(2, {1.0});
    LCASES.LCKFLX(2) = 1;
    // The first case on a foundation twice as soft as the second's.
    const std::vector<std::vector<double>> f = {
        {0.002, 0.0, 0.0}, {0.0, 0.01, 0.0}, {0.0, 0.0, 0.0005}};
    flexibility = f;
    for (auto& row : flexibility)
        for (double& x : row)
            x *= 2.0;
    use_double([this, f](int&) {
        if (CURCAS.ICUR == 2) flexibility = f;
    });
    ASSERT_EQ(drive(), 0);
    const Lines compact = lines("run.compact");
    const std::size_t second = index_of(compact, "* PILE CAP STIFFNESS ESTIMATION *");
    ASSERT_LT(second, compact.size());
    EXPECT_EQ(index_of(compact, "* PILE CAP STIFFNESS ESTIMATION *", second + 1), compact.size());
    const auto k = compact_stiffness(compact, second, 1, 3);
    EXPECT_EQ(k, (std::vector<std::vector<double>>{{500, 0, 0}, {0, 100, 0}, {0, 0, 2000}}));
    EXPECT_EQ(file("run.log").find("WARNING"), std::string::npos);
}

// A degree of freedom without load is not solved: its status lines, no channel 12, no tables;
// CAPFLEX returns at once when the cap stiffness is not asked for.
TEST_F(Points, ZeroLoadDegreeOfFreedomIsSkipped) {
    CONTRL.IANTYP = 2;
    load_case(1, 1, {-100, 0, 50, 0, 0, 0});
    levels(1, {0.5, 1.0});
    flexibility = {{0.002, 0.0, 0.0}, {0.0, 0.01, 0.0}, {0.0, 0.0, 0.0005}};
    ASSERT_EQ(drive(), 0);

    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].load, (std::vector<double>{-50, 0, 0, 0, 0, 0}));
    EXPECT_EQ(calls[1].load, (std::vector<double>{-100, 0, 0, 0, 0, 0}));
    // The plane model's moment is its third component.
    EXPECT_EQ(calls[2].ipoint, 3);
    EXPECT_EQ(calls[2].load, (std::vector<double>{0, 0, 25, 0, 0, 0}));
    EXPECT_EQ(calls[4].load, (std::vector<double>{-100, 0, 50, 0, 0, 50}));

    EXPECT_EQ(from("run.status", "LOAD CASE :"),
              (Lines{"LOAD CASE :     1", "      DOF :     1 POINT :     1",
                     "      DOF :     1 POINT :     2", "      DOF :     2 POINT :     1",
                     "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO",
                     "      DOF :     2 POINT :     2",
                     "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO",
                     "      DOF :     3 POINT :     1", "      DOF :     3 POINT :     2",
                     "      ANALYSIS DUE TO TOTAL LOAD"}));
    // The tables of points 1 and 3, none of point 2; no cap stiffness.
    const std::string res = file("run.results");
    EXPECT_NE(res.find("S11"), std::string::npos);
    EXPECT_EQ(res.find("S12"), std::string::npos);
    EXPECT_NE(res.find("S13"), std::string::npos);
    EXPECT_NE(res.find("DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO"), std::string::npos);
    EXPECT_EQ(res.find("STIFFNESS ESTIMATION"), std::string::npos);
    EXPECT_EQ(res.find("WARNING"), std::string::npos);
}

// Incremental points in space: the components not kept constant scale by the point's factor,
// the keep-constant flags following the input order UX/FX, UY/FY, RZ/MZ, UZ/FZ, RY/MY, RX/MX
// for loads and specified displacements alike; distributed loads scale, the soil movement kept
// constant does not; the last point is the full-load solution.
TEST_F(Points, IncrementalPointsScaleWhatIsNotKept) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE(model);
        restart();
        CONTRL.IANTYP = model;
        load_case(1, 0, {-1000, 100, 30, 200, 50, 40});
        auto& L = LCASES;
        L.LCINCR(1) = 1;
        L.LCNPSF(1) = 3;
        const double f[3] = {0.25, 0.5, 0.75};
        for (int k = 1; k <= 3; ++k)
            L.PUSHF(1, k) = f[k - 1];
        // Kept: RZ/MZ (flag 3) and the soil movement (flag 8).
        L.IPUSHV(1, 3) = 1;
        L.IPUSHV(1, 8) = 1;
        // Case 2: the same flags on given displacements X, Y, RZ, Z, RY, RX = 1 .. 6.
        L.NLCASE = 2;
        L.LCSCAL(2) = 1.0;
        L.LCKIND(2) = 1;
        L.LCINCR(2) = 1;
        L.LCNPSF(2) = 1;
        L.PUSHF(2, 1) = 0.5;
        for (int k = 1; k <= 8; ++k)
            L.IPUSHV(2, k) = L.IPUSHV(1, k);
        const int disp_col[6] = {1, 3, 5, 7, 9, 11};
        for (int k = 0; k < 6; ++k)
            L.SPCVAL(2, disp_col[k]) = k + 1;
        // One pile, 10 long in 2 elements, under a local distributed load of 4 and a local soil
        // movement of 0.1 (case 1).
        PILES.NPILE = 1;
        PILES.IPPROP(1) = 1;
        PPROPS.NSEGP(1) = 2;
        PPROPS.PLENG(1) = 10.0;
        DLSETS.NDLSET = 1;
        DLSETS.NDLSPT(1) = 2;
        DLSETS.DLSDEP(1, 2) = 10.0;
        DLSETS.DLSVAL(1, 1) = 4.0;
        DLSETS.DLSVAL(1, 2) = 4.0;
        SMSETS.NSMSET = 1;
        SMSETS.NSMSPT(1) = 2;
        SMSETS.SMSDEP(1, 2) = 10.0;
        SMSETS.SMSVAL(1, 1) = 0.1;
        SMSETS.SMSVAL(1, 2) = 0.1;
        L.NDLENT(1) = 1;
        L.NSMENT(1) = 1;
        const int dl[7] = {1, 0, 1, 0, 0, 1, 0};
        const int sm[7] = {1, 1, 1, 0, 0, 1, 0};
        for (int k = 1; k <= 7; ++k) {
            L.DLENT(1, 1, k) = dl[k - 1];
            L.SMENT(1, 1, k) = sm[k - 1];
        }
        L.DLEFAC(1, 1, 1) = 1.0;
        L.SMEFAC(1, 1, 1) = 1.0;
        ASSERT_EQ(drive(), 0);

        ASSERT_EQ(calls.size(), 4u + 2u);
        for (int k = 0; k < 3; ++k) {
            const Call& c = calls[static_cast<std::size_t>(k)];
            SCOPED_TRACE(k);
            EXPECT_EQ(c.ipoint, k + 1);
            EXPECT_EQ(c.ipush, 1);
            EXPECT_EQ(c.iptmod, 0);
            const double s = f[k];
            if (model == 3)
                EXPECT_EQ(c.load,
                          (std::vector<double>{-1000 * s, 100 * s, 200 * s, 40 * s, 50 * s, 30}));
            else
                EXPECT_EQ(c.load, (std::vector<double>{-1000 * s, 100 * s, 30, 0, 0, 30}));
            EXPECT_DOUBLE_EQ(c.dlnody, 4.0 * s);
            EXPECT_DOUBLE_EQ(c.smnody, 0.1);
        }
        EXPECT_EQ(calls[3].ipush, 0);
        EXPECT_EQ(calls[3].load, model == 3 ? (std::vector<double>{-1000, 100, 200, 40, 50, 30})
                                            : (std::vector<double>{-1000, 100, 30, 0, 0, 30}));
        EXPECT_DOUBLE_EQ(calls[3].dlnody, 4.0);
        // Given displacements in the order X, Y, Z, RX, RY, RZ: RZ (= 3) kept.
        if (model == 3)
            EXPECT_EQ(calls[4].spdisp, (std::vector<double>{0.5, 1.0, 2.0, 3.0, 2.5, 3.0}));
        else
            EXPECT_EQ(calls[4].spdisp, (std::vector<double>{0.5, 1.0, 3.0, 0, 0, 3.0}));
        EXPECT_EQ(calls[5].spdisp, model == 3 ? (std::vector<double>{1, 2, 4, 6, 5, 3})
                                              : (std::vector<double>{1, 2, 3, 0, 0, 3}));

        EXPECT_EQ(from("run.status", "LOAD CASE :     1"),
                  (Lines{"LOAD CASE :     1",
                         "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   3 FACTOR :      "
                         "0.25000",
                         "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    2/   3 FACTOR :      "
                         "0.50000",
                         "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    3/   3 FACTOR :      "
                         "0.75000",
                         "      ANALYSIS DUE TO TOTAL LOAD", "LOAD CASE :     2",
                         "      INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   1 FACTOR :      "
                         "0.50000",
                         "      ANALYSIS DUE TO TOTAL LOAD"}));
        const Lines log = from("run.log", "     LOAD CASE :     1");
        const std::size_t p1 = index_of(log, "INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   3");
        ASSERT_LT(p1, log.size());
        EXPECT_EQ(log[p1 - 1], "");
        EXPECT_EQ(log[p1],
                  "     INCREMENTAL/PUSHOVER ANALYSIS, POINT :    1/   3 FACTOR :      0.25000");
        EXPECT_LT(index_of(log, "     * INCREMENTAL/PUSHOVER ANALYSIS *"), p1);
        // The full loads after incremental points carry their headings.
        const std::size_t total = index_of(log, "     ANALYSIS DUE TO TOTAL LOAD");
        EXPECT_LT(p1, total);
        EXPECT_EQ(log[total - 1], "");
        EXPECT_EQ(file("run.iter"), "LOAD CASE :     1\n     ANALYSIS DUE TO TOTAL LOAD\n"
                                    "LOAD CASE :     2\n     ANALYSIS DUE TO TOTAL LOAD\n");
        EXPECT_EQ(lines("run.trace"), (Lines{"     POINT=    1", "     POINT=    2",
                                             "     POINT=    3", "     POINT=    1"}));
    }
}

// An incremental request without factors has only the full-load point, which is then also the
// case's first point: only the status file gets its line.
TEST_F(Points, IncrementalRequestWithoutFactors) {
    CONTRL.IANTYP = 3;
    load_case(1, 0, {-1000, 0, 0, 0, 0, 0});
    LCASES.LCINCR(1) = 1;
    ASSERT_EQ(drive(), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ipush, 0);
    EXPECT_EQ(file("run.log").find("ANALYSIS DUE TO TOTAL LOAD"), std::string::npos);
    EXPECT_EQ(from("run.status", "LOAD CASE :"),
              (Lines{"LOAD CASE :     1", "      ANALYSIS DUE TO TOTAL LOAD"}));
}

// The computed displacement is twice the trial factor; a trial within the tolerance is
// accepted, as the solution does.
void twice_the_factor(int&) {
    auto& T = TGTSRC;
    if (T.KESTIM != 1) return;
    T.CMPDSP = 2.0 * T.FACNXT;
    if (T.KTGST == 3) T.KTGST = 0;
    if (T.KTGST == 2 && std::abs((T.CMPDSP - T.TGTDSP) / T.TGTDSP) <= T.TOLTGT / 100.0) T.KTGST = 0;
}

// The search toward a target Y displacement of 1.0 in space: at level 0.5 (target 0.5) the
// factors 0, 1, 0.25; at level 1 (target 1.0), seeded with the case's first pair, 1 and 0.5;
// then the full loads. Each trial loads the point's load times its factor.
TEST_F(Points, TargetSearchFindsTheFactor) {
    CONTRL.IANTYP = 3;
    load_case(1, 11, {-1000, 100, 0, 0, 0, 0});
    target_levels(1, {0.5, 1.0}, 1, 2, {0, 1.0, 0, 0, 0, 0}, 1.0, 5);
    use_double(twice_the_factor);
    ASSERT_EQ(drive(), 0);

    const std::vector<std::pair<int, double>> trials = {
        {1, 0.0}, {1, 1.0}, {1, 0.25}, {2, 1.0}, {2, 0.5}};
    ASSERT_EQ(calls.size(), trials.size() + 1);
    for (std::size_t k = 0; k < trials.size(); ++k) {
        SCOPED_TRACE(k);
        const Call& c = calls[k];
        const double level = c.ipoint == 1 ? 0.5 : 1.0;
        EXPECT_EQ(c.ipoint, trials[k].first);
        EXPECT_EQ(c.facnxt, trials[k].second);
        EXPECT_EQ(c.kestim, 1);
        EXPECT_EQ(c.ktgst, 2);
        EXPECT_EQ(c.idoftg, 2);
        EXPECT_EQ(c.tgtdsp, level);
        const double s = level * trials[k].second;
        EXPECT_EQ(c.load, (std::vector<double>{-1000 * s, 100 * s, 0, 0, 0, 0}));
    }
    EXPECT_EQ(calls.back().kestim, 0);
    EXPECT_EQ(calls.back().load, (std::vector<double>{-1000, 100, 0, 0, 0, 0}));
    EXPECT_EQ(TGTSRC.DSPPRV, 0.0);
    EXPECT_EQ(TGTSRC.FACPRV, 0.0);

    EXPECT_EQ(from("run.status", "LOAD CASE :"),
              (Lines{"LOAD CASE :     1",
                     "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000",
                     "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000",
                     "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
                     "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.25000",
                     "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000",
                     "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
                     "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.50000",
                     "      ANALYSIS DUE TO TOTAL LOAD"}));
    const Lines log = from("run.log", "     LOAD CASE :     1");
    const std::size_t p1 = index_of(log, "STIFFNESS ESTIMATION, POINT :    1/   2");
    ASSERT_LT(p1 + 4, log.size());
    const std::size_t title = index_of(log, "     * PILE CAP STIFFNESS ESTIMATION *");
    EXPECT_LT(title, p1);
    EXPECT_EQ(log[title - 1], "");
    EXPECT_EQ(
        Lines(log.begin() + static_cast<long>(p1) - 1, log.begin() + static_cast<long>(p1) + 5),
        (Lines{"", "     STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000", "",
               "     STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000", "",
               // The factor 0 times a negative load: a negative zero, printed so.
               "     LOAD :  -0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  "
               "0.00000E+00  0.00000E+00"}));
    EXPECT_NE(index_of(log, "     LOAD :  -0.50000E+03  0.50000E+02  0.00000E+00"), log.size());
    EXPECT_EQ(log[index_of(log, "     ANALYSIS DUE TO TOTAL LOAD") - 1], "");
    EXPECT_EQ(from("run.iter", "     STIFFNESS"),
              (Lines{"     STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000",
                     "     STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
                     "     STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.25000",
                     "     STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000",
                     "     STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.50000"}));
    EXPECT_EQ(lines("run.trace"), (Lines{"     LOAD CASE=    1     NPOINTS=    2",
                                         "     POINT=    1", "     POINT=    2"}));
    const std::string res = file("run.results");
    EXPECT_NE(res.find("\n       N:    1  FACTOR :    0.5000\n"), std::string::npos);
    EXPECT_NE(res.find("\n       N:    2  FACTOR :    1.0000\n"), std::string::npos);
    EXPECT_NE(res.find("\n\n\n     * ANALYSIS DUE TO TOTAL LOAD *\n\n"), std::string::npos);
    // The solution's double writes no equivalent stiffnesses: the read-back meets the end of
    // the file, warns, and the point gets no equivalent stiffness matrix.
    EXPECT_NE(file("run.log").find("ITEM    : EQUIVALENT STIFFNESS MATRIX AT THE ORIGIN"),
              std::string::npos);
    EXPECT_EQ(file("run.log").find("(CAPTSTF)"), std::string::npos);
}

// Scaling only the controlled component leaves the rest of the load at its full value.
TEST_F(Points, TargetSearchScalingOnlyTheControlledComponent) {
    CONTRL.IANTYP = 3;
    load_case(1, 11, {-1000, 100, 0, 0, 0, 0});
    target_levels(1, {0.5}, 1, 2, {0, 1.0, 0, 0, 0, 0}, 1.0, 5, 1.0);
    use_double(twice_the_factor);
    ASSERT_EQ(drive(), 0);
    ASSERT_EQ(calls.size(), 4u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(calls[static_cast<std::size_t>(k)].load,
                  (std::vector<double>{-1000, 100 * 0.5 * calls[static_cast<std::size_t>(k)].facnxt,
                                       0, 0, 0, 0}));
}

// The plane model's rotation target is the rotation Z entry (code 3 or 6), not the slot of
// the displacement Z.
TEST_F(Points, PlaneTargetRotationIsTheRotationEntry) {
    for (const double code : {3.0, 6.0}) {
        SCOPED_TRACE(code);
        restart();
        CONTRL.IANTYP = 2;
        load_case(1, 11, {-1000, 0, 500, 0, 0, 0});
        target_levels(1, {0.5}, 1, code, {0, 0, 99.0, 0, 0, 0.002}, 1.0, 2);
        use_double(twice_the_factor);
        ASSERT_EQ(drive(), 0);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].idoftg, 3);
        EXPECT_EQ(calls[0].tgtdsp, 0.001);
        // The trial at factor 1: the point's load, the moment in both places.
        EXPECT_EQ(calls[1].facnxt, 1.0);
        EXPECT_EQ(calls[1].load, (std::vector<double>{-500, 0, 250, 0, 0, 250}));
    }
}

// Target mode 0: one solution per point at the point's level, no search lines on the log.
TEST_F(Points, TotalLoadLevelsSolveOncePerPoint) {
    CONTRL.IANTYP = 3;
    load_case(1, 11, {-1000, 0, 0, 0, 0, 0});
    target_levels(1, {0.4, 0.8}, 0, 1, {1, 0, 0, 0, 0, 0}, 5.0, 0);
    use_double(twice_the_factor);
    ASSERT_EQ(drive(), 0);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].ktgst, 3);
    EXPECT_EQ(calls[0].load, (std::vector<double>{-400, 0, 0, 0, 0, 0}));
    EXPECT_EQ(calls[1].ktgst, 3);
    EXPECT_EQ(calls[1].load, (std::vector<double>{-800, 0, 0, 0, 0, 0}));
    EXPECT_EQ(file("run.log").find("ITER :"), std::string::npos);
    EXPECT_EQ(from("run.status", "LOAD CASE :"),
              (Lines{"LOAD CASE :     1",
                     "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.40000",
                     "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.40000",
                     "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      0.80000",
                     "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      0.80000",
                     "      ANALYSIS DUE TO TOTAL LOAD"}));
}

// A point whose solution fails gets the "-1" line and no equivalent stiffness; the next point
// does not start from a pair of the failed one, nor of an earlier case.
TEST_F(Points, FailedPointGivesTheMinusOneLine) {
    CONTRL.IANTYP = 3;
    load_case(1, 11, {-1000, 100, 0, 0, 0, 0});
    target_levels(1, {0.5, 1.0}, 1, 2, {0, 1.0, 0, 0, 0, 0}, 1.0, 5);
    TGTSRC.DSPPRV = 7.0; // left by an earlier case
    TGTSRC.FACPRV = 3.0;
    use_double([](int& status) {
        if (ANLPTS.IPOINT == 1)
            TGTSRC.KTGST = -1;
        else
            twice_the_factor(status);
    });
    ASSERT_EQ(drive(), 0);
    EXPECT_EQ(from("run.compact", "       -1"), (Lines{"       -1   N:    1  FACTOR :    0.5000"}));
    const std::string log = file("run.log");
    EXPECT_EQ(log.find("POINT 1 (CAPTSTF)"), std::string::npos);
    EXPECT_NE(log.find("ITEM    : EQUIVALENT STIFFNESS MATRIX AT THE ORIGIN"),
              std::string::npos); // no pile blocks
    EXPECT_EQ(lines("run.trace"),
              (Lines{"     LOAD CASE=    1     NPOINTS=    2", "     POINT=    2"}));
    ASSERT_EQ(calls.size(), 1u + 3u + 1u);
    EXPECT_EQ(calls[1].facnxt, 0.0);
    EXPECT_EQ(calls[2].facnxt, 1.0);
    EXPECT_EQ(calls[3].facnxt, 0.5);
}

// A point that ends without its result says so after its last trial, on the status file as a
// numbered line and on the log and the results report after 5 blanks, with what the search last
// found: the last pair it recorded, in the order of its trials (the displacement 2f + 0.125 of
// trial 2 at factor 0.1875, where the pair of factor 1 stands last by factor), and the target; the
// target alone when it recorded none; nothing more for a point based on the total applied load.
TEST_F(Points, APointWithoutItsResultSaysWhatTheSearchLastFound) {
    const std::string text = "STIFFNESS ESTIMATION, SOLUTION NOT ACHIEVED";
    const struct {
        const char* what;
        double mode;
        std::size_t failing; // the solution that fails, from 0
        std::string said;    // after the text
    } cases[] = {
        {"its first trial fails", 1, 0, ", TARGET DEF.:      0.5000"},
        {"its fourth trial fails", 1, 3,
         ", LAST COMPUTED DEF.:      0.5000 FACTOR :      0.18750, TARGET DEF.:      0.5000"},
        {"based on the total applied load", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        CONTRL.IANTYP = 3;
        load_case(1, 11, {-1000, 100, 0, 0, 0, 0});
        target_levels(1, {0.5}, c.mode, 2, {0, 1.0, 0, 0, 0, 0}, 1.0, 5);
        use_double([this, &c](int&) {
            auto& T = TGTSRC;
            if (T.KESTIM != 1) return;
            T.CMPDSP = 2.0 * T.FACNXT + 0.125;
            if (calls.size() == c.failing + 1) T.KTGST = -1;
        });
        ASSERT_EQ(drive(), 0);
        ASSERT_EQ(calls.size(), c.failing + 2);
        const Lines status = from("run.status", "LOAD CASE :");
        ASSERT_GE(status.size(), 3u);
        EXPECT_EQ(status[status.size() - 2], "    2 " + text + c.said);
        EXPECT_EQ(status.back(), "      ANALYSIS DUE TO TOTAL LOAD");
        for (const char* report : {"run.log", "run.results"}) {
            const Lines l = lines(report);
            EXPECT_NE(index_of(l, "     " + text + c.said), l.size()) << report;
        }
        EXPECT_EQ(from("run.compact", "       -1"),
                  (Lines{"       -1   N:    1  FACTOR :    0.5000"}));
    }
}

// The search records at most 20 pairs: a longer iteration limit ends a point at its 20th pair
// with a note; the trial that records it is solved as the last.
TEST_F(Points, TargetSearchHoldsTwentyPairs) {
    for (const int limit : {20, 30}) {
        SCOPED_TRACE(limit);
        restart();
        CONTRL.IANTYP = 3;
        load_case(1, 11, {-1000, 100, 0, 0, 0, 0});
        target_levels(1, {0.5, 1.0}, 1, 2, {0, 1.0, 0, 0, 0, 0}, 1.0, limit);
        // Never within the tolerance.
        use_double([](int&) { TGTSRC.CMPDSP = 2.0 * TGTSRC.FACNXT + 0.125; });
        ASSERT_EQ(drive(), 0);
        // 20 pairs at the first point; the second starts from the case's first pair.
        const std::size_t first = 20u;
        const std::size_t second = 19u;
        ASSERT_EQ(calls.size(), first + second + 1u);
        EXPECT_EQ(calls[first - 1].ktgst, 1);
        EXPECT_EQ(calls[first - 2].ktgst, 2);
        EXPECT_EQ(calls[first + second - 1].ktgst, 1);
        for (const auto& c : calls)
            EXPECT_TRUE(std::isfinite(c.facnxt));
        const std::string log = file("run.log");
        const std::string note = "THE SEARCH HOLDS AT MOST 20 TRIALS: THIS TRIAL IS THE LAST";
        if (limit == 20) {
            // The first point ends by its limit; the second, seeded, by the pairs.
            EXPECT_EQ(log.find(note), log.rfind(note));
            EXPECT_NE(log.find(note), std::string::npos);
        } else {
            EXPECT_NE(log.find(note), log.rfind(note));
        }
    }
}

// A failing solution ends the points at once; the driver closes the channel 12 it held.
TEST_F(Points, ErrorOfASolutionEndsThePoints) {
    CONTRL.IANTYP = 2;
    load_case(1, 1, {-100, 10, 50, 0, 0, 0});
    levels(1, {0.5, 1.0});
    use_double([this](int& status) {
        if (calls.size() == 3) status = 7;
    });
    EXPECT_EQ(drive(), 7);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[2].kpoint_open);
    EXPECT_FALSE(kpoint_open_after);
}

} // namespace
} // namespace pc
