// Every soil code in every place its p-y curves are used. The layer that holds an embedded cap
// and the pile heads below it takes each soil code in turn (a row); each deck of a place is a
// whole run: the springs along the cap's face (with the pile's analysis, the printed curves
// below the head and at the cap's level, and the curve export), the load model of ICAPOP 1, and
// the same load model chosen by the cap model record of ICAPOP 2. Each gives a finite resistance
// that is not zero, but for a row whose values make the layer resist nothing, which says so.
//
// The decks (tests/data/embedded-cap-plane and -space) are variants; a variant of other units or
// a mirrored deck is one more entry of kVariants, with the records its units read.
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/soil/curve_file.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

// What the cap's layer does with the values of a row.
enum class Layer {
    Resists,        // every place resists
    ResistsNothing, // the values leave nothing to resist: every place gives 0
    InputCurves,    // code 5: the piles' input p-y curves
};

// A row: the soil code of the cap's layer and its property record (at the layer's top and at its
// bottom alike) in English and in SI units.
struct Soil {
    const char* name;
    int code;
    const char* english;
    const char* si;
    Layer layer;
};

// clang-format off
const Soil kSoils[] = {
    {"soft_clay",             1, "50.0 500.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0",
                                 "8.0 25.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0 0.0", Layer::Resists},
    {"stiff_clay_in_water",   2, "60.0 2000.0 0.0 500.0 0.0 0.005 0.0 0.0 0.0 0.0",
                                 "9.0 100.0 0.0 135000.0 0.0 0.005 0.0 0.0 0.0 0.0", Layer::Resists},
    {"stiff_clay_dry",        3, "60.0 2000.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0 0.0",
                                 "9.0 100.0 0.0 0.0 0.0 0.005 0.0 0.0 0.0 0.0", Layer::Resists},
    {"sand",                  4, "60.0 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 "10.0 0.0 35.0 24000.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"input_curves",          5, "50.0 500.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0",
                                 "8.0 25.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0 0.0", Layer::InputCurves},
    {"vuggy_limestone",       6, "60.0 100.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 "10.0 700.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"silt",                  7, "60.0 500.0 35.0 90.0 0.0 0.01 0.0 0.0 0.0 0.0",
                                 "10.0 25.0 35.0 24000.0 0.0 0.01 0.0 0.0 0.0 0.0", Layer::Resists},
    {"sand_second_criterion", 8, "60.0 0.0 35.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 "10.0 0.0 35.0 24000.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"weak_rock",             9, "60.0 100.0 0.0 0.0 10000.0 0.0005 50.0 0.0 0.0 0.0",
                                 "10.0 700.0 0.0 0.0 70000.0 0.0005 50.0 0.0 0.0 0.0", Layer::Resists},
    {"stiff_clay_dry_k",     10, "60.0 2000.0 0.0 500.0 0.0 0.005 0.0 0.0 0.0 0.0",
                                 "9.0 100.0 0.0 135000.0 0.0 0.005 0.0 0.0 0.0 0.0", Layer::Resists},
    {"liquefied_sand",       11, "60.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 "10.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"elastic_subgrade",     12, "60.0 2000.0 0.0 100.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 "10.0 100.0 0.0 27000.0 0.0 0.0 0.0 0.0 0.0 0.0", Layer::Resists},
    {"soft_clay_given_j",    13, "50.0 500.0 0.0 0.0 0.0 0.01 0.5 0.0 0.0 0.0",
                                 "8.0 25.0 0.0 0.0 0.0 0.02 0.5 0.0 0.0 0.0", Layer::Resists},
    {"soft_clay_k",          14, "50.0 500.0 0.0 100.0 0.0 0.01 0.5 0.0 0.0 0.0",
                                 "8.0 25.0 0.0 27000.0 0.0 0.02 0.5 0.0 0.0 0.0", Layer::Resists},
    // A friction angle of 0 leaves sand nothing to mobilise: no place resists.
    {"sand_friction_angle_0", 4, "60.0 0.0 0.0 90.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 "10.0 0.0 0.0 24000.0 0.0 0.0 0.0 0.0 0.0 0.0",
                                 Layer::ResistsNothing},
};
// clang-format on

// A deck of the table: a data case whose cap's layer holds soft clay, its cap springs on
// (ICAPOP 2, "1 10"), and what the places read of it.
struct Variant {
    const char* name;
    const char* deck;         // the data case
    int units;                // its IUNITS: 2 reads a row's SI record, 1 and 3 the English one
    const char* control;      // its control record
    const char* cap;          // its cap record, the cap model record "1 10" on the next line
    const char* layer;        // the cap's layer: its code line and the line of its top and bottom
    const char* soft_clay;    // the cap's layer's property record in the deck
    const char* pile_row;     // the first record of each pile (the p-y set its fourth integer)
    int piles;                // the number of piles
    const char* user_curves;  // a section of input p-y curves (set 1) for the rows of code 5
    const char* user_before;  // the line that section goes before
    double layer_below_heads; // the depth of the layer's bottom below the heads (report units)
    int reaction_column;      // the soil reaction's column of the results' depth table
    int stations;             // the stations of a pile in the curve file
    int station;              // a station of pile 1 in the layer, below the head
    Edits edits;              // the variant's own edits of the deck (a mirrored deck's)
};

const Variant kVariants[] = {
    {"plane_english",
     "embedded-cap-plane",
     1,
     "1 2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 1 0 0 1 0",
     "12.0 6.0 4.0 0.0 0.0 0",
     "1 1\n-4.0 12.0",
     "50.0 500.0 0.0 0.0 0.0 0.01 0.0 0.0 0.0 0.0",
     "2 2 1 0 0 0 1",
     2,
     "INPUT P-Y CURVES\n1\n1 2\n-10.0\n3\n0.0 0.0\n500.0 0.5\n1000.0 5.0\n100.0\n3\n0.0 0.0\n"
     "5000.0 0.5\n10000.0 5.0",
     "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES",
     12.0,
     4,
     11,
     2,
     {}},
    {"space_si",
     "embedded-cap-space",
     2,
     "2 3 2 0 0 0 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 1 0",
     "5.0 5.0 1.5 0.0 0.0 0",
     "1 1\n-1.5 4.0",
     "8.0 25.0 0.0 0.0 0.0 0.02 0.0 0.0 0.0 0.0",
     "2 2 1 0 0 0 0 0 1 1",
     4,
     "INPUT P-Y CURVES\n1\n1 2\n-5.0\n3\n0.0 0.0\n50.0 0.01\n100.0 0.1\n40.0\n3\n0.0 0.0\n"
     "500.0 0.01\n1000.0 0.1",
     "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES",
     4.0,
     12,
     7,
     2,
     {}},
};

// A record with its k-th (1-based) blank-separated value replaced.
std::string with_value(const std::string& record, int k, const std::string& value) {
    std::istringstream in(record);
    std::string out, v;
    for (int i = 1; in >> v; ++i)
        out += (i > 1 ? " " : "") + (i == k ? value : v);
    return out;
}

// The deck of a row in a variant with the cap's option and its model record (none for
// ICAPOP 1).
std::string deck_of(const Variant& v, const Soil& s, int icapop, const std::string& model) {
    std::string deck = test::data_deck(v.deck);
    std::string control = with_value(v.control, 3, std::to_string(icapop));
    if (s.layer == Layer::InputCurves) control = with_value(control, 5, "1");
    const std::string record = v.units == 2 ? s.si : s.english;
    const std::string layer = v.layer;
    Edits edits = v.edits;
    edits.push_back({v.control, control});
    edits.push_back(
        {std::string(v.cap) + "\n1 10", model.empty() ? v.cap : v.cap + ("\n" + model)});
    edits.push_back({layer, "1 " + std::to_string(s.code) + layer.substr(layer.find('\n'))});
    edits.push_back({std::string("2 10\n") + v.soft_clay + "\n" + v.soft_clay,
                     "2 10\n" + record + "\n" + record});
    if (s.layer == Layer::InputCurves) {
        // Set 1 gives the curves of the layers of code 5 alone.
        for (int p = 0; p < v.piles; ++p)
            edits.push_back({v.pile_row, with_value(v.pile_row, 4, "-1")});
        edits.push_back({v.user_before, std::string(v.user_curves) + "\n" + v.user_before});
    }
    const std::string missing = test::replace_lines(deck, edits);
    EXPECT_EQ(missing, "") << "the deck holds no such line";
    return deck;
}

// The numbers of a report's line, none when it holds a word.
std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> out;
    std::string w;
    while (in >> w) {
        try {
            std::size_t used = 0;
            out.push_back(std::stod(w, &used));
            if (used != w.size()) return {};
        } catch (const std::exception&) {
            return {};
        }
    }
    return out;
}

