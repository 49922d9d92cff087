// The pile reports of the case, of the envelopes of a series and of an incremental point: the
// envelopes they print are the extremes over the series, the print options choose the tables,
// the status file gets its envelope block, and the files are the same on one thread and on two.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "pile/pile.hpp"
#include "report/report.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using PileReports = test::RunFixture;

constexpr int kReportUnits[] = {kChLog, kChCompact, kChResults, kChSummary, kChStatus, kChCase};

std::string report_name(int u) { return "run." + std::to_string(u); }

void open_reports() {
    for (const int u : kReportUnits)
        ASSERT_TRUE(open_channel(u, report_name(u), OpenMode::Output));
    FILES.FNAMES(run_file_index(kChPileTop)) = report_name(kChPileTop);
}

// Closes the reports; the text of each, the pile-top scratch file included.
std::map<int, std::string> close_reports() {
    close_all_channels();
    std::map<int, std::string> t;
    for (const int u : kReportUnits)
        t[u] = test::read_file(report_name(u));
    t[kChPileTop] = test::read_file(report_name(kChPileTop));
    return t;
}

// Piles 1..n: odd piles on property 1 (4 segments of 24 in), even piles on property 2 (6 of
// 12 in); the last pile on a user load-settlement curve. English units, forces in kips; every
// column asked for; the axial load varies along the piles. On reset blocks, every channel closed.
void small_model(int model, int npile) {
    reset_blocks();
    close_all_channels();
    CONTRL.IANTYP = model;
    CONTRL.IUNITS = 1;
    CONTRL.IKIPS = 1;
    UNITLB(1, 1);
    COLLAB(model);
    PILES.NPILE = npile;
    PPROPS.NSEGP(1) = 4;
    PPROPS.HSEG(1) = 24.0;
    PPROPS.NSEGP(2) = 6;
    PPROPS.HSEG(2) = 12.0;
    for (int p = 1; p <= npile; ++p) {
        PILES.IPPROP(p) = p % 2 == 1 ? 1 : 2;
        PILES.ILSCRV(p) = p == npile ? 1 : 0;
    }
    CURCAS.IAXVAR = 1;
    CURCAS.ICUR = 1;
    for (int k = 1; k <= kNumColumns; ++k) {
        LCASES.LCCOLF(1, k) = LCOMBS.CBCOLF(1, k) = 1;
        LCASES.KCOLEC(k) = LCOMBS.KCOLEB(k) = 1;
    }
}

int nlast(int p) { return PPROPS.NSEGP(PILES.IPPROP(p)) + 4; }
double hseg(int p) { return PPROPS.HSEG(PILES.IPPROP(p)); }

bool top_force(int model, int c) {
    return model == 3 ? (c >= 7 && c <= 13) || c >= 20 : (c >= 4 && c <= 7) || c >= 17;
}
bool profile_force(int k) { return k >= 9 && k <= 23; }

// Value c of pile p (at node slot s of its profile) in solution j: both signs, magnitudes of
// 0.1 to 250 (forces 1000 times larger), the extremes of the elements in different solutions.
double value(int j, int p, int c, bool force, int s = 0) {
    const int r = (7 * j + 3 * p + 5 * c + 11 * s) % 13;
    const double mag = std::pow(10.0, (c + s) % 4 - 1) * (1.0 + r / 8.0);
    return (r % 3 == 0 ? -1.0 : 1.0) * mag * (force ? 1000.0 : 1.0);
}
double top_value(int j, int p, int c) {
    // The plane model's stress is column 7 and 20, the space model's 13 and 26.
    if (CONTRL.IANTYP == 2 && c == 20) c = 7;
    if (CONTRL.IANTYP == 3 && c == 26) c = 13;
    return value(j, p, c, top_force(CONTRL.IANTYP, c));
}
double node_value(int j, int p, int s, int k) { return value(j, p, k, profile_force(k), s); }
double cap_value(int j, int e) { return value(j, 0, e, e <= 6); }

