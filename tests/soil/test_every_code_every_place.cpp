// Every soil code in every place its p-y curves are used, in every unit system and turned over.
// A row is a soil code with its values (codes 1 to 14, sand of a friction angle of 0, which
// resists nothing and says so, and sand under piles on their own input p-y curves); each place is
// a whole run of one deck:
//   - the springs along an embedded cap's face (ICAPOP 2, "1 10"), with the piles' analysis, the
//     printed curves below the head and at the cap's level, and the curve export of that run;
//   - the load model of ICAPOP 1 with the curve export, and the same model chosen by the cap
//     model record (ICAPOP 2, "0 10"), which gives the same reports;
//   - a single pile under a lateral load in moving soil, its head above the ground.
// The cap's decks put the row's layer around the cap and the pile heads below it, over sand, in
// the plane model and in space; the single pile stands in the row's soil. Each deck runs in its
// four copies (tests/soil/deck_copies.hpp): English, SI, the English numbers with generic labels
// and the English deck turned over. Every result is finite and, where the soil resists, not
// zero, and no exported station holds a spring of zeros; a copy agrees with the English deck to
// the conversion's round-off (within half a unit of the last printed digit of each and 1e-6 of
// the quantity's scale); the plane's mirror prints the same numbers with the opposite signs and
// space's agrees to round-off, their curves and springs, which the load does not touch, the
// same. Where a place departs from that by design, the test says why.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "common/status_texts.hpp"
#include "run/run.hpp"
#include "tests/soil/deck_copies.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using test::Copy;
using test::DeckWriter;
using test::Printed;

// What the layer of a row does.
enum class Layer {
    Resists,        // every place resists
    ResistsNothing, // the values leave nothing to resist: every place gives 0
    InputCurves,    // code 5: the piles take set -1 of input p-y curves in the layer
    OwnCurves,      // the piles take all their p-y curves from set 1; the layer is sand
};

// A row: the soil code and its property record (the same at the layer's top and bottom) in
// English units; every value a criterion reads is given, so that no copy estimates one.
struct Soil {
    const char* name;
    int code;
    const char* values;
    Layer layer;
};

