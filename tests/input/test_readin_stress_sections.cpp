// The stress along a pile divides by the section area and, for an elastic section, by its
// second moments: the reader refuses cross sections that would make it divide by zero, with
// status 39 and a warning naming the line and the item.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "input/input.hpp"
#include "run/run.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using StressSectionInput = test::ReadInFixture;

TEST_F(StressSectionInput, ZeroAreaOrInertiaIsRefused) {
    struct Case {
        const char* what;
        const char* deck;
        std::vector<std::pair<std::string, std::string>> edits; // whole lines replaced
        const char* item;                                       // empty: the deck is accepted
    };
    // Plane example, cross section 1: dimensions, then the first line of record 4 (the area
    // second, the inertias about z and y after it).
    const std::string dims = "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string rec4 = "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0";
    // SI space example, tapered cross section 1: dimensions, record 4 (top), record 6 (bottom).
    const std::string dims_si = "1200.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::string top = "12.5E6 1130973.0 1.0179E11 1.0179E11 0.0 1.2E6 4000.0 2000.0 30.0E6 "
                            "0.0 3769.9 0 4000.0 2000.0 1";
    const std::string bottom =
        "12.5E6 785398.0 4.9087E10 4.9087E10 0.0 6.1E5 2500.0 1500.0 30.0E6 0.0 3141.6 2500.0 "
        "1500.0";
    const std::string rec4_no_iz = "11.2E6 24.35 0.0 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0";
    const std::string rec4_no_iy = "11.2E6 24.35 731.9 0.0 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0";
    const std::string no_width = "0.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0";
    const std::vector<Case> cases = {
        {"no area",
         "plane-group",
         {{rec4, "11.2E6 0.0 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"}},
         "CROSS SECTION 1, AREA AT THE TOP = 0"},
        {"a negative area",
         "plane-group",
         {{rec4, "11.2E6 -24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"}},
         "CROSS SECTION 1, AREA AT THE TOP = -24.35"},
        {"no inertia about z and no width",
         "plane-group",
         {{dims, no_width}, {rec4, rec4_no_iz}},
         "CROSS SECTION 1, MOMENT OF INERTIA ABOUT Z AT THE TOP = 0"},
        {"no width: the inertias are given", "plane-group", {{dims, no_width}}, ""},
        {"no inertia: it comes from the width", "plane-group", {{rec4, rec4_no_iz}}, ""},
        {"plane model: Iy is not used", "plane-group", {{dims, no_width}, {rec4, rec4_no_iy}}, ""},
        {"the bottom area of a tapered section",
         "readin-nonlinear",
         {{bottom, "12.5E6 0.0 4.9087E10 4.9087E10 0.0 6.1E5 2500.0 1500.0 30.0E6 0.0 3141.6 "
                   "2500.0 1500.0"}},
         "CROSS SECTION 1, AREA AT THE BOTTOM = 0"},
        {"space model: no inertia about y and no width",
         "readin-nonlinear",
         {{dims_si, "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {top, "12.5E6 1130973.0 1.0179E11 0.0 0.0 1.2E6 4000.0 2000.0 30.0E6 0.0 3769.9 0 "
                "4000.0 2000.0 1"}},
         "CROSS SECTION 1, MOMENT OF INERTIA ABOUT Y AT THE TOP = 0"},
        {"space model: the width gives the inertias",
         "readin-nonlinear",
         {{top, "12.5E6 1130973.0 0.0 0.0 0.0 1.2E6 4000.0 2000.0 30.0E6 0.0 3769.9 0 4000.0 "
                "2000.0 1"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck;
        const int status = read_edited(c.deck, c.edits, deck);
        if (*c.item == '\0') {
            EXPECT_EQ(status, 0);
            continue;
        }
        EXPECT_EQ(status, kStatusInputInconsistent);
        const auto l = log();
        std::size_t w = 0;
        while (w < l.size() && l[w].find("**** WARNING ****") == std::string::npos)
            ++w;
        ASSERT_LT(w + 4, l.size());
        EXPECT_EQ(l[w + 3], "     SECTION : 9, CROSS SECTIONS");
        EXPECT_EQ(l[w + 4], std::string("     ITEM    : ") + c.item);
    }
}

} // namespace
} // namespace pc