// One solution's output pass: the piles store their results and widen the envelopes, the cap
// envelope takes the cap's load and displacement, and the next solution no longer starts them.
void store_solution(int j) {
    const int model = CONTRL.IANTYP;
    for (int p = 1; p <= PILES.NPILE; ++p) {
        const auto v = [&](int c) { return top_value(j, p, c); };
        if (model == 3) {
            FArray1<double, 6> dg{}, dl{}, fg{}, fl{};
            for (int k = 1; k <= 6; ++k) {
                dg(k) = v(k);
                fg(k) = v(k + 6);
                dl(k) = v(k + 13);
                fl(k) = v(k + 19);
            }
            SAVPTOP(p, v(13), dg, dl, fg, fl);
        } else {
            SAVPTOP2D(p, v(1), v(2), v(3), v(14), v(15), v(16), v(4), v(5), v(6), v(17), v(18),
                      v(19), v(7));
        }
        auto rec = std::make_unique<NodeRecord>();
        for (int s = 4; s <= nlast(p); ++s)
            for (int k = 1; k <= kNumResultCols; ++k)
                (*rec)(s, k) = node_value(j, p, s, k);
        SAVNODE(p, nlast(p), *rec);
    }
    for (int e = 1; e <= kNumCapEnvelope; ++e) {
        const double x = cap_value(j, e);
        double& mn = ENVMIN.ENVCAPMN(e);
        double& mx = ENVMAX.ENVCAPMX(e);
        if (ENVFLG.IENVIN == 1) mn = mx = x;
        mn = std::min(mn, x);
        mx = std::max(mx, x);
    }
    ++ENVFLG.IENVIN;
}

// The extreme over solutions js of f(j).
double extreme(const std::vector<int>& js, bool maximum, const std::function<double(int)>& f) {
    double e = f(js.front());
    for (const int j : js)
        e = maximum ? std::max(e, f(j)) : std::min(e, f(j));
    return e;
}

// A printed value agrees with the exact one to its 4 printed decimals or 4 digits.
void expect_printed(double got, double want, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), 1.0e-3 * std::fabs(want) + 6.0e-5)
        << what << ": printed " << got << ", exact " << want;
}

std::vector<double> numbers(const std::string& line) {
    std::vector<double> v;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size()) break;
        std::size_t j = line.find(' ', i);
        if (j == std::string::npos) j = line.size();
        v.push_back(std::stod(line.substr(i, j - i)));
        i = j;
    }
    return v;
}

// The index of the first line from `from` on that holds text; lines.size() when none does.
std::size_t
find_line(const std::vector<std::string>& l, const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < l.size(); ++i)
        if (l[i].find(text) != std::string::npos) return i;
    return l.size();
}

// The first non-empty line after line i.
std::size_t next_text(const std::vector<std::string>& l, std::size_t i) {
    for (++i; i < l.size(); ++i)
        if (l[i].find_first_not_of(' ') != std::string::npos) return i;
    return l.size();
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1))
        ++n;
    return n;
}

// The columns a pile's own profile table shows with every flag set: the plane model's columns
// only, no axial columns on a user load-settlement curve, demand over capacity in combinations.
std::vector<int> shown_columns(int model, bool user_curve, bool combination) {
    std::vector<int> cols;
    const std::vector<int> plane = {1, 2, 5, 6, 9, 12, 15, 18, 19, 20, 22, 24, 25};
    for (int k = 1; k <= 25; ++k) {
        if (model == 2 && std::find(plane.begin(), plane.end(), k) == plane.end()) continue;
        if (user_curve && (k == 1 || (k >= 5 && k <= 8) || k == 18)) continue;
        if (!combination && k >= 24) continue;
        cols.push_back(k);
    }
    return cols;
}