// clang-format off
const Soil kSoils[] = {
    {"soft_clay",             1, "50.0 500.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0", Layer::Resists},
    {"stiff_clay_in_water",   2, "60.0 2000.0 0.0 500.0 0.0 0.005 0.0 0.0 0.0 0.0", Layer::Resists},
    {"stiff_clay_dry",        3, "60.0 2000.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0 0.0", Layer::Resists},
    {"sand",                  4, "60.0 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"input_curves",          5, "50.0 500.0 0.0 0.0 0.0 0.01 0.0 500.0 20000.0 0.0",
                                 Layer::InputCurves},
    {"vuggy_limestone",       6, "60.0 400.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"silt",                  7, "60.0 500.0 35.0 90.0 0.0 0.01 0.0 0.0 0.0 0.0", Layer::Resists},
    {"sand_second_criterion", 8, "60.0 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"weak_rock",             9, "60.0 100.0 0.0 0.0 10000.0 0.0005 50.0 0.0 0.0 0.0",
                                 Layer::Resists},
    {"stiff_clay_dry_k",     10, "60.0 2000.0 0.0 500.0 0.0 0.005 0.0 0.0 0.0 0.0", Layer::Resists},
    {"liquefied_sand",       11, "60.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"elastic_subgrade",     12, "60.0 2000.0 0.0 100.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"soft_clay_given_j",    13, "50.0 500.0 0.0 0.0 0.0 0.01 0.5 0.0 0.0 0.0", Layer::Resists},
    {"soft_clay_k",          14, "50.0 500.0 0.0 100.0 0.0 0.01 0.5 0.0 0.0 0.0", Layer::Resists},
    // A friction angle of 0 leaves sand nothing to mobilise: no place resists.
    {"sand_friction_angle_0", 4, "60.0 0.0 0.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 Layer::ResistsNothing},
    {"sand_own_curves",       4, "60.0 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::OwnCurves},
};
// clang-format on

const Copy kCopies[] = {test::kEnglish, test::kSi, test::kGeneric, test::kMirrored};

bool resists(const Soil& s) { return s.layer != Layer::ResistsNothing; }
bool user_curves(const Soil& s) {
    return s.layer == Layer::InputCurves || s.layer == Layer::OwnCurves;
}

// The embedded cap's deck of a model. Plane: two rows of two fixed 16 in pipe piles, 40 ft in 20
// segments, at Y -3 and 3 ft, under a cap 12 ft long, 6 ft wide and 4 ft thick whose bottom is
// at the heads (X 0), the row's layer from 4 ft above the heads to 12 ft below them over sand,
// 40 kips along Y 2 ft above the heads. Space: four fixed bored piles of 36 in, 40 ft in 10
// segments, at Y, Z = +-5 ft, under a cap of 16 by 16 by 5 ft, the layer from 5 ft above the
// heads to 13 ft below them, 180 kips along Y 3 ft above the heads. Each pile on one user
// load-settlement curve (and in space one torque-rotation curve); a printed curve 3 ft below the
// heads and one in the cap's height; the curve export at three deflections. Each case on one
// thread, which gives the results of any count.
std::string
cap_deck(bool space, const Copy& copy, const Soil& soil, int icapop, const char* model) {
    const std::string set = soil.layer == Layer::OwnCurves     ? "1"
                            : soil.layer == Layer::InputCurves ? "-1"
                                                               : "0";
    DeckWriter w(copy);
    w.line(space ? "EMBEDDED CAP, SPACE MODEL" : "EMBEDDED CAP, PLANE MODEL");
    w.line("SOIL CODE " + std::to_string(soil.code)).line("CONTROL PARAMETERS");
    w.line(std::to_string(copy.units) + (space ? " 3 " : " 2 ") + std::to_string(icapop) + " 0 " +
           (user_curves(soil) ? "1" : "0") + " 1 " + (space ? "1" : "0") +
           " 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 1 0");
    w.line("PILE CAP")
        .record(space ? "16.0 16.0 5.0 0.0 0.0 0" : "12.0 6.0 4.0 0.0 0.0 0", "L L L L - -");
    if (icapop == 2) w.line(model);
    w.line("LOAD CASES").line("1 0 0 1 0").line("0 0 1 1 100 100 100");
    w.record("1.0E-5 1.0E-8 1.0 0.01", "- in - -");
    w.line("LATERAL LOAD").line("4 0 0 0 0 0 0 0").line("1 1 1.0 0 0.0 0.0 0 0 0 0 0").line("0");
    w.line("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1").line("1");
    w.record(space ? "1350000.0 180000.0 0.0 0.0 0.0 0.0 -3.0 0.0 0.0"
                   : "200000.0 40000.0 0.0 0.0 0.0 0.0 -2.0 0.0 0.0",
             "F F~ Fin~ F Fin Fin~ L L~ L");
    w.line("0").line("0").line("0").line("0");
    w.line("LOAD COMBINATIONS").line("0 0 0 1 0").line("SETS OF DISTRIBUTED LOAD").line("0");
    w.line("SETS OF SOIL MOVEMENT").line("0").line("PILE TABLE");
    if (space) {
        w.line("4");
        for (const char* yz : {"-5.0 -5.0", "5.0 -5.0", "-5.0 5.0", "5.0 5.0"}) {
            w.line("2 2 1 " + set + " 1 1 0 0 1 1");
            w.record("0.0 0.0 1.0 1.0 1.0 1.0 1.0", "Fin Fin - - - - -");
            w.record("0.0 " + std::string(yz) + " 0.0 90.0 0.0 -5.0", "L L~ L - - - L");
        }
    } else {
        w.line("2");
        for (const char* y : {"-3.0", "3.0"}) {
            w.line("2 2 1 " + set + " 1 0 1").record("0.0 3.0 1.0 1.0 1.0", "Fin L - - -");
            w.record("0.0 " + std::string(y) + " 0.0 -4.0", "L L~ -~ L");
        }
    }
    w.line("PILE PROPERTIES").line("1").line("1 1");
    w.record(space ? "10 40.0 2" : "20 40.0 1", "- L -").record("0.0 40.0 1", "L L -");
    w.line("CROSS SECTIONS").line("1");
    if (space) {
        w.line("1 1 0 0").line("BORED-36");
        w.record("36.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", "mm mm mm mm mm mm mm mm");
        w.record("1.8E6 1017.9 82448.0 82448.0 0.0 2.968E11 1.328E7 2.02E5 4.35E6 0.0",
                 "S mm2 mm4 mm4 - Fin2 Fin F S -");
        w.record("113.1 0 1.328E7 2.02E5 0", "mm - Fin F -").line("0 0 0.0 0 0 0");
    } else {
        w.line("1 1 1 0").line("'STEEL PIPE 16 IN X 0.5 IN'");
        w.record("16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0", "mm mm mm mm mm mm mm mm");
        w.record("11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0",
                 "S mm2 mm4 mm4 - Fin2 Fin F S -");
        w.record("50.27 0 4.326E6 2.63E5 0", "mm - Fin F -")
            .record("12 0 0.5 1 0 0", "- - mm - - -");
    }
    w.line("NONE").line("SOIL LAYERS").line("2");
    w.line("1 " + std::to_string(soil.code)).record(space ? "-5.0 13.0" : "-4.0 12.0", "L L");
    w.line("2 10").record(soil.values, test::soil_marks(soil.code));
    w.record(soil.values, test::soil_marks(soil.code));
    w.line("2 4").record(space ? "13.0 100.0" : "12.0 60.0", "L L").line("2 10");
    w.record("60.0 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0 0.0", test::soil_marks(4));
    w.record("62.0 0.0 34.0 60.0 0.0 0.0 0.0 0.0 0.0 0.0", test::soil_marks(4));
    const char* deflections = space ? "0.2 0.8 2.0" : "0.1 0.25 0.5 1.0 2.0";
    const char* marks = space ? "in in in" : "in in in in in";
    w.line("GENERATED P-Y CURVES TO PRINT").line("2");
    w.record("1 3.0", "- L").line(space ? "3" : "5").record(deflections, marks);
    w.record(space ? "1 -2.5" : "1 -2.0", "- L").line(space ? "3" : "5").record(deflections, marks);
    if (user_curves(soil)) {
        w.line("INPUT P-Y CURVES").line("1").line("1 2");
        w.record("0.0", "L").line("3");
        for (const char* pt : {"0.0 0.0", "500.0 0.5", "1000.0 5.0"})
            w.record(pt, "Fpin in");
        w.record("100.0", "L").line("3");
        for (const char* pt : {"0.0 0.0", "5000.0 0.5", "10000.0 5.0"})
            w.record(pt, "Fpin in");
    }
    w.line("REPRESENTATIVE PILES OF LOAD-SETTLEMENT CURVES").line("1").line("1");
    if (space) w.line("REPRESENTATIVE PILES OF TORQUE-ROTATION CURVES").line("1").line("1");
    w.line("USER LOAD-SETTLEMENT CURVES").line("1").line("1 3");
    w.record("-1.0E7 -1.0", "F in").line("0.0 0.0").record("1.0E7 1.0", "F in");
    if (space) {
        w.line("USER TORQUE-ROTATION CURVES").line("1").line("1 3");
        w.record("-1.0E10 -1.0", "Fin -").line("0.0 0.0").record("1.0E10 1.0", "Fin -");
    }
    w.line("MOMENT-CURVATURE SETS").line("0").line("MOMENT-CURVATURE CURVES").line("1").line("1 0");
    if (space) w.line("1 0");
    w.line("KEY POINTS").line("1").line("1 0");
    if (space) w.line("1 0");
    w.line("CURVE EXPORT").line(space ? "6 1 0" : "10 1 0").line("3");
    for (const char* y : {space ? "0.2" : "0.1", space ? "0.8" : "0.5", space ? "2.0" : "1.0"})
        w.record(y, "in");
    return w.text();
}

// Whether every word of a line is a number.
bool all_numbers(const std::string& line, std::vector<Printed>& out) {
    out = test::printed_numbers(line);
    return !out.empty() && out.size() == test::words(line).size();
}

// The values under the summary's "PASSIVE RESISTANCE IN PILE CAP": the force (plane; along Y
// and Z in space), its position and the face's width.
std::vector<Printed> passive(const std::string& summary) {
    const auto lines = test::lines_of(summary);
    for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
        std::vector<Printed> v;
        if (lines[i].find("PASSIVE RESISTANCE IN PILE CAP") != std::string::npos &&
            all_numbers(lines[i + 3], v))
            return v;
    }
    ADD_FAILURE() << "no passive resistance in the summary";
    return {};
}

// A column of the first depth table of the results (pile 1, the first case), at its rows from
// the head down to the given depth (in the report's units), or every row.
std::vector<Printed>
depth_column(const std::string& results, std::size_t column, double to = HUGE_VAL) {
    const auto lines = test::lines_of(results);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("   **********  **********") == std::string::npos)
        ++i;
    std::vector<Printed> out;
    for (++i; i < lines.size(); ++i) {
        std::vector<Printed> v;
        if (!all_numbers(lines[i], v) || v.size() <= column) break;
        if (v[0].value < to) out.push_back(v[column]);
    }
    EXPECT_FALSE(out.empty()) << "no depth table in the results";
    return out;
}

// The lines of the echo's printed curve k, up to the next curve or table.
std::vector<std::string> printed_curve(const std::string& echo, int k) {
    const std::string mark = "CURVE NUMBER              =";
    std::vector<std::string> out;
    bool on = false;
    for (const auto& l : test::lines_of(echo)) {
        if (l.find(mark) != std::string::npos) {
            if (on) break;
            on = test::words(l.substr(l.find('=') + 1)) ==
                 std::vector<std::string>{std::to_string(k)};
            continue;
        }
        if (on && l.find("* TABLE") != std::string::npos) break;
        if (on) out.push_back(l);
    }
    EXPECT_FALSE(out.empty()) << "no printed curve " << k;
    return out;
}

bool says(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// A printed curve's points: its lines of two numbers (y and p), each point's y and p in turn.
std::vector<Printed> curve_points(const std::vector<std::string>& curve, int count) {
    std::vector<Printed> out;
    for (const auto& l : curve) {
        std::vector<Printed> v;
        if (all_numbers(l, v) && v.size() == 2) out.insert(out.end(), v.begin(), v.end());
    }
    EXPECT_EQ(out.size(), 2u * count) << "the curve is printed once, with as many points as asked";
    return out;
}

// Pile 1's p-y block of the text curve file: each station's flag record, and its points' y and
// p in turn.
struct PyBlock {
    std::vector<std::string> text;
    std::vector<std::array<int, 3>> flags;
    std::vector<std::vector<Printed>> y, p;
};

PyBlock py_block(const std::string& curves, int stations) {
    const auto lines = test::lines_of(curves);
    std::size_t i = 0;
    while (i < lines.size() &&
           test::words(lines[i]) != std::vector<std::string>{"1", std::to_string(stations), "1"})
        ++i;
    PyBlock b;
    for (++i; i + 1 < lines.size() && b.flags.size() < static_cast<std::size_t>(stations);) {
        const auto f = test::words(lines[i + 1]);
        if (test::words(lines[i]).size() != 2 || f.size() != 3) break;
        b.flags.push_back({std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2])});
        b.text.push_back(lines[i]);
        b.text.push_back(lines[i + 1]);
        b.y.emplace_back();
        b.p.emplace_back();
        const auto count = static_cast<std::size_t>(b.flags.back()[1]);
        for (std::size_t m = 0; m < count && i + 2 + m < lines.size(); ++m) {
            const auto pt = test::printed_numbers(lines[i + 2 + m]);
            if (pt.size() != 3) break;
            b.text.push_back(lines[i + 2 + m]);
            b.y.back().push_back(pt[1]);
            b.p.back().push_back(pt[2]);
        }
        i += 2 + count;
    }
    EXPECT_EQ(b.flags.size(), static_cast<std::size_t>(stations)) << "pile 1's p-y block";
    return b;
}

