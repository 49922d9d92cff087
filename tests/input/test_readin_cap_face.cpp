// The springs along an embedded cap's face take their curves from the criteria of the soil
// layers: a face that reaches a layer of input p-y curves (soil code 5) is refused on the cap
// model record, naming the face and the layer, while the load model, which takes the piles'
// own curves at their heads, reads such a deck. A layer of input curves above a pile head that
// lies below the top of the soil is one the pile's evaluation visits: its pile needs a set.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.hpp"

namespace pc {
namespace {

using CapFaceInput = test::ReadInFixture;
using Case = test::EditedDeck;

TEST_F(CapFaceInput, AFaceInInputCurvesIsRefusedAndTheLoadModelReadsIt) {
    const char* deck = "embedded-cap-plane";
    const std::string springs = "1 2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string user_springs = "1 2 2 0 1 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string user_load = "1 2 1 0 1 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string cap = "12.0 6.0 4.0 0.0 0.0 0";
    const std::string clay = "50.0 500.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0";
    const std::string clay_layer = "1 1\n-4.0 12.0\n2 10\n" + clay + "\n" + clay;
    const std::string row = "2 2 1 0 0 0 1";
    const std::string row_set = "2 2 1 -1 0 0 1"; // set 1 for the layers of code 5
    const std::string before = "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES";
    const std::string curves = "INPUT P-Y CURVES\n1\n1 2\n-10.0\n3\n0.0 0.0\n500.0 0.5\n1000.0 "
                               "5.0\n100.0\n3\n0.0 0.0\n5000.0 0.5\n10000.0 5.0\n" +
                               before;
    const std::string layers = "SOIL LAYERS (TABLE F): THE LAYER OF THE CAP OVER MEDIUM DENSE "
                               "SAND\n2";
    const std::string three = "SOIL LAYERS (TABLE F): THE LAYER OF THE CAP OVER MEDIUM DENSE "
                              "SAND\n3";
    // Input curves from the cap's top (X = -4) to 12 ft, soft clay from 0 down, or input curves
    // from -4 to -2 above soft clay.
    const std::string user_layer = "1 5\n-4.0 12.0\n2 10\n" + clay + "\n" + clay;
    const std::string user_below = "1 1\n-4.0 0.0\n2 10\n" + clay + "\n" + clay +
                                   "\n2 5\n0.0 12.0"
                                   "\n2 10\n" +
                                   clay + "\n" + clay;
    const std::string user_above = "1 5\n-4.0 -2.0\n2 10\n" + clay + "\n" + clay +
                                   "\n2 1\n-2.0 "
                                   "12.0\n2 10\n" +
                                   clay + "\n" + clay;
    const auto with = [&](std::vector<std::pair<std::string, std::string>> e, bool sets) {
        e.push_back({before, curves});
        if (sets) {
            e.push_back({row, row_set});
            e.push_back({row, row_set});
        }
        return e;
    };
    const char* s2 = "2, PILE CAP";
    const char* s7 = "7, PILE TABLE";
    const std::string icapsp = "ICAPSP (PASSIVE RESISTANCE OF THE CAP) = 1";
    const std::vector<Case> cases = {
        {"the face in a layer of input curves", deck,
         with({{springs, user_springs}, {clay_layer, user_layer}}, true), s2, icapsp, "1 10",
         "THE CAP'S FACE, X = -4 TO 0, REACHES LAYER 1 OF INPUT P-Y CURVES (SOIL "
         "CODE 5): THE FACE TAKES ITS SPRINGS FROM THE CRITERIA OF THE SOIL LAYERS, AND A SET OF "
         "INPUT CURVES BELONGS TO ITS PILES"},
        {"the face in soft clay above a layer of input curves from its bottom down", deck,
         with({{springs, user_springs}, {layers, three}, {clay_layer, user_below}}, true), nullptr,
         "", ""},
        {"the face in soft clay, every curve of the piles from set 1", deck,
         with({{springs, user_springs}, {row, "2 2 1 1 0 0 1"}, {row, "2 2 1 1 0 0 1"}}, false),
         nullptr, "", ""},
        {"the load model in a layer of input curves", deck,
         with({{springs, user_load}, {cap + "\n1 10", cap}, {clay_layer, user_layer}}, true),
         nullptr, "", ""},
        {"the load model by the cap model record in a layer of input curves", deck,
         with({{springs, user_springs}, {cap + "\n1 10", cap + "\n0 10"}, {clay_layer, user_layer}},
              true),
         nullptr, "", ""},
        {"a layer of input curves above the heads, without a set", deck,
         with({{springs, user_load},
               {cap + "\n1 10", cap},
               {layers, three},
               {clay_layer, user_above}},
              false),
         s7, "PILE ROW 1, P-Y CURVE SET = 0", row,
         "A LAYER OF USER P-Y CURVES (SOIL CODE 5) NEEDS A SET"},
        {"a layer of input curves above the heads, with set 1", deck,
         with({{springs, user_load},
               {cap + "\n1 10", cap},
               {layers, three},
               {clay_layer, user_above}},
              true),
         nullptr, "", ""},
    };
    expect_verdicts(cases);
}

} // namespace
} // namespace pc