// The minimum and maximum envelope reports of a series of 3 load cases and of a series of 2
// combinations: every value printed on the scratch records, the pile-head tables, the profile
// tables and the cap's TABLE L is the extreme over the solutions of its own series.
TEST_F(PileReports, EnvelopesAreTheExtremesOverTheSeries) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE("model " + std::to_string(model));
        small_model(model, 3);
        LCASES.IPRENC = 2;
        LCASES.NPRENC = 1;
        LCOMBS.IPRENB = 2;
        LCOMBS.NPRENB = 1;
        const std::vector<int> cases = {1, 2, 3}, combs = {4, 5};
        for (const int kind : {1, 2}) {
            const auto& js = kind == 1 ? cases : combs;
            CURCAS.ICOMB = kind == 1 ? 0 : 1;
            ENVFLG.IENVIN = 1;
            if (model == 2)
                ENVRST2D();
            else
                ENVRST();
            for (const int j : js)
                store_solution(j);
            for (const int which : {1, 2}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " which " + std::to_string(which));
                const bool mx = which == 2;
                open_reports();
                if (model == 2)
                    ENVEWR2D(kind, which);
                else
                    ENVEWR(kind, which);
                auto t = close_reports();

                // The scratch records: pile-top values, then the extremes along each pile.
                const auto rec = test::lines_of(t[kChPileTop]);
                ASSERT_EQ(rec.size(), 8u * 3u);
                for (int p = 1; p <= 3; ++p) {
                    const auto top = [&](int c) {
                        return extreme(js, mx, [&](int j) { return top_value(j, p, c); });
                    };
                    const std::vector<std::vector<int>> columns =
                        model == 3 ? std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6},
                                                                   {7, 8, 9, 10, 11, 12, 13},
                                                                   {14, 15, 16, 17, 18, 19},
                                                                   {20, 21, 22, 23, 24, 25, 13}}
                                   : std::vector<std::vector<int>>{
                                         {1, 2, 3}, {4, 5, 6, 7}, {14, 15, 16}, {17, 18, 19, 7}};
                    for (int r = 0; r < 4; ++r) {
                        int pile = 0;
                        std::array<double, 7> v{};
                        ASSERT_TRUE(read_ptop_values(rec[static_cast<std::size_t>(8 * (p - 1) + r)],
                                                     model, pile, v));
                        EXPECT_EQ(pile, p);
                        const auto& cols = columns[static_cast<std::size_t>(r)];
                        for (std::size_t i = 0; i < cols.size(); ++i) {
                            const int c = cols[i];
                            const double want = top(c) / (top_force(model, c) ? 1000.0 : 1.0);
                            expect_printed(v[i], want,
                                           "record " + std::to_string(r + 1) + " column " +
                                               std::to_string(c));
                        }
                    }
                    // Records 5 and 7: the smallest and the largest value along the pile of the
                    // envelope's profile.
                    for (int r : {4, 6}) {
                        int pile = 0;
                        std::array<double, kNumResultCols> v{};
                        ASSERT_TRUE(read_prof_values(rec[static_cast<std::size_t>(8 * (p - 1) + r)],
                                                     pile, v));
                        for (int k = 1; k <= kNumResultCols; ++k) {
                            double along = 0.0;
                            for (int s = 4; s <= nlast(p); ++s) {
                                const double e =
                                    extreme(js, mx, [&](int j) { return node_value(j, p, s, k); });
                                along = s == 4   ? e
                                        : r == 4 ? std::min(along, e)
                                                 : std::max(along, e);
                            }
                            expect_printed(v[static_cast<std::size_t>(k - 1)],
                                           along / (profile_force(k) ? 1000.0 : 1.0),
                                           "profile extreme " + std::to_string(k));
                        }
                    }
                }

                // The pile-head tables and profile tables of the results report.
                const auto res = test::lines_of(t[kChResults]);
                for (int p = 1; p <= 3; ++p) {
                    SCOPED_TRACE("pile " + std::to_string(p));
                    const auto top = [&](int c) {
                        const double e = extreme(js, mx, [&](int j) { return top_value(j, p, c); });
                        return e / (top_force(model, c) ? 1000.0 : 1.0);
                    };
                    std::size_t i = find_line(
                        res, "       * PILE VARNO *" + std::string(5, ' ') + std::to_string(p), 0);
                    ASSERT_LT(i, res.size());
                    using Block = std::pair<std::string, std::vector<int>>;
                    const std::vector<Block> blocks =
                        model == 3 ? std::vector<Block>{{" DISP. X,", {1, 2, 3, 4, 5, 6}},
                                                        {" FOR. X,", {7, 8, 9, 10, 11, 12}},
                                                        {"STR,", {13}},
                                                        {" DISP. x,", {14, 15, 16, 17, 18, 19}},
                                                        {"  AXIAL,", {20, 21, 22, 23, 24, 25}},
                                                        {"STR,", {13}}}
                                   : std::vector<Block>{{"DISP.X,", {1, 2, 3, 4, 5, 6, 7}},
                                                        {"DISP.x,", {14, 15, 16, 17, 18, 19, 7}}};
                    for (const auto& [key, cols] : blocks) {
                        i = find_line(res, key, i);
                        ASSERT_LT(i, res.size()) << key;
                        i = next_text(res, i);
                        ASSERT_LT(i, res.size());
                        const auto v = numbers(res[i]);
                        ASSERT_EQ(v.size(), cols.size()) << res[i];
                        for (std::size_t n = 0; n < cols.size(); ++n)
                            expect_printed(v[n], top(cols[n]), key + std::to_string(cols[n]));
                    }
                    // The profile table: the head row and one row per node.
                    i = find_line(res, "* EFFECTS FOR LATERALLY LOADED PILE *", i);
                    const std::size_t star = find_line(res, "**********", i);
                    ASSERT_LT(star, res.size());
                    const auto cols = shown_columns(model, p == 3, kind == 2);
                    for (int s = 4; s <= nlast(p); ++s) {
                        const auto v = numbers(res[star + static_cast<std::size_t>(s - 3)]);
                        ASSERT_EQ(v.size(), cols.size() + 1);
                        expect_printed(v[0], (s - 4) * hseg(p) / 12.0, "depth");
                        for (std::size_t n = 0; n < cols.size(); ++n) {
                            const int k = cols[n];
                            const double e =
                                extreme(js, mx, [&](int j) { return node_value(j, p, s, k); });
                            expect_printed(v[n + 1], e / (profile_force(k) ? 1000.0 : 1.0),
                                           "node " + std::to_string(s) + " column " +
                                               std::to_string(k));
                        }
                    }
                }

                // TABLE L: the cap's envelope, loads in kips on the results and summary reports;
                // the summary report's space-model values 19 wide after 5 blanks.
                const auto cap = [&](int e) {
                    return extreme(js, mx, [&](int j) { return cap_value(j, e); });
                };
                for (const int u : {kChResults, kChSummary}) {
                    const auto l = test::lines_of(t[u]);
                    using Block = std::pair<std::string, int>;
                    const std::vector<Block> blocks =
                        model == 3 ? std::vector<Block>{{"VERT. LOAD,", 1},
                                                        {"MOMENT X ,", 4},
                                                        {"  VERTICAL ,", 7},
                                                        {"ANGLE ROT. X,", 10}}
                                   : std::vector<Block>{{"VERT. LOAD,", 1}, {"VERTICAL,", 7}};
                    const bool wide = u == kChSummary && model == 3;
                    const std::size_t lead = wide ? 5 : 8, width = wide ? 19 : 18;
                    for (const auto& [key, first] : blocks) {
                        const std::size_t i = find_line(l, key, 0);
                        ASSERT_LT(i + 1, l.size()) << key;
                        const std::string& line = l[i + 1];
                        ASSERT_EQ(line.size(), lead + 3 * width + 1) << line;
                        EXPECT_EQ(line.substr(0, lead), std::string(lead, ' '));
                        for (int n = 0; n < 3; ++n) {
                            const double want = cap(first + n) / (first + n <= 6 ? 1000.0 : 1.0);
                            expect_printed(std::stod(line.substr(
                                               lead + width * static_cast<std::size_t>(n), width)),
                                           want, key + std::to_string(n));
                        }
                    }
                }
                // The compact report's TABLE L: the values as stored.
                const auto cl = test::lines_of(t[kChCompact]);
                const int m = model == 3 ? 6 : 3;
                for (const auto& [key, first] : std::vector<std::pair<std::string, int>>{
                         {"* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *", 1},
                         {"* DISPLACEMENT OF PILE CAP AT ORIGIN *", 7}}) {
                    const std::size_t i = find_line(cl, key, 0);
                    ASSERT_LT(i + 1, cl.size());
                    const auto v = numbers(cl[i + 1]);
                    ASSERT_EQ(v.size(), static_cast<std::size_t>(m));
                    EXPECT_EQ(cl[i + 1].size(), static_cast<std::size_t>(23 * m + 1));
                    for (int n = 0; n < m; ++n)
                        expect_printed(v[static_cast<std::size_t>(n)], cap(first + n), key);
                }
            }
        }
    }
}