// Every value finite; not zero (some of them, where the soil resists) or all zero.
void expect_resistance(const std::vector<Printed>& values, bool resists, const char* place) {
    SCOPED_TRACE(place);
    ASSERT_FALSE(values.empty());
    bool some = false;
    for (const Printed& v : values) {
        EXPECT_TRUE(std::isfinite(v.value)) << v.value;
        some = some || v.value != 0.0;
        if (!resists) {
            EXPECT_EQ(v.value, 0.0);
        }
    }
    if (resists) {
        EXPECT_TRUE(some) << "every value is 0";
    }
}

// A log with the line numbers of its notes ("input.dat:52:") taken out.
std::string without_line_numbers(const std::string& log) {
    std::string out;
    for (std::string line : test::lines_of(log)) {
        const auto at = line.find("input.dat:");
        if (line.find("** NOTE **") != std::string::npos && at != std::string::npos) {
            const auto end = line.find(':', at + 10);
            if (end != std::string::npos) line.erase(at + 10, end + 1 - (at + 10));
        }
        out += line + "\n";
    }
    return out;
}

// Every station of a p-y block that has a spring (flag 1) has one that resists: no station
// holds a curve of zeros that would read as a spring of soil that resists nothing.
void expect_springs(const PyBlock& b) {
    for (std::size_t s = 0; s < b.flags.size(); ++s) {
        if (b.flags[s][0] == 0) {
            EXPECT_EQ(b.flags[s][1], 0) << "station " << s + 1;
            continue;
        }
        EXPECT_TRUE(std::any_of(b.p[s].begin(), b.p[s].end(),
                                [](const Printed& v) { return v.value != 0.0; }))
            << "station " << s + 1 << " has a spring of zeros";
    }
}

