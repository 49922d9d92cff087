// Every curve that the analysis interpolates along its points is refused where a point goes back
// along the curve's abscissa: status 39 and a warning naming the set, the curve, the point and
// the line of its value. Where the lookup takes the first point at or beyond a value and
// interpolates from the point before (p-y curves, moment-curvature curves, the export's
// deflections), two points at one value make a step and are taken; the pile-head curves divide
// by the movement between two points and need it to increase. A curve that is only printed, or
// whose points are taken by their index, is not checked.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

using CurveOrderInput = test::ReadInFixture;
using Case = test::EditedDeck;

TEST_F(CurveOrderInput, APointThatGoesBackAlongItsCurveIsRefused) {
    const char* deck = "readin-plane-sections";
    const char* s12 = "12, INPUT P-Y CURVES";
    const char* s15 = "15, USER LOAD-SETTLEMENT CURVES";
    const char* s16 = "16, USER TORQUE-ROTATION CURVES";
    const char* s17 = "17, MOMENT-CURVATURE SETS";
    const char* s18 = "18, MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS";
    const char* s22 = "22, CURVE EXPORT";
    // The first curve of the p-y set, the load-settlement and the torque-rotation curves.
    const std::string py = "2\n0 0\n100 1\n30.0";
    const std::string ls = "1 2\n0 0\n100000 0.5";
    const std::string tr = "1 2\n0 0\n1e6 0.01";
    // Cross section 2 made of type 10, following the user set 1 about z; the set's points.
    const std::string type1 = "1 1 2 24 4 5 6 7 8 9 10";
    const std::string type10 = "10 1 2 24 4 5 6 7 8 9 10";
    const std::string record14 = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    const std::string set1 = "0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0";
    const std::string set_points = "1 1\n0.0\n9 3\n0 0\n5e6 0.0002\n5e6 0.002";
    // The curve of cross section 2 (type 1) and its key-point curve.
    const std::string section_curve = "4e6 0.0001\n5e6 0.001\nKEY-POINT CURVES";
    const std::string key_curve = "4e6 0.0001\n5e6 0.001\nREDUCTION FACTORS ALONG DEPTH";
    const std::string control = "1 2 0 0 1 1 1 0 1 0 0 1 0 0 0 0 0 0 0 0 1 1 1 0";
    const std::string linear = "1 2 0 0 1 1 1 0 0 0 0 1 0 0 0 0 0 0 0 0 1 1 1 0";
    const std::string curvature_order =
        "THE CURVATURES OF A CURVE MUST NOT DECREASE: THIS ONE IS BELOW THE POINT BEFORE, ";
    const std::vector<Case> cases = {
        // Input p-y curves: deflections that do not decrease.
        {"a p-y point below the deflection before",
         deck,
         {{py, "3\n0 0\n100 1\n80 0.5\n30.0"}},
         s12,
         "P-Y SET 1, CURVE 1, POINT 3, Y = 0.5",
         "80 0.5",
         "THE DEFLECTIONS OF A CURVE MUST NOT DECREASE: THIS ONE IS BELOW THE POINT BEFORE, "
         "1"},
        {"a p-y point's deflection on the second line of its record",
         deck,
         {{py, "3\n0 0\n100 1\n80\n0.5\n30.0"}},
         s12,
         "P-Y SET 1, CURVE 1, POINT 3, Y = 0.5",
         "0.5",
         "",
         "80"},
        {"a step of a p-y curve", deck, {{py, "3\n0 0\n100 1\n120 1\n30.0"}}, nullptr, "", ""},

        // Pile-head curves: displacements and rotations that increase, a pull-out side first.
        {"a load-settlement point below the displacement before",
         deck,
         {{ls, "1 3\n0 0\n100000 0.5\n90000 0.25"}},
         s15,
         "USER CURVE 1, POINT 3, DISPLACEMENT = 0.25",
         "90000 0.25",
         "THE DISPLACEMENTS OF A CURVE MUST INCREASE: THIS ONE IS BELOW THE POINT BEFORE, "
         "0.5"},
        {"a load-settlement curve with its pull-out side",
         deck,
         {{ls, "1 3\n-50000 -0.5\n0 0\n100000 0.5"}},
         nullptr,
         "",
         ""},
        {"a torque-rotation point below the rotation before",
         deck,
         {{tr, "1 3\n0 0\n1e6 0.01\n2e6 0.005"}},
         s16,
         "USER CURVE 1, POINT 3, ROTATION = 0.005",
         "2e6 0.005",
         "THE ROTATIONS OF A CURVE MUST INCREASE: THIS ONE IS BELOW THE POINT BEFORE, "
         "0.01"},

        // Moment-curvature sets that a section follows (IMCSET 1): curves at axial loads and
        // points at curvatures that do not decrease.
        {"a curvature of a followed set below the one before",
         deck,
         {{type1, type10},
          {record14, set1},
          {set_points, "1 1\n0.0\n9 3\n0 0\n5e6 0.0002\n5e6 0.0001"}},
         s17,
         "MOMENT-CURVATURE SET 1, CURVE 1, POINT 3, CURVATURE = 0.0001",
         "5e6 0.0001",
         curvature_order + "0.0002"},
        {"a curve of a followed set below the axial load before",
         deck,
         {{type1, type10},
          {record14, set1},
          {set_points, "1 2\n0.0\n9 3\n0 0\n5e6 0.0002\n5e6 0.002\n-100.0\n9 2\n0 0\n5e6 0.0002"}},
         s17,
         "MOMENT-CURVATURE SET 1, CURVE 2, AXIAL LOAD = -100",
         "-100.0",
         "THE CURVES OF A SET MUST COME AT AXIAL LOADS THAT DO NOT DECREASE: THIS ONE IS BELOW "
         "THE CURVE BEFORE, 0"},
        {"a set that no section follows",
         deck,
         {{set_points, "1 1\n0.0\n9 3\n0 0\n5e6 0.0002\n5e6 0.0001"}},
         nullptr,
         "",
         ""},
        {"a curvature of a section's curve below the one before",
         deck,
         {{section_curve, "4e6 0.0001\n5e6 0.00005\nKEY-POINT CURVES"}},
         s18,
         "ENTRY 2 ABOUT Z, CURVE 1, POINT 3, CURVATURE = 5E-05",
         "5e6 0.00005",
         curvature_order + "0.0001"},
        {"a section's curve without nonlinear bending",
         deck,
         {{control, linear}, {section_curve, "4e6 0.0001\n5e6 0.00005\nKEY-POINT CURVES"}},
         nullptr,
         "",
         ""},
        {"a key-point curve, taken by its indices",
         deck,
         {{record14, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1"},
          {key_curve, "4e6 0.0001\n5e6 0.00005\nREDUCTION FACTORS ALONG DEPTH"}},
         nullptr,
         "",
         ""},
        {"a curvature about y of a non-symmetric section",
         "readin-nonlinear",
         {{"1 2\n0.0 0.0\n2900.0 0.003", "1 2\n0.0 0.0\n2900.0 -0.003"}},
         s18,
         "ENTRY 2 ABOUT Y, CURVE 1, POINT 2, CURVATURE = -0.003",
         "2900.0 -0.003",
         curvature_order + "0"},

        // The deflections of the exported curves.
        {"an exported deflection below the one before",
         deck,
         {{"2\n0.1\n1.0", "2\n1.0\n0.1"}},
         s22,
         "DEFLECTION 2 = 0.1",
         "0.1",
         "THE DEFLECTIONS OF THE EXPORTED CURVES MUST NOT DECREASE: THIS ONE IS BELOW THE ONE "
         "BEFORE, 1"},
        {"an exported deflection repeated",
         deck,
         {{"2\n0.1\n1.0", "2\n0.1\n0.1"}},
         nullptr,
         "",
         ""},
    };
    expect_verdicts(cases);
}

} // namespace
} // namespace pc