// The exact lines of an envelope report's title and TABLE L, space and plane model.
TEST_F(PileReports, EnvelopeTitleAndCapTableLayout) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE("model " + std::to_string(model));
        small_model(model, 1);
        const double load[6] = {1000.0, -2500.0, 0.0, 12000.0, -345600.0, 7.0};
        const double disp[6] = {0.5, -0.0125, 2.0, 0.001, -0.25, 1.0e-7};
        for (int k = 0; k < 6; ++k) {
            ENVMIN.ENVCAPMN(k + 1) = load[k];
            ENVMIN.ENVCAPMN(k + 7) = disp[k];
        }
        open_reports();
        if (model == 3)
            ENVEWR(1, 1);
        else
            ENVEWR2D(1, 1);
        auto t = close_reports();
        std::vector<std::string> r16, r18, r14;
        const std::vector<std::string> title = {"",
                                                "",
                                                "",
                                                "     LOAD CASE ENV : 1",
                                                "     CASE NAME     : MINIMUM ENVELOPE",
                                                "",
                                                "",
                                                "",
                                                "     * TABLE L *   COMPUTATION ON PILE CAP",
                                                "",
                                                "",
                                                "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *"};
        if (model == 3) {
            // clang-format off
            const std::vector<std::string> t16 = {
                "",
                "",
                "           VERT. LOAD,KIPS    HOR. LOAD Y,KIPS   HOR. LOAD Z,KIPS",
                "                   1.00000          -2.50000           0.00000 ",
                "",
                "          MOMENT X ,KIP-IN    MOMENT Y,KIP-IN    MOMENT Z,KIP-IN",
                "                   12.0000          -345.600       7.00000E-03 ",
                "",
                "",
                "     * DISPLACEMENT OF VARNOED PILE FOUNDATION AT ORIGIN *",
                "",
                "",
                "            VERTICAL ,IN      HORIZONTAL Y,IN     HORIZONTAL Z,IN",
                "                   0.50000        -0.0125000           2.00000 ",
                "",
                "          ANGLE ROT. X,RAD    ANGLE ROT. Y,RAD    ANGLE ROT. Z,RAD",
                "               1.00000E-03          -0.25000       1.00000E-07 "};
            const std::vector<std::string> t18 = {
                "",
                "",
                "           VERT. LOAD,KIPS    HOR. LOAD Y,KIPS   HOR. LOAD Z,KIPS",
                "                  1.0000            -2.5000             0.0000 ",
                "",
                "          MOMENT X ,KIP-IN    MOMENT Y,KIP-IN    MOMENT Z,KIP-IN",
                "                  12.000            -345.60         7.0000E-03 ",
                "",
                "",
                "     * DISPLACEMENT OF VARNOED PILE FOUNDATION AT ORIGIN *",
                "",
                "",
                "            VERTICAL ,IN      HORIZONTAL Y,IN     HORIZONTAL Z,IN",
                "                  0.5000          -0.012500             2.0000 ",
                "",
                "          ANGLE ROT. X,RAD    ANGLE ROT. Y,RAD    ANGLE ROT. Z,RAD",
                "              1.0000E-03            -0.2500         1.0000E-07 "};
            // clang-format on
            r16 = title;
            r16.insert(r16.end(), t16.begin(), t16.end());
            r18 = title;
            r18.insert(r18.end(), t18.begin(), t18.end());
            r14 = {"LOAD CASE ENV : 1",
                   "     * TABLE L *   COMPUTATION ON PILE CAP",
                   "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
                   "        1000.00000            -2500.00000             0.00000000     "
                   "        12000.0000            -345600.000             7.00000000      ",
                   "* DISPLACEMENT OF PILE CAP AT ORIGIN *",
                   "        0.50000000          -0.0125000000             2.00000000     "
                   "    1.00000000E-03            -0.25000000         1.00000000E-07      "};
        } else {
            // clang-format off
            const std::vector<std::string> t16 = {
                "",
                "             VERT. LOAD,KIPS    HORI. LOAD,KIPS    MOMENT,KIP-IN",
                "                   1.00000          -2.50000           0.00000 ",
                "",
                "",
                "     * DISPLACEMENT OF VARNOED PILE FOUNDATION AT ORIGIN *",
                "",
                "                VERTICAL,IN      HORIZONTAL,IN    ROTATION,RAD",
                "                   0.50000        -0.0125000           2.00000 "};
            // clang-format on
            r16 = title;
            r16.insert(r16.end(), t16.begin(), t16.end());
            r18 = r16;
            r14 = {"LOAD CASE ENV : 1",
                   "     * TABLE L *   COMPUTATION ON PILE CAP",
                   "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
                   "        1000.00000            -2500.00000             0.00000000      ",
                   "* DISPLACEMENT OF PILE CAP AT ORIGIN *",
                   "        0.50000000          -0.0125000000             2.00000000      "};
        }
        // The title, TABLE L and the TABLE M title; then the pile blocks.
        const auto head = [](const std::string& text, std::size_t n) {
            auto l = test::lines_of(text);
            l.resize(std::min(n, l.size()));
            return l;
        };
        EXPECT_EQ(head(t[kChResults], r16.size()), r16);
        EXPECT_EQ(head(t[kChSummary], r18.size()), r18);
        EXPECT_EQ(head(t[kChCompact], r14.size()), r14);
        // Then TABLE M on the results, summary and case summary reports and the compact one.
        const auto l16 = test::lines_of(t[kChResults]);
        const std::size_t m = find_line(l16, "* TABLE M *", 0);
        ASSERT_LT(m, l16.size());
        EXPECT_EQ(l16[m], "     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE");
        EXPECT_EQ(std::vector<std::string>(l16.begin() + static_cast<long>(m) - 3,
                                           l16.begin() + static_cast<long>(m)),
                  std::vector<std::string>(3, ""));
        const auto l30 = test::lines_of(t[kChCase]);
        ASSERT_GE(l30.size(), 2u);
        EXPECT_EQ(l30[0], "");
        EXPECT_EQ(l30[1], "     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE");
        EXPECT_EQ(test::lines_of(t[kChCompact])[r14.size()],
                  "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE");
    }
}