// Every other value of a list of points: the y (from 0) or the p (from 1).
std::vector<Printed> every_other(const std::vector<Printed>& v, std::size_t from) {
    std::vector<Printed> out;
    for (std::size_t k = from; k < v.size(); k += 2)
        out.push_back(v[k]);
    return out;
}

// One run's reports, kept for the comparisons of the copies.
struct Reports {
    int status = -1;
    std::map<std::string, std::string> files;
    const std::string& operator[](const std::string& name) const {
        static const std::string none;
        const auto at = files.find(name);
        return at == files.end() ? none : at->second;
    }
};

// The mirror of a run in space against the run: pile 1's deflection, moment, shear and soil
// reaction in the plane of the load (the depth table's columns 1, 4, 7 and 10), of the opposite
// signs. The space model's arithmetic does not turn over with the deck to the last digit: the
// direction cosines of a vertical pile (cos 90 degrees = 6.1E-17) stay as they are and couple
// what the deck turns over into what it does not. The mirror agrees to round-off, and the
// quantities that equilibrium holds at zero (a moment at a head that only the pile supports,
// the components across the plane) print residuals of the closure that differ.
void expect_mirrored_in_space(const Reports& run, const Reports& mirror) {
    for (const std::size_t column : {1u, 4u, 7u, 10u}) {
        SCOPED_TRACE("column " + std::to_string(column));
        test::expect_all_converted(depth_column(run["run.results"], column),
                                   depth_column(mirror["run.results"], column), -1.0,
                                   "pile 1 in the mirror");
    }
}