// The first value under the summary's "PASSIVE RESISTANCE IN PILE CAP" (the force along Y).
double passive(const std::string& summary) {
    const auto lines = test::lines_of(summary);
    for (std::size_t i = 0; i + 3 < lines.size(); ++i)
        if (lines[i].find("PASSIVE RESISTANCE IN PILE CAP") != std::string::npos) {
            const auto v = numbers(lines[i + 3]);
            if (!v.empty()) return v[0];
        }
    ADD_FAILURE() << "no passive resistance in the summary";
    return std::numeric_limits<double>::quiet_NaN();
}

// The soil reactions of the first depth table of the results (pile 1, the first case) at its
// rows from the head down to the given depth.
std::vector<double> reactions(const std::string& results, int column, double to) {
    const auto lines = test::lines_of(results);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("   **********  **********") == std::string::npos)
        ++i;
    std::vector<double> out;
    for (++i; i < lines.size(); ++i) {
        const auto v = numbers(lines[i]);
        if (v.size() <= static_cast<std::size_t>(column)) break;
        if (v[0] < to) out.push_back(v[static_cast<std::size_t>(column)]);
    }
    EXPECT_FALSE(out.empty()) << "no depth table in the results";
    return out;
}

// The lines of the echo's printed curve k, up to the next curve or table.
std::vector<std::string> printed_curve(const std::string& echo, int k) {
    const auto lines = test::lines_of(echo);
    const std::string mark = "CURVE NUMBER              =";
    std::vector<std::string> out;
    bool on = false;
    for (const auto& l : lines) {
        if (l.find(mark) != std::string::npos) {
            if (on) break;
            on = numbers(l.substr(l.find('=') + 1)) == std::vector<double>{double(k)};
            continue;
        }
        if (on && l.find("* TABLE") != std::string::npos) break;
        if (on) out.push_back(l);
    }
    EXPECT_FALSE(out.empty()) << "no printed curve " << k;
    return out;
}