// The status file's block of each envelope report; the case report writes none.
TEST_F(PileReports, StatusFileEnvelopeBlocks) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE("model " + std::to_string(model));
        small_model(model, 2);
        open_reports();
        const auto report = model == 3 ? &ENVEWR : &ENVEWR2D;
        report(0, 0);
        close_all_channels();
        EXPECT_EQ(test::read_file(report_name(kChStatus)), "");
        EXPECT_EQ(test::read_file(report_name(kChSummary)).find("TABLE"), std::string::npos);
        EXPECT_EQ(test::read_file(report_name(kChCase)).find("TABLE"), std::string::npos);

        open_reports();
        for (const int kind : {1, 2})
            for (const int which : {1, 2})
                report(kind, which);
        auto t = close_reports();
        EXPECT_EQ(
            test::lines_of(t[kChStatus]),
            (std::vector<std::string>{
                "LOAD CASE ENV : 1", "      MINIMUM ENVELOPE", "    1 CALCULATED AND PRINTED",
                "LOAD CASE ENV : 2", "      MAXIMUM ENVELOPE", "    1 CALCULATED AND PRINTED",
                "LOAD COMB. ENV : 1", "      MINIMUM ENVELOPE", "    1 CALCULATED AND PRINTED",
                "LOAD COMB. ENV : 2", "      MAXIMUM ENVELOPE", "    1 CALCULATED AND PRINTED"}));
        EXPECT_EQ(count(t[kChResults], "     LOAD COMB. ENV : 2\n     COMB. NAME     : MAXIMUM "
                                       "ENVELOPE\n"),
                  1u);
        EXPECT_EQ(count(t[kChCompact], "LOAD COMB. ENV : 1\n"), 1u);
    }
}