// The mirror of a run of the cap against the run. In the plane the reports are the same numbers
// with the opposite signs, but for the summary's extremes over the piles, which trade places; in
// space the depth table of pile 1 and the face's force along Y agree to round-off. The summary
// gives the face's force as a size, but under the plane's load model, where it takes the sense
// of the cap's movement: the plane's mirror prints it with the opposite sign, space's the same.
void expect_mirror(bool space, const Reports& run, const Reports& mirror) {
    if (!space) {
        test::expect_mirrored(test::without_extremes(run["run.summary"]),
                              test::without_extremes(mirror["run.summary"]), "the summary");
        test::expect_mirrored(run["run.results"], mirror["run.results"], "the results");
        return;
    }
    test::expect_converted(passive(run["run.summary"])[0], passive(mirror["run.summary"])[0], 1.0,
                           "the face's force along Y");
    expect_mirrored_in_space(run, mirror);
}

void PrintTo(const Soil& s, std::ostream* os) { *os << s.name << " (code " << s.code << ")"; }

// The factors of the quantities the places compare, English to the copy's units.
struct Factors {
    double L, in, F, Fpin;
    explicit Factors(const Copy& c)
        : L(test::si_factor("L", c.units)), in(test::si_factor("in", c.units)),
          F(test::si_factor("F", c.units)), Fpin(test::si_factor("Fpin", c.units)) {}
};

class SoilRun : public test::RunFixture {
  protected:
    Reports run(const std::string& deck) {
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", deck);
        Reports r;
        r.status = run_entry(1);
        r.files = test::reports_in(dir(), {"input.dat"});
        return r;
    }
};

using CapParam = std::tuple<bool, Soil>; // space, the row

class EmbeddedCap : public SoilRun, public ::testing::WithParamInterface<CapParam> {
  protected:
    bool space() const { return std::get<0>(GetParam()); }
    const Soil& soil() const { return std::get<1>(GetParam()); }
    std::size_t reaction_column() const { return space() ? 10 : 4; }
    // The depth of the row's layer's bottom below the heads, in the copy's units.
    double layer_bottom(const Copy& c) const {
        // Less a little: the row at the bottom, printed at it, belongs to the layer below.
        return (space() ? 13.0 : 12.0) * test::si_factor("L", c.units) * (1.0 - 1e-6);
    }
    int stations() const { return space() ? 7 : 11; }
    int printed_points() const { return space() ? 3 : 5; }
};

