// Single piles in moving soil, run whole, one row per soil code (and one of a pile on its own p-y
// curves): the movement alone carries a flexible pile with the soil, or, on soil whose p-y curve
// has an infinite initial slope, ends with the warning that names the movement and the node; on
// soil of a finite initial slope, steps too large end with the warning that asks for smaller
// ones, which carry the pile; a rigid pile on an elastic subgrade takes the weighted
// least-squares line of the movement along it. A deck and its mirror image in every soil code:
// the table of every code in every place (tests/soil/test_every_code_every_place.cpp).
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/status_texts.hpp"
#include "run/run.hpp"
#include "tests/soil/deck_copies.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

// A row of the table: the soil code of the layer (0: the sand of code 4 with the pile on its own
// p-y curves) and its property record (the same at the layer's top and bottom), in the deck's
// English units.
struct Row {
    int code;
    const char* soil;
};

// clang-format off
const Row kRows[] = {
    { 0, "60.0 0.0 34.0 60.0"},
    { 1, "50.0 500.0 0.0 0.0 0.0 0.01"},
    { 2, "60.0 2000.0 0.0 500.0 0.0 0.005"},
    { 3, "60.0 500.0 0.0 0.0 0.0 0.01"},
    { 4, "60.0 0.0 34.0 60.0"},
    { 5, "60.0 0.0 0.0 0.0 0.0 0.0 0.0 500.0 20000.0"},
    { 6, "60.0 72000.0"},
    { 7, "60.0 500.0 30.0 60.0 0.0 0.01"},
    { 8, "60.0 0.0 34.0 60.0"},
    { 9, "60.0 72000.0 0.0 0.0 7.2E6 0.0005 50.0"},
    {10, "60.0 2000.0 0.0 500.0 0.0 0.005"},
    {11, "60.0 0.0 30.0 60.0"},
    {12, "60.0 10000.0 0.0 100.0 0.0 0.01"},
    {13, "50.0 500.0 0.0 0.0 0.0 0.01 0.5"},
    {14, "50.0 500.0 0.0 100.0 0.0 0.01 0.5"},
};
// clang-format on

enum class Model { Plane, Space };

// What a deck asks of the run.
struct Deck {
    Model model = Model::Plane;
    double movement = 0.5; // the soil's movement along Y at the head, falling to 0 at 20 ft
    double load = 20000.0; // lb along Y at the origin (0: none)
    const char* steps = "1.0 0.01"; // the load-increment factor and its smallest
    int cap_iterations = 100;
    bool rigid = false; // the section's I times 1e5
};

// The pile of the shared deck (tests/soil/deck_copies.hpp), its head at the ground, in 40
// segments of 18 in, in the row's soil.
std::string deck(const Row& row, const Deck& d) {
    test::SinglePile p;
    p.space = d.model == Model::Space;
    p.code = row.code == 0 ? 4 : row.code;
    p.soil = row.soil;
    p.own_curves = row.code == 0;
    p.movement = d.movement;
    p.load = d.load;
    p.steps = d.steps;
    p.cap_iterations = d.cap_iterations;
    p.rigid = d.rigid;
    return test::single_pile_deck(p);
}

double value(const std::string& token) { return std::strtod(token.c_str(), nullptr); }

class PileInMovingSoil : public test::RunFixture, public testing::WithParamInterface<Row> {
  protected:
    struct Outcome {
        int status = -1;
        bool full_load = false; // the status file: the analysis completed at its full load
        std::string results, log;
        std::vector<std::string> cap; // the printed cap movement
    };

    Outcome run(const Deck& d) {
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", deck(GetParam(), d));
        Outcome o;
        o.status = run_entry(1);
        o.results = file("run.results");
        o.log = file("run.log");
        o.full_load = file("run.status").find(status_text::kCompleted) != std::string::npos;
        o.cap = test::cap_movement(o.results);
        return o;
    }
};