// The summary tables follow every case and envelope report, and the step tables every
// incremental point, on the summary report.
bool summary_tables_written(const std::map<int, std::string>& t, const char* heading) {
    return t.at(kChSummary).find(heading) != std::string::npos;
}

// The print option and node step decide the pile tables of the results report; the compact
// report, the scratch file and the summary tables are written whatever they say.
TEST_F(PileReports, PrintOptionsChooseThePileTables) {
    struct Case {
        const char* name;
        int kind, option, step;
        bool heads;
        int rows_odd, rows_even; // profile rows of an odd pile (4 segments), of an even one (6)
    };
    const std::vector<Case> cases = {
        {"case, option 0", 0, 0, 1, false, 0, 0},
        {"case, option 1, node step 0", 0, 1, 0, true, 1, 1},
        {"case, option 2, node step 2", 0, 2, 2, true, 3, 4},
        {"case, option 2, node step 4", 0, 2, 4, true, 2, 2},
        {"case, option 2, node step 20", 0, 2, 20, true, 2, 2},
        {"case envelope, option 1, node step 0", 1, 1, 0, true, 1, 1},
        {"case envelope, option 0", 1, 0, 3, false, 0, 0},
        {"combination envelope, option 1", 2, 1, 1, true, 0, 0},
        {"combination envelope, option 2, node step 3", 2, 2, 3, true, 2, 3},
    };
    for (const int model : {3, 2})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", model " + std::to_string(model));
            small_model(model, 3);
            CURCAS.ICOMB = c.kind == 2 ? 1 : 0;
            if (c.kind == 0) {
                SOLFLG.KPRINT = c.option;
                SOLFLG.KPRNODE = c.step;
                // The report takes the solution's copies, not the case's own values.
                CURCAS.IPRINT = 2 - c.option;
                CURCAS.NPREVY = 7;
            } else if (c.kind == 1) {
                LCASES.IPRENC = c.option;
                LCASES.NPRENC = c.step;
            } else {
                LCOMBS.IPRENB = c.option;
                LCOMBS.NPRENB = c.step;
            }
            open_reports();
            const int which = c.kind == 0 ? 0 : 2;
            if (model == 3)
                ENVEWR(c.kind, which);
            else
                ENVEWR2D(c.kind, which);
            auto t = close_reports();
            EXPECT_EQ(count(t[kChCompact], "* PILE VARNO *"), 3u);
            EXPECT_EQ(count(t[kChCompact], "* EFFECTS FOR LATERALLY LOADED PILE *"), 3u);
            EXPECT_EQ(test::lines_of(t[kChPileTop]).size(), 24u);
            EXPECT_TRUE(summary_tables_written(t, "* PILE TOP DISPLACEMENTS *"));
            EXPECT_EQ(count(t[kChResults], "* PILE VARNO *"), c.heads ? 3u : 0u);
            EXPECT_EQ(count(t[kChResults], "* PILE TOP DISPLACEMENTS AND REACTIONS *"),
                      c.heads ? 3u : 0u);
            const bool profile = c.rows_odd > 0;
            EXPECT_EQ(count(t[kChResults], "* EFFECTS FOR LATERALLY LOADED PILE *"),
                      profile ? 3u : 0u);
            if (c.kind == 0 && c.option == 0) {
                EXPECT_EQ(t[kChResults], "");
            }
            if (!profile) continue;
            const auto l = test::lines_of(t[kChResults]);
            std::size_t i = 0;
            for (int p = 1; p <= 3; ++p) {
                i = find_line(l, "* EFFECTS FOR LATERALLY LOADED PILE *", i + 1);
                const std::size_t star = find_line(l, "**********", i);
                ASSERT_LT(star, l.size());
                // The header of a pile on a user load-settlement curve has no axial columns.
                const std::string& row1 = l[star - 3];
                const char* axial = model == 3 ? " AXIAL F. " : "   AXIAL  ";
                EXPECT_EQ(row1.find(axial) != std::string::npos, p != 3) << row1;
                int rows = 0;
                for (std::size_t r = star + 1; r < l.size() && !l[r].empty(); ++r)
                    ++rows;
                EXPECT_EQ(rows, p % 2 == 1 ? c.rows_odd : c.rows_even) << "pile " << p;
                // The head row is at depth 0.
                EXPECT_EQ(numbers(l[star + 1])[0], 0.0);
            }
        }
}