// The springs along the face (ICAPOP 2, "1 10"), and the piles' analysis, the printed curves and
// the curve export of the same run. A face in a layer of input p-y curves is refused in every
// copy: its springs come from the criteria of the soil layers, and the input curves are the
// piles'.
TEST_P(EmbeddedCap, FaceSpringsPileCurvesAndExport) {
    std::vector<Reports> runs;
    for (const Copy& c : kCopies) {
        SCOPED_TRACE(c.name);
        runs.push_back(run(cap_deck(space(), c, soil(), 2, "1 10")));
        const Reports& r = runs.back();
        if (soil().layer == Layer::InputCurves) {
            EXPECT_EQ(r.status, kStatusInputInconsistent);
            EXPECT_NE(r["run.log"].find("REACHES LAYER 1 OF INPUT P-Y CURVES (SOIL CODE 5)"),
                      std::string::npos)
                << r["run.log"];
            continue;
        }
        ASSERT_EQ(r.status, 0) << r["run.log"];
        ASSERT_NE(r["run.status"].find(status_text::kCompleted), std::string::npos);
        expect_resistance({passive(r["run.summary"])[0]}, resists(soil()), "the face's springs");
        expect_resistance(depth_column(r["run.results"], reaction_column(), layer_bottom(c)),
                          resists(soil()), "the piles' analysis in the layer");
        const auto below = printed_curve(r["run.echo"], 1);
        const auto cap_level = printed_curve(r["run.echo"], 2);
        if (soil().layer == Layer::OwnCurves) {
            // The piles' curves are their set's, and no generated curve is printed for them.
            for (const auto& curve : {below, cap_level})
                EXPECT_TRUE(says(curve, "A USER DEFINED P-Y CURVE"));
        } else {
            expect_resistance(every_other(curve_points(below, printed_points()), 1),
                              resists(soil()), "a printed curve");
            EXPECT_TRUE(says(cap_level, "AT PILE CAP LEVEL"));
            expect_resistance(every_other(curve_points(cap_level, printed_points()), 1),
                              resists(soil()), "the printed curve at the cap's level");
        }
        expect_resistance(py_block(r["run.curves"], stations()).p[1], resists(soil()),
                          "the curve export");
        if (resists(soil())) expect_springs(py_block(r["run.curves"], stations()));
    }
    if (soil().layer == Layer::InputCurves) return;

    const Reports& english = runs[0];
    const auto e_block = py_block(english["run.curves"], stations());
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const Copy& c = kCopies[k];
        SCOPED_TRACE(c.name);
        const Reports& r = runs[k];
        if (c.mirrored) {
            expect_mirror(space(), english, r);
            for (const int curve : {1, 2})
                EXPECT_EQ(printed_curve(r["run.echo"], curve),
                          printed_curve(english["run.echo"], curve));
            EXPECT_EQ(py_block(r["run.curves"], stations()).text, e_block.text);
            continue;
        }
        const Factors f(c);
        const auto e_passive = passive(english["run.summary"]);
        const auto passive_copy = passive(r["run.summary"]);
        ASSERT_EQ(passive_copy.size(), e_passive.size());
        const std::size_t forces = space() ? 2 : 1;
        test::expect_all_converted({e_passive.begin(), e_passive.begin() + forces},
                                   {passive_copy.begin(), passive_copy.begin() + forces}, f.F,
                                   "the face's force");
        test::expect_all_converted({e_passive.begin() + forces, e_passive.end()},
                                   {passive_copy.begin() + forces, passive_copy.end()}, f.L,
                                   "the face's position and width");
        test::expect_all_converted(depth_column(english["run.results"], 1),
                                   depth_column(r["run.results"], 1), f.in, "the deflections");
        test::expect_all_converted(depth_column(english["run.results"], reaction_column()),
                                   depth_column(r["run.results"], reaction_column()), f.Fpin,
                                   "the soil reactions");
        if (soil().layer != Layer::OwnCurves) {
            for (const int curve : {1, 2}) {
                SCOPED_TRACE("printed curve " + std::to_string(curve));
                const auto e =
                    curve_points(printed_curve(english["run.echo"], curve), printed_points());
                const auto p = curve_points(printed_curve(r["run.echo"], curve), printed_points());
                test::expect_all_converted(every_other(e, 0), every_other(p, 0), f.in, "y");
                test::expect_all_converted(every_other(e, 1), every_other(p, 1), f.Fpin, "p");
            }
        }
        const auto block = py_block(r["run.curves"], stations());
        EXPECT_EQ(block.flags, e_block.flags);
        for (std::size_t s = 0; s < block.p.size() && s < e_block.p.size(); ++s) {
            SCOPED_TRACE("station " + std::to_string(s + 1));
            if (e_block.p[s].empty()) continue;
            test::expect_all_converted(e_block.y[s], block.y[s], f.in, "the springs' y");
            test::expect_all_converted(e_block.p[s], block.p[s], f.F, "the springs' force");
        }
    }
}

