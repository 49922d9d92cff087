// One deck in three unit systems: a long pile on an elastic subgrade follows the beam on an
// elastic foundation in English units, in its exact SI copy and with the English numbers read
// with generic labels (IUNITS 3, which converts as the English system). That every soil code
// gives one answer in the three systems, in every place its curves are used, is the table of
// tests/soil/test_every_code_every_place.cpp.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "run/run.hpp"
#include "tests/soil/deck_copies.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using UnitSystems = test::RunFixture;

// The shared single pile (tests/soil/deck_copies.hpp), 100 segments, its head 10 ft below the
// ground, so that every node has soil: a long pile on an elastic subgrade (Es 100 pci on a 16 in
// width, k = 1600 psi) with a free head under 20 kips moves 2 H beta / k and turns
// 2 H beta^2 / k, beta = (k / 4 EI)^(1/4), in each system within the finite differences of 100
// segments (0.2 and 0.4 per cent here).
TEST_F(UnitSystems, AnElasticSubgradeFollowsTheBeamOnAnElasticFoundation) {
    for (const test::Copy& c : {test::kEnglish, test::kSi, test::kGeneric}) {
        SCOPED_TRACE(c.name);
        const bool si = c.units == 2;
        const double k = 100.0 * 16.0 * (si ? test::kKpaPerPsi : 1.0);
        const double ei =
            29.0e6 * 731.9 * (si ? test::kKnPerLb * test::kMPerIn * test::kMPerIn : 1.0);
        const double h = 20000.0 * (si ? test::kKnPerLb : 1.0);
        const double beta = std::pow(k / (4.0 * ei), 0.25);
        test::SinglePile d;
        d.copy = c;
        d.code = 12;
        d.soil = "60.0 0.0 0.0 100.0 0.0 0.0 0.0 0.0 0.0 0.0";
        d.ground = -10.0;
        d.segments = 100;
        d.movement = 0.0;
        d.pile_tolerance = 1.0e-8;
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", test::single_pile_deck(d));
        ASSERT_EQ(run_entry(1), 0) << file("run.log");
        const auto it = test::cap_iterates(file("run.iter"));
        ASSERT_FALSE(it.empty());
        ASSERT_GE(it.back().size(), 3u);
        EXPECT_NEAR(it.back()[1].value / (2.0 * h * beta / k), 1.0, 0.005);
        EXPECT_NEAR(-it.back()[2].value / (2.0 * h * beta * beta / k), 1.0, 0.005);
    }
}

} // namespace
} // namespace pc