// The pile report of an incremental point: the compact block of every pile, the scratch
// records, the step tables and the hinge table.
TEST_F(PileReports, IncrementalPointReport) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE("model " + std::to_string(model));
        small_model(model, 3);
        CURCAS.IPRINT = 2;
        ENVFLG.IENVIN = 1;
        store_solution(1);
        // Hinge marks about z on pile 2 at slots 5 and 6 (one hinge, 12 in below the head), and
        // about y on pile 1 at its head.
        for (int p = 1; p <= 3; ++p)
            for (int s = 1; s <= kNodeSlots; ++s)
                PILERES.PRRES(p, s, 28) = PILERES.PRRES(p, s, 29) = 0.0;
        PILERES.PRRES(2, 5, 28) = PILERES.PRRES(2, 6, 28) = 1.0;
        PILERES.PRRES(1, 4, 29) = 1.0;
        open_reports();
        if (model == 3)
            ENVEWRP();
        else
            ENVEWR2DP();
        auto t = close_reports();
        const auto l = test::lines_of(t[kChCompact]);
        ASSERT_GE(l.size(), 6u);
        EXPECT_EQ(l[0], "      * COMPUTATION ON INDIVIDUAL PILE *");
        EXPECT_EQ(l[1], "      * PILE VARNO *     1");
        EXPECT_EQ(l[2], "      * PILE TOP DISP. AND REACT. GLOBAL");
        const int m = model == 3 ? 6 : 3;
        // 5 blanks, m displacements (15 + 2), 5 blanks, m forces (15 + 2), the stress, a blank.
        EXPECT_EQ(l[3].size(), static_cast<std::size_t>(5 + 17 * m + 5 + 17 * m + 15 + 1));
        const auto g = numbers(l[3]);
        ASSERT_EQ(g.size(), static_cast<std::size_t>(2 * m + 1));
        const int f0 = model == 3 ? 7 : 4, st = model == 3 ? 13 : 7;
        for (int k = 0; k < m; ++k) {
            expect_printed(g[static_cast<std::size_t>(k)], top_value(1, 1, 1 + k), "disp");
            expect_printed(g[static_cast<std::size_t>(m + k)], top_value(1, 1, f0 + k), "force");
        }
        expect_printed(g.back(), top_value(1, 1, st), "stress");
        EXPECT_EQ(l[4], "      * PILE TOP DISP. AND REACT. LOCAL");
        EXPECT_EQ(numbers(l[5]).back(), g.back());
        EXPECT_EQ(l[6], "      * EFFECTS FOR LATERALLY LOADED PILE *");
        EXPECT_EQ(count(t[kChCompact], "* PILE VARNO *"), 3u);
        EXPECT_EQ(test::lines_of(t[kChPileTop]).size(), 24u);
        EXPECT_TRUE(summary_tables_written(t, "* PILE TOP DISPLACEMENTS, LOCAL *"));
        EXPECT_EQ(count(t[kChSummary], "* EFFECTS FOR LATERALLY LOADED PILE *"), 1u);
        EXPECT_EQ(count(t[kChResults], "* EFFECTS FOR LATERALLY LOADED PILE *"), 1u);
        // The hinges: pile 2 about z in both models, pile 1 about y in space only.
        EXPECT_EQ(HINGES.NHNGZ(2), 1);
        EXPECT_EQ(HINGES.NHNGZ(1), 0);
        EXPECT_EQ(HINGES.NHNGY(1), model == 3 ? 1 : 0);
        const auto s = test::lines_of(t[kChSummary]);
        const std::size_t h = find_line(s, "* FORMATION OF PLASTIC HINGES IN PILES *", 0);
        ASSERT_LT(h, s.size());
        const std::vector<std::string> rows(s.begin() + static_cast<long>(h) + 3, s.end());
        if (model == 3)
            EXPECT_EQ(rows, (std::vector<std::string>{"          2     Z-DIR            1.0000 ",
                                                      "          1     Y-DIR            0.0000 "}));
        else
            EXPECT_EQ(rows, (std::vector<std::string>{"          2                      1.0000 "}));
        // Print time: one clock reading before and one after each pile's region.
        EXPECT_GT(TIMING.TPRINT, 0.0);
    }
}