// The p values of a printed curve: its lines of two numbers, one for each of its points.
std::vector<double> curve_p(const std::vector<std::string>& curve) {
    std::size_t count = 0;
    std::vector<double> p;
    for (const auto& l : curve) {
        if (l.find("NUMBER OF POINTS ON CURVE =") != std::string::npos) {
            const auto n = numbers(l.substr(l.find('=') + 1));
            if (n.size() == 1) count = static_cast<std::size_t>(n[0]);
        }
        const auto v = numbers(l);
        if (v.size() == 2) p.push_back(v[1]);
    }
    EXPECT_GT(count, 0u) << "no count of points";
    EXPECT_EQ(p.size(), count) << "the curve is printed once, with as many points as it has";
    return p;
}

// The resistances of station k of pile 1's p-y block in the text curve file, from the
// positive half of its spring.
std::vector<double> exported_spring(const std::string& curves, int stations, int k) {
    const auto lines = test::lines_of(curves);
    const std::vector<double> head{1.0, double(stations), 1.0};
    std::size_t i = 0;
    while (i < lines.size() && test::numbers(lines[i]) != head)
        ++i;
    for (++i; i + 1 < lines.size();) {
        const auto st = test::numbers(lines[i]);
        const auto flag = test::numbers(lines[i + 1]);
        if (st.size() != 2 || flag.size() != 3) break;
        const auto count = static_cast<std::size_t>(flag[1]);
        if (static_cast<int>(st[0]) == k) {
            std::vector<double> p;
            for (std::size_t m = 0; m < count && i + 2 + m < lines.size(); ++m) {
                const auto pt = test::numbers(lines[i + 2 + m]);
                if (pt.size() == 3 && pt[1] > 0.0) p.push_back(pt[2]);
            }
            return p;
        }
        i += 2 + count;
    }
    ADD_FAILURE() << "no station " << k << " of pile 1 in the curve file";
    return {};
}

// Every value finite; not zero (some of them, where the layer resists) or all zero.
void expect_resistance(const std::vector<double>& values, bool resists, const char* place) {
    SCOPED_TRACE(place);
    ASSERT_FALSE(values.empty());
    bool some = false;
    for (const double v : values) {
        EXPECT_TRUE(std::isfinite(v)) << v;
        some = some || v != 0.0;
        if (!resists) {
            EXPECT_EQ(v, 0.0);
        }
    }
    if (resists) {
        EXPECT_TRUE(some) << "every value is 0";
    }
}

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }
void PrintTo(const Soil& s, std::ostream* os) { *os << s.name << " (code " << s.code << ")"; }

using Param = std::tuple<Variant, Soil>;

