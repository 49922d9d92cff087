// Values that no analysis can use are refused where they are read, with status 39 and a warning
// naming the line, the section and the item: a dimension below 0 of any cross section, a
// modulus of elasticity that is not above 0 (of a section, or of a material that a nonlinear
// section has; named on its own line, also where its record spans two), and a reduction factor
// of a combination that is not above 0.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using SectionValueInput = test::ReadInFixture;

// The test is a table: a row names a deck, the text replacements to make in it, and the section,
// item and value the warning must print, followed by the text of the line it must point to. Each
// base string below is the valid form of a record, and a row spoils one value in it while keeping
// the count of values, so later records stay aligned and the refusal can only come from the value
// itself.
TEST_F(SectionValueInput, NegativeDimensionsAndModuliThatAreNotPositiveAreRefused) {
    using Case = test::EditedDeck;
    // A row whose section is nullptr instead of one of these two titles expects no refusal, and
    // its item and line text are then empty.
    const char* s4 = "4, LOAD COMBINATIONS";
    const char* s9 = "9, CROSS SECTIONS";
    // Plane example: the pipe's dimensions and its record 4 on two lines; the combination's
    // record 4 (reduction factors, member count) and record 5 (skip flag seventh).
    const std::string dims = "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // The ninth value is the modulus at the top, 29.0E6 here. The row that sets it to 0.0 expects
    // this first line of the two-line record to be named, because the bad value stands on it.
    const std::string rec4a = "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0";
    const std::string rec4b = "50.27 0 4.326E6 2.63E5 0";
    // The bending factor comes first and the shear factor second. The rows leave the trailing 2
    // alone, since it is the member count and changing it would alter how the following records
    // are read.
    const std::string factors = "1.0 1.0 2";
    // Turning the seventh value from 0 to 1 skips the combination. The last row does this together
    // with factors of 0.0 0.0 and expects acceptance, so the factors are checked only for a
    // combination that is analysed.
    const std::string comb5 = "1 1 0 0.0 0.0 0 0 0";
    // Every section of a plane model: the elastic pipe's dimensions.
    const std::string pipe = "16 15 3 4 5 6 7 8";
    // Space, SI: the tapered section's bottom records, then the type-3 shaft (records 3, 4, 5,
    // 7, the first rebar, record 14).
    const std::string bottom_dims = "1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // All thirteen values are on one line in this deck. The modulus is the ninth, and -30.0E6 is
    // expected back as -3E+07 because the warning prints the number in its own short form, not as
    // it was typed.
    const std::string bottom = "12.5E6 785398.0 4.9087E10 4.9087E10 0.0 6.1E5 2500.0 1500.0 "
                               "30.0E6 0.0 3141.6 2500.0 1500.0";
    // The equivalent diameter is the first value and the modulus the eighth; each has its own row,
    // so the other stays valid.
    const std::string nl3 = "1000.0 785398.0 4.9087E10 4.9087E10 6.1E5 2500.0 1500.0 30.0E6 3141.6";
    // The leading value is the section type, and changing 3 to 4 makes the pile prestressed. The
    // fifth value is the void diameter. Setting the ninth and tenth to 1100.0 and 10.0 gives the
    // section a casing.
    const std::string nl4 = "3 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // The casing modulus is already 0 here, which is accepted until the record before it describes
    // a casing. That row therefore edits one record and expects this unedited one to be named. The
    // steel modulus is the fifth value, and it counts only when the seventh is 1.
    const std::string nl5 = "0.0 35000.0 0.0 0.0 200.0E6 355000.0 0 0 0 0";
    // The seventh value is the rebar diameter and the ninth the modulus of the reinforcement.
    const std::string nl7 = "0 2 0 0 2 491.0 25.0 75.0 200.0E6 500000.0 1";
    // The leading 1 is the rebar's number, which the warning repeats as REBAR 1, and the last
    // value is its diameter.
    const std::string bar1 = "1 491.0 300.0 0.0 25.0";
    // The fifteenth value is the modulus of the strands. At 0.0 it is refused when the section
    // type is 4 and accepted when it is 3, so the strand row has to edit two records.
    const std::string nl14 = "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 195.0E6 1";
    // The external depth row makes four values negative, -4, -6, -7 and -8, yet expects only -4 in
    // the warning: the first bad value in reading order is the one reported. The replaced text has
    // to match the deck character for character, so a change to the spacing or number format of a
    // deck must be repeated in the strings above.
    const std::vector<Case> cases = {
        // Diameters and widths.
        {"an elastic section's external diameter",
         "plane-group",
         {{dims, "-16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         s9,
         "CROSS SECTION 1, EQUIVALENT OR EXTERNAL DIAMETER AT THE TOP = -16",
         "-16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0"},
        {"an elastic section's internal diameter",
         "plane-group",
         {{dims, "16.0 -15.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         s9,
         "CROSS SECTION 1, INTERNAL DIAMETER AT THE TOP = -15",
         "16.0 -15.0 0.0 0.0 0.0 0.0 0.0 0.0"},
        {"an elastic section's external width",
         "readin-plane-sections",
         {{pipe, "16 15 -3 4 5 6 7 8"}},
         s9,
         "CROSS SECTION 1, EXTERNAL WIDTH AT THE TOP = -3",
         "16 15 -3 4 5 6 7 8"},
        {"an elastic section's internal width",
         "readin-plane-sections",
         {{pipe, "16 15 3 4 -5 6 7 8"}},
         s9,
         "CROSS SECTION 1, INTERNAL WIDTH AT THE TOP = -5",
         "16 15 3 4 -5 6 7 8"},
        {"an elastic section's external depth",
         "readin-plane-sections",
         {{pipe, "16 15 3 -4 5 -6 -7 -8"}},
         s9,
         "CROSS SECTION 1, EXTERNAL DEPTH AT THE TOP = -4",
         "16 15 3 -4 5 -6 -7 -8"},
        {"the bottom diameter of a tapered section",
         "readin-nonlinear",
         {{bottom_dims, "-1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         s9,
         "CROSS SECTION 1, EQUIVALENT OR EXTERNAL DIAMETER AT THE BOTTOM = -1000",
         "-1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"},
        {"a nonlinear section's equivalent diameter",
         "readin-nonlinear",
         {{nl3, "-1000.0 785398.0 4.9087E10 4.9087E10 6.1E5 2500.0 1500.0 30.0E6 3141.6"}},
         s9,
         "CROSS SECTION 2, EQUIVALENT DIAMETER = -1000",
         "-1000.0 785398.0 4.9087E10 4.9087E10 6.1E5 2500.0 1500.0 30.0E6 3141.6"},
        {"a nonlinear section's void diameter",
         "readin-nonlinear",
         {{nl4, "3 0.0 0.0 1000.0 -10.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         s9,
         "CROSS SECTION 2, VOID DIAMETER = -10",
         "3 0.0 0.0 1000.0 -10.0 0.0 0.0 0.0 0.0 0.0 0.0"},
        {"a nonlinear section's rebar diameter",
         "readin-nonlinear",
         {{nl7, "0 2 0 0 2 491.0 -25.0 75.0 200.0E6 500000.0 1"}},
         s9,
         "CROSS SECTION 2, REBAR DIAMETER = -25",
         "0 2 0 0 2 491.0 -25.0 75.0 200.0E6 500000.0 1"},
        {"the diameter of a rebar of a manual layout",
         "readin-nonlinear",
         {{bar1, "1 491.0 300.0 0.0 -25.0"}},
         s9,
         "CROSS SECTION 2, REBAR 1, DIAMETER = -25",
         "1 491.0 300.0 0.0 -25.0"},
        // Moduli of elasticity.
        {"an elastic section's modulus of 0",
         "plane-group",
         {{rec4a, "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"}},
         s9,
         "CROSS SECTION 1, YOUNG'S MODULUS E AT THE TOP = 0",
         "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"},
        {"the bottom modulus of a tapered section",
         "readin-nonlinear",
         {{bottom, "12.5E6 785398.0 4.9087E10 4.9087E10 0.0 6.1E5 2500.0 1500.0 -30.0E6 0.0 "
                   "3141.6 2500.0 1500.0"}},
         s9,
         "CROSS SECTION 1, YOUNG'S MODULUS E AT THE BOTTOM = -3E+07",
         "12.5E6 785398.0 4.9087E10 4.9087E10 0.0 6.1E5 2500.0 1500.0 -30.0E6 0.0 3141.6 2500.0 "
         "1500.0"},
        {"a nonlinear section's modulus",
         "readin-nonlinear",
         {{nl3, "1000.0 785398.0 4.9087E10 4.9087E10 6.1E5 2500.0 1500.0 0.0 3141.6"}},
         s9,
         "CROSS SECTION 2, YOUNG'S MODULUS E = 0",
         "1000.0 785398.0 4.9087E10 4.9087E10 6.1E5 2500.0 1500.0 0.0 3141.6"},
        {"the modulus of a casing",
         "readin-nonlinear",
         {{nl4, "3 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 1100.0 10.0 0.0"}},
         s9,
         "CROSS SECTION 2, MODULUS OF THE CASING = 0",
         nl5},
        {"the modulus of an embedded steel section",
         "readin-nonlinear",
         {{nl5, "0.0 35000.0 0.0 0.0 0.0 355000.0 1 0 0 0"}},
         s9,
         "CROSS SECTION 2, MODULUS OF THE STEEL SECTION = 0",
         "0.0 35000.0 0.0 0.0 0.0 355000.0 1 0 0 0"},
        {"the modulus of the reinforcement",
         "readin-nonlinear",
         {{nl7, "0 2 0 0 2 491.0 25.0 75.0 0.0 500000.0 1"}},
         s9,
         "CROSS SECTION 2, MODULUS OF THE REINFORCEMENT = 0",
         "0 2 0 0 2 491.0 25.0 75.0 0.0 500000.0 1"},
        {"the modulus of the strands of a prestressed pile",
         "readin-nonlinear",
         {{nl4, "4 0.0 0.0 1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {nl14, "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 0.0 1"}},
         s9,
         "CROSS SECTION 2, MODULUS OF THE STRANDS = 0",
         "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 0.0 1"},
        {"materials that a section does not have: no casing, no steel section, no strands",
         "readin-nonlinear",
         {{nl5, "0.0 35000.0 0.0 0.0 0.0 355000.0 0 0 0 0"},
          {nl14, "0 0 0 0 0 0 0 1 0.0 0.01 0.09 0 1.5 0.25 0.0 1"}},
         nullptr,
         "",
         ""},
        // Reduction factors of a combination.
        {"a bending reduction factor of 0",
         "plane-group",
         {{factors, "0.0 1.0 2"}},
         s4,
         "LOAD COMB. 1, RECORD 4, BENDING REDUCTION FACTOR = 0",
         "0.0 1.0 2"},
        {"a negative shear reduction factor",
         "plane-group",
         {{factors, "1.0 -0.5 2"}},
         s4,
         "LOAD COMB. 1, RECORD 4, SHEAR REDUCTION FACTOR = -0.5",
         "1.0 -0.5 2"},
        {"a combination that is skipped",
         "plane-group",
         {{factors, "0.0 0.0 2"}, {comb5, "1 1 0 0.0 0.0 0 1 0"}},
         nullptr,
         "",
         ""},
    };
    // The rows carry no status number, so the status that goes with a refusal is decided in this
    // shared call and not here.
    expect_verdicts(cases);
}

} // namespace
} // namespace pc