// The movement alone, without load, in steps of a quarter. Where the p-y curve starts with a
// straight line the stepping converges and the pile, flexible against the soil, follows it: the
// head moves with the soil (0.5 in) and turns with its slope (-0.5 in over 20 ft). Where the
// curve has an infinite initial slope (codes 1, 3, 13) the solution ends short of its load with
// the warning that names the soil movement, the pile and the first node below the ground. A
// pile on its own p-y curves takes no load from the movement and stays at rest.
TEST_P(PileInMovingSoil, MovementAloneCarriesThePileOrSaysWhatStopsIt) {
    const Row& row = GetParam();
    const bool stops = row.code == 1 || row.code == 3 || row.code == 13;
    for (const Model m : {Model::Plane, Model::Space}) {
        SCOPED_TRACE(m == Model::Plane ? "plane" : "space");
        Deck d;
        d.model = m;
        d.load = 0.0;
        d.steps = "0.25 0.01";
        d.cap_iterations = 40;
        const Outcome o = run(d);
        const auto note = o.log.find("SOIL MOVEMENT ON A P-Y CURVE OF INFINITE INITIAL SLOPE");
        ASSERT_EQ(o.status, 0) << o.log;
        if (stops) {
            EXPECT_FALSE(o.full_load);
            ASSERT_NE(note, std::string::npos) << o.log;
            const std::string code = (row.code < 10 ? " " : "") + std::to_string(row.code);
            EXPECT_NE(o.log.find("PILE VARNO    1\n                    NODE   2 AT X     1.50 FT, "
                                 "SOIL CODE " +
                                     code + ", SOIL MOVEMENT  4.6250E-01 IN",
                                 note),
                      std::string::npos)
                << o.log.substr(note);
            EXPECT_NE(o.results.find("SOIL MOVEMENT ON A P-Y CURVE"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(o.full_load) << o.log;
        EXPECT_EQ(note, std::string::npos);
        ASSERT_EQ(o.cap.size(), 3u);
        if (row.code == 0) {
            EXPECT_EQ(value(o.cap[1]), 0.0) << o.cap[1];
            continue;
        }
        EXPECT_NEAR(value(o.cap[1]), 0.5, 0.015);
        if (m == Model::Plane) {
            EXPECT_NEAR(value(o.cap[2]), -0.5 / 240.0, 0.1 * 0.5 / 240.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SoilCodes,
                         PileInMovingSoil,
                         testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& p) {
                             return p.param.code == 0 ? std::string("OwnCurves")
                                                      : "Code" + std::to_string(p.param.code);
                         });

// Vuggy limestone of low strength, whose p-y curve starts with a straight line of short reach:
// the movement alone in one step, halved at most once, ends short of its load with the warning
// that names the movement and the node and asks for smaller steps; in steps halved down to 0.01
// the pile follows the soil.
using WeakLimestone = test::RunFixture;

TEST_F(WeakLimestone, SettlesInSmallerStepsAndSaysSoWhenTheyAreTooLarge) {
    const Row weak{6, "60.0 1000.0"};
    for (const Model m : {Model::Plane, Model::Space}) {
        SCOPED_TRACE(m == Model::Plane ? "plane" : "space");
        for (const auto& [steps, too_large] : {std::pair{"1.0 0.5", true}, {"1.0 0.01", false}}) {
            SCOPED_TRACE(steps);
            Deck d;
            d.model = m;
            d.load = 0.0;
            d.steps = steps;
            test::write_names_file(test::default_run_names());
            test::write_file(dir() / "input.dat", deck(weak, d));
            ASSERT_EQ(run_entry(1), 0) << file("run.log");
            const std::string log = file("run.log");
            const auto note = log.find("SOIL MOVEMENT NOT CARRIED AT THE SMALLEST LOAD STEP");
            const bool full = file("run.status").find(status_text::kCompleted) != std::string::npos;
            if (too_large) {
                EXPECT_FALSE(full);
                ASSERT_NE(note, std::string::npos) << log;
                EXPECT_NE(
                    log.find("PILE VARNO    1\n                    NODE   2 AT X     1.50 FT, "
                             "SOIL CODE  6, SOIL MOVEMENT  4.6250E-01 IN",
                             note),
                    std::string::npos)
                    << log.substr(note);
                continue;
            }
            ASSERT_TRUE(full) << log;
            EXPECT_EQ(note, std::string::npos);
            const auto cap = test::cap_movement(file("run.results"));
            ASSERT_EQ(cap.size(), 3u);
            EXPECT_NEAR(value(cap[1]), 0.5, 0.015);
        }
    }
}

// A rigid pile on an elastic subgrade of one modulus, free to turn, takes the straight line that
// fits the soil's movement best, weighted by the pile's springs: the nodes' tributary lengths
// (the head, at the ground line, has no spring; the tip half a segment). The movement falls
// from 0.5 in at the head to 0 at 20 ft, 40 segments of 18 in.
using RigidPile = test::RunFixture;

TEST_F(RigidPile, TakesTheWeightedLineOfTheMovement) {
    Deck d;
    d.load = 0.0;
    d.rigid = true;
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", deck(kRows[12], d));
    ASSERT_EQ(run_entry(1), 0) << file("run.log");
    ASSERT_NE(file("run.status").find(status_text::kCompleted), std::string::npos);
    const auto cap = test::cap_movement(file("run.results"));
    ASSERT_EQ(cap.size(), 3u);

    const double h = 18.0;
    double s0 = 0, s1 = 0, s2 = 0, t0 = 0, t1 = 0;
    for (int j = 1; j <= 40; ++j) {
        const double z = j * h;
        const double w = j == 40 ? h / 2.0 : h;
        const double ys = z <= 240.0 ? 0.5 * (1.0 - z / 240.0) : 0.0;
        s0 += w;
        s1 += w * z;
        s2 += w * z * z;
        t0 += w * ys;
        t1 += w * z * ys;
    }
    const double det = s0 * s2 - s1 * s1;
    const double head = (t0 * s2 - s1 * t1) / det;  // 0.26638 in
    const double slope = (s0 * t1 - s1 * t0) / det; // -5.1630E-04
    EXPECT_NEAR(value(cap[1]), head, 2e-3 * head);
    EXPECT_NEAR(value(cap[2]), slope, 2e-3 * std::fabs(slope));
}

} // namespace
} // namespace pc
