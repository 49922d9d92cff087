// A p-y curve that meets a value that is not a number ends the run with 45 where it meets it: the
// warning names the soil layer and its criterion, the pile or the cap's face, the depth and the
// value, before any solution goes on with it. Each deck is the embedded cap's plane deck with one
// value made too large for the soft clay criterion to stay finite (its initial modulus overflows,
// and times a deflection of 0 is not a number).
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

// The lines of the first warning block of a text, after its heading.
std::vector<std::string> first_warning(const std::string& text) {
    const auto lines = test::lines_of(text);
    std::vector<std::string> block;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == std::string(29, ' ') + "**** WARNING ****") {
            for (std::size_t j = i + 1; j < lines.size() && lines[j].size() > 5; ++j)
                block.push_back(lines[j]);
            break;
        }
    return block;
}

class NotFiniteCurve : public test::RunFixture {};

TEST_F(NotFiniteCurve, EndsWhereTheCurveMeetsIt) {
    const std::string cap = "12.0 6.0 4.0 0.0 0.0 0";
    const std::string wide_cap = "12.0 1e300 4.0 0.0 0.0 0";
    const std::string section = "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string control = "1 2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string load_model = "1 2 1 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0";
    const std::string layer = "     THE P-Y CURVE OF SOIL LAYER 1, CODE 1 (SOFT CLAY),";
    const std::string at_zero =
        "     THE RESISTANCE P = NaN AT THE DEFLECTION Y = 0.00000 IN IS NOT A FINITE NUMBER";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::string at;
    };
    const Case cases[] = {
        {"a pile of width 1e300 in",
         {{section, "1e300 15.0 0.0 0.0 0.0 0.0 0.0 0.0"}},
         "     AT PILE 1, X = 0.00000 FT (4.00000 FT BELOW THE GROUND LINE):"},
        {"the springs of a face 1e300 ft wide",
         {{cap, wide_cap}},
         "     AT THE FACE OF THE EMBEDDED CAP, X = -3.60000 FT (0.400000 FT BELOW THE GROUND "
         "LINE):"},
        {"the load model of a face 1e300 ft wide",
         {{control, load_model}, {cap + "\n1 10", wide_cap}},
         "     AT PILE 1 AT THE CAP'S LEVEL, WITH THE CAP'S WIDTH, X = 0.00000 FT (4.00000 FT "
         "BELOW THE GROUND LINE):"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck = test::data_deck("embedded-cap-plane");
        ASSERT_EQ(test::replace_lines(deck, c.edits), "");
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", deck);
        EXPECT_EQ(run_entry(1), kStatusNotFinite);
        const std::string log = file("run.log");
        EXPECT_EQ(first_warning(log), (std::vector<std::string>{layer, c.at, at_zero})) << log;
        EXPECT_EQ(first_warning(file("run.results")), first_warning(log));
        EXPECT_NE(log.find("     A RESULT IS NOT A NUMBER\n"), std::string::npos);
        EXPECT_EQ(log.find("TANGENT"), std::string::npos) << log;
    }
}

} // namespace
} // namespace pc