// The load model (ICAPOP 1): the resistance at the pile heads over the embedded height, and
// ICAPOP 2 with the record "0 10", which gives every report the same but the echo, which names
// the model in one line more. With input curves it is the piles' own curves at their heads that
// resist, and no generated curve is printed in their layer.
TEST_P(EmbeddedCap, LoadModel) {
    std::vector<Reports> runs;
    for (const Copy& c : kCopies) {
        SCOPED_TRACE(c.name);
        runs.push_back(run(cap_deck(space(), c, soil(), 1, "")));
        const Reports& one = runs.back();
        ASSERT_EQ(one.status, 0) << one["run.log"];
        ASSERT_NE(one["run.status"].find(status_text::kCompleted), std::string::npos);
        expect_resistance({passive(one["run.summary"])[0]}, resists(soil()), "the load model");
        expect_resistance(depth_column(one["run.results"], reaction_column(), layer_bottom(c)),
                          resists(soil()), "the piles' analysis in the layer");
        for (const int k : {1, 2}) {
            const auto curve = printed_curve(one["run.echo"], k);
            if (soil().layer == Layer::InputCurves) {
                EXPECT_TRUE(says(curve, "WHICH IS SET AS USER DEFINED P-Y CURVES")) << k;
            } else if (soil().layer == Layer::OwnCurves) {
                EXPECT_TRUE(says(curve, "A USER DEFINED P-Y CURVE")) << k;
            }
        }
        // The export of a layer of input curves: no spring at the stations between its
        // segments, which the log notes; the half spring of the sand below at its bottom.
        const PyBlock block = py_block(one["run.curves"], stations());
        if (resists(soil())) expect_springs(block);
        if (soil().layer == Layer::InputCurves) {
            // Plane: stations 2 and 3 at 4 and 8 ft, 4 at the layer's bottom (12 ft). Space:
            // station 2 at 6.7 ft, 3 at 13.3 ft, below the layer's bottom (13 ft).
            const int bottom = space() ? 3 : 4;
            for (int station = 2; station < bottom; ++station)
                EXPECT_EQ(block.flags[station - 1][0], 0) << station;
            EXPECT_EQ(block.flags[bottom - 1][0], 1);
            EXPECT_NE(one["run.log"].find("SOIL LAYER 1, SOIL CODE 5: THE CURVE EXPORT (ICRVEX = "
                                          "1) TAKES NO P-Y CURVE FROM A LAYER OF INPUT P-Y CURVES"),
                      std::string::npos)
                << one["run.log"];
        }

        // The cap model record's choice does not depend on the units: the English deck and its
        // mirror show it.
        if (c.units != 1) continue;
        const Reports two = run(cap_deck(space(), c, soil(), 2, "0 10"));
        ASSERT_EQ(two.status, 0) << two["run.log"];
        ASSERT_EQ(one.files.size(), two.files.size());
        for (const auto& [name, text] : one.files) {
            SCOPED_TRACE(name);
            if (name == "run.log") {
                // The notes name the lines of the deck, one further down below the record.
                EXPECT_EQ(without_line_numbers(two[name]), without_line_numbers(text));
                continue;
            }
            if (name != "run.echo") {
                EXPECT_TRUE(two[name] == text) << "differs";
                continue;
            }
            auto lines = test::lines_of(two[name]);
            const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("- USING EQUIVALENT LATERAL LOAD") == 5;
            });
            ASSERT_NE(at, lines.end());
            lines.erase(at);
            EXPECT_TRUE(test::text_of(lines) == text) << "the echo differs in more than its model";
        }
    }

    const Reports& english = runs[0];
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const Copy& c = kCopies[k];
        SCOPED_TRACE(c.name);
        const Reports& r = runs[k];
        if (c.mirrored) {
            expect_mirror(space(), english, r);
            continue;
        }
        const Factors f(c);
        test::expect_converted(passive(english["run.summary"])[0], passive(r["run.summary"])[0],
                               f.F, "the load model's force");
        test::expect_all_converted(depth_column(english["run.results"], 1),
                                   depth_column(r["run.results"], 1), f.in, "the deflections");
        test::expect_all_converted(depth_column(english["run.results"], reaction_column()),
                                   depth_column(r["run.results"], reaction_column()), f.Fpin,
                                   "the soil reactions");
    }
}

std::string cap_name(const ::testing::TestParamInfo<CapParam>& info) {
    return std::string(std::get<0>(info.param) ? "space_" : "plane_") +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         EmbeddedCap,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kSoils)),
                         cap_name);

// A single pile in the row's soil, its head 3 ft above the ground, under 20 kips along Y in soil
// that moves 0.5 in at the head and nothing at 20 ft, in the plane model and in space. The
// copies agree at the answer, in the cap's displacement of the iteration trace, and in the plane
// also at the first iteration, which starts from the curves at a vanishing deflection (in space
// the pile's starting modulus is taken with rounded constants of each system, and the first
// iterations lie up to 1e-4 apart). The mirror's results are the results with the opposite
// signs; space moves the cap as the plane does, in the deck and with the soil's movement alone
// turned over, so that the load pushes the pile against it.
class SinglePile : public SoilRun, public ::testing::WithParamInterface<Soil> {
  protected:
    test::SinglePile deck(const Copy& c, bool space) const {
        test::SinglePile d;
        d.copy = c;
        d.space = space;
        d.code = GetParam().code;
        d.soil = GetParam().values;
        d.own_curves = GetParam().layer == Layer::OwnCurves;
        d.ground = 3.0;
        d.segments = 20;
        d.pile_tolerance = 1.0e-8;
        return d;
    }
};