class EveryCodeEveryPlace : public test::RunFixture, public ::testing::WithParamInterface<Param> {
  protected:
    const Variant& variant() const { return std::get<0>(GetParam()); }
    const Soil& soil() const { return std::get<1>(GetParam()); }
    int run(int icapop, const std::string& model) {
        test::write_names_file(test::default_run_names());
        test::write_file(dir() / "input.dat", deck_of(variant(), soil(), icapop, model));
        return run_entry(1);
    }
    bool resists() const { return soil().layer != Layer::ResistsNothing; }
};

// The springs along the face (ICAPOP 2, "1 10"), and the pile's analysis, the printed curves and
// the curve export of the same run. A face in a layer of input p-y curves is refused: its
// springs come from the criteria of the soil layers, and the input curves are the piles'.
TEST_P(EveryCodeEveryPlace, FaceSpringsPileCurvesAndExport) {
    const Variant& v = variant();
    const int status = run(2, "1 10");
    if (soil().layer == Layer::InputCurves) {
        EXPECT_EQ(status, kStatusInputInconsistent);
        EXPECT_NE(file("run.log").find("REACHES LAYER 1 OF INPUT P-Y CURVES (SOIL CODE 5)"),
                  std::string::npos)
            << file("run.log");
        return;
    }
    ASSERT_EQ(status, 0) << file("run.log");
    expect_resistance({passive(file("run.summary"))}, resists(), "the face's springs");
    expect_resistance(reactions(file("run.results"), v.reaction_column, v.layer_below_heads),
                      resists(), "the pile's analysis");
    const std::string echo = file("run.echo");
    expect_resistance(curve_p(printed_curve(echo, 1)), resists(), "a printed curve");
    const auto cap_level = printed_curve(echo, 2);
    ASSERT_FALSE(cap_level.empty());
    EXPECT_NE(cap_level[1].find("AT PILE CAP LEVEL"), std::string::npos) << cap_level[1];
    expect_resistance(curve_p(cap_level), resists(), "the printed curve at the cap's level");
    expect_resistance(exported_spring(file("run.curves"), v.stations, v.station), resists(),
                      "the curve export");
}

// The load model (ICAPOP 1): the resistance at the pile heads over the embedded height. With
// input curves it is the piles' own curves at their heads that resist.
TEST_P(EveryCodeEveryPlace, LoadModel) {
    const Variant& v = variant();
    ASSERT_EQ(run(1, ""), 0) << file("run.log");
    expect_resistance({passive(file("run.summary"))}, resists(), "the load model");
    expect_resistance(reactions(file("run.results"), v.reaction_column, v.layer_below_heads),
                      resists(), "the pile's analysis");
    if (soil().layer == Layer::InputCurves) {
        // No generated curve stands in a layer of input curves, and the echo says so.
        for (const int k : {1, 2}) {
            const auto curve = printed_curve(file("run.echo"), k);
            bool told = false;
            for (const auto& l : curve)
                told =
                    told || l.find("WHICH IS SET AS USER DEFINED P-Y CURVES") != std::string::npos;
            EXPECT_TRUE(told) << k;
        }
    }
}

// ICAPOP 2 with the record "0 10" is the load model of ICAPOP 1: every report the same but the
// echo, which names the model in one line more.
TEST_P(EveryCodeEveryPlace, TheLoadModelByTheCapRecordIsThatOfIcapop1) {
    ASSERT_EQ(run(1, ""), 0) << file("run.log");
    const auto one = test::reports_in(dir(), {"input.dat"});
    ASSERT_EQ(run(2, "0 10"), 0) << file("run.log");
    const auto two = test::reports_in(dir(), {"input.dat"});
    ASSERT_EQ(one.size(), two.size());
    for (const auto& [name, text] : one) {
        SCOPED_TRACE(name);
        ASSERT_EQ(two.count(name), 1u);
        if (name != "run.echo") {
            EXPECT_TRUE(two.at(name) == text) << "differs";
            continue;
        }
        auto lines = test::lines_of(two.at(name));
        std::size_t removed = 0;
        for (auto at = lines.begin(); at != lines.end();)
            if (numbers(*at).empty() && at->find("- USING EQUIVALENT LATERAL LOAD") == 5) {
                at = lines.erase(at);
                ++removed;
            } else {
                ++at;
            }
        EXPECT_EQ(removed, 1u);
        EXPECT_TRUE(test::text_of(lines) == text) << "the echo differs in more than its model";
    }
    expect_resistance({passive(two.at("run.summary"))}, resists(), "the load model");
}

std::string param_name(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         EveryCodeEveryPlace,
                         ::testing::Combine(::testing::ValuesIn(kVariants),
                                            ::testing::ValuesIn(kSoils)),
                         param_name);

} // namespace
} // namespace pc