// The same reports on one thread, on two and on six give the same files, byte for byte.
TEST_F(PileReports, SameFilesOnOneAndTwoThreads) {
    for (const int model : {3, 2}) {
        SCOPED_TRACE("model " + std::to_string(model));
        std::vector<std::map<int, std::string>> runs;
        // Requests of 1 and 2 threads, and the automatic count (6 of the 8 processors).
        for (const int threads : {1, 2, 0}) {
            small_model(model, 24);
            THREAD.NTHRREQ = threads;
            CURCAS.IPRINT = SOLFLG.KPRINT = 2;
            SOLFLG.KPRNODE = 1;
            LCASES.IPRENC = LCOMBS.IPRENB = 2;
            LCASES.NPRENC = LCOMBS.NPRENB = 1;
            ENVFLG.IENVIN = 1;
            store_solution(1);
            store_solution(2);
            for (int p = 1; p <= 24; p += 5)
                PILERES.PRRES(p, 6, 28) = PILERES.PRRES(p, 7, 29) = 1.0;
            std::map<int, std::string> all;
            const std::vector<std::function<void()>> reports =
                model == 3
                    ? std::vector<std::function<void()>>{[] { ENVEWRP(); }, [] { ENVEWR(0, 0); },
                                                         [] { ENVEWR(1, 1); }, [] { ENVEWR(2, 2); }}
                    : std::vector<std::function<void()>>{
                          [] { ENVEWR2DP(); }, [] { ENVEWR2D(0, 0); }, [] { ENVEWR2D(1, 1); },
                          [] { ENVEWR2D(2, 2); }};
            for (const auto& r : reports) {
                CURCAS.ICOMB = 0;
                open_reports();
                r();
                for (auto& [u, text] : close_reports())
                    all[u] += text;
            }
            EXPECT_EQ(THREAD.NTHRSET, threads == 0 ? 6 : threads);
            EXPECT_EQ(THREAD.NTHRCAS, threads == 0 ? 6 : threads);
            runs.push_back(all);
        }
        for (const int u : {kChPileTop, kChCompact, kChResults, kChSummary, kChCase, kChStatus}) {
            EXPECT_FALSE(runs[0][u].empty()) << u;
            for (std::size_t r = 1; r < runs.size(); ++r)
                EXPECT_TRUE(runs[0][u] == runs[r][u]) << "channel " << u << " differs, run " << r;
        }
    }
}

// A scratch file that cannot be opened: a warning, the pile blocks still written, no summary
// tables read from a file that is not there, and the run is marked to end with status 40.
TEST_F(PileReports, ScratchFileThatCannotBeOpened) {
    small_model(3, 2);
    open_reports();
    FILES.FNAMES(run_file_index(kChPileTop)) = "no-such-folder/run.13";
    SOLFLG.KPRINT = 1;
    ENVEWR(0, 0);
    close_all_channels();
    const std::string log = test::read_file(report_name(kChLog));
    EXPECT_NE(log.find("**** WARNING ****"), std::string::npos);
    EXPECT_NE(log.find("THE PILE-TOP SCRATCH FILE CANNOT BE OPENED: no-such-folder/run.13"),
              std::string::npos);
    EXPECT_EQ(test::read_file(report_name(kChSummary)).find("* PILE TOP DISPLACEMENTS *"),
              std::string::npos);
    EXPECT_EQ(count(test::read_file(report_name(kChCompact)), "* PILE VARNO *"), 2u);
    EXPECT_EQ(CONSTS.KFILER, 1);
}

} // namespace
} // namespace pc