// The cap's displacement along Y (and in the plane its rotation) of a copy against the English
// deck's, at the answer and, where asked, at the first iteration.
void expect_same_iterates(
    const Reports& english, const Reports& copy, const Copy& c, bool space, bool first) {
    const auto e = test::cap_iterates(english["run.iter"]);
    const auto v = test::cap_iterates(copy["run.iter"]);
    ASSERT_FALSE(e.empty());
    ASSERT_FALSE(v.empty());
    const Factors f(c);
    for (const bool at_first : {true, false}) {
        if (at_first && !first) continue;
        SCOPED_TRACE(at_first ? "first iteration" : "the answer");
        const auto& a = at_first ? e.front() : e.back();
        const auto& b = at_first ? v.front() : v.back();
        ASSERT_GE(a.size(), 3u);
        ASSERT_GE(b.size(), 3u);
        test::expect_converted(a[1], b[1], f.in, "UY");
        if (!space) test::expect_converted(a[2], b[2], 1.0, "RZ");
    }
}

TEST_P(SinglePile, InMovingSoil) {
    const Soil& soil = GetParam();
    // Stiff clay without free water (p as the fourth root of y, from an infinite slope at 0):
    // the first tangent of the moving soil is taken across a node where the pile follows the
    // soil, and it changes by a tenth for a movement changed by 1e-11 of itself. Its copies
    // start apart and come to one answer; without the movement they start together.
    const bool steep_start = soil.code == 3;
    Reports english[2];
    for (const bool space : {false, true}) {
        SCOPED_TRACE(space ? "space" : "plane");
        std::vector<Reports> runs;
        for (const Copy& c : kCopies) {
            SCOPED_TRACE(c.name);
            runs.push_back(run(test::single_pile_deck(deck(c, space))));
            const Reports& r = runs.back();
            ASSERT_EQ(r.status, 0) << r["run.log"];
            if (!resists(soil)) {
                // Nothing holds the pile: no step takes any load.
                EXPECT_EQ(r["run.status"].find(status_text::kCompleted), std::string::npos);
                continue;
            }
            ASSERT_NE(r["run.status"].find(status_text::kCompleted), std::string::npos)
                << r["run.log"];
            expect_resistance(depth_column(r["run.results"], space ? 10 : 4), true,
                              "the pile's analysis");
        }
        if (!resists(soil)) continue;
        english[space] = runs[0];
        for (std::size_t k = 1; k < runs.size(); ++k) {
            const Copy& c = kCopies[k];
            SCOPED_TRACE(c.name);
            const Reports& r = runs[k];
            if (!c.mirrored) {
                expect_same_iterates(runs[0], r, c, space, !space && !steep_start);
                continue;
            }
            const auto cap = test::cap_movement(runs[0]["run.results"]);
            const auto mirror = test::cap_movement(r["run.results"]);
            ASSERT_EQ(cap.size(), 3u);
            ASSERT_EQ(mirror.size(), 3u);
            EXPECT_GT(std::stod(cap[1]), 0.0);
            EXPECT_EQ(mirror[1], "-" + cap[1]);
            if (!space)
                test::expect_mirrored(runs[0]["run.results"], r["run.results"], "the results");
            else
                expect_mirrored_in_space(runs[0], r);
        }
        if (steep_start && !space) {
            SCOPED_TRACE("without the soil's movement");
            auto d = deck(test::kEnglish, false);
            d.movement = 0.0;
            const Reports e = run(test::single_pile_deck(d));
            for (const Copy& c : {test::kSi, test::kGeneric}) {
                SCOPED_TRACE(c.name);
                d.copy = c;
                expect_same_iterates(e, run(test::single_pile_deck(d)), c, false, true);
            }
        }
    }
    if (!resists(soil)) return;

    // Space against the plane: the deck, and the soil's movement alone turned over.
    for (const bool against : {false, true}) {
        SCOPED_TRACE(against ? "pushed against the soil" : "the deck");
        Reports plane = english[0], in_space = english[1];
        if (against) {
            auto d = deck(test::kEnglish, false);
            d.movement = -d.movement;
            plane = run(test::single_pile_deck(d));
            d.space = true;
            in_space = run(test::single_pile_deck(d));
        }
        ASSERT_NE(plane["run.status"].find(status_text::kCompleted), std::string::npos);
        ASSERT_NE(in_space["run.status"].find(status_text::kCompleted), std::string::npos);
        const auto a = test::cap_movement(plane["run.results"]);
        const auto b = test::cap_movement(in_space["run.results"]);
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), 3u);
        const double u = std::stod(a[1]);
        EXPECT_NEAR(std::stod(b[1]), u, 1e-4 * std::max(std::fabs(u), 0.1));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         SinglePile,
                         ::testing::ValuesIn(kSoils),
                         [](const ::testing::TestParamInfo<Soil>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace pc
