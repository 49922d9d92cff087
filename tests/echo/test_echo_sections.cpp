// The pile-property step of the input echo: the property and section tables, the numbering of
// the generated moment-curvature sets, the expansion of the cross sections, the echo of every
// kind of cross section (golden files) and the input checks that keep the expansion sound.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/status.hpp"
#include "echo/echo.hpp"
#include "input/input.hpp"
#include "run/run.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Takes the golden name first and the text second, the reverse of test::expect_golden, and fixes
// the group to "echo". Both arguments are strings, so swapping them would still compile.
void expect_golden(const std::string& name, const std::string& actual) {
    test::expect_golden(actual, name, "echo");
}

// ---- Building the input tables directly, in internal units (as after the conversion).

using Columns = std::initializer_list<std::pair<int, double>>;

// The model and unit system; the labels as the reader sets them.
void model(int antyp, int units, int kips) {
    CONTRL.IANTYP = antyp;
    CONTRL.IUNITS = units;
    CONTRL.IKIPS = kips;
    // UNITLB numbers the systems differently from IUNITS: 1 stays 1, 2 becomes -1 and any other
    // value becomes 0. The labels live apart from the three CONTRL fields, so a test that set the
    // fields alone would echo the labels of another system.
    UNITLB(units == 1 ? 1 : (units == 2 ? -1 : 0), kips);
}
// An elastic cross section; a uniform one has its bottom columns copied from the top.
int elastic(int shape, const char* name, Columns cols, int mn = 0, int taper = 0) {
    auto& s = XSECT;
    // Each call appends, and the new count is the 1-based number of the section. The tests refer
    // to sections by that number, so NSECT has to start at 0, and inserting a call in the middle
    // of a list renumbers everything after it.
    const int x = ++s.NSECT;
    s.IXSNL(x) = 0;
    s.IXSHAP(x) = shape;
    s.XSNAME(x) = name;
    s.IXSMN(x) = mn;
    s.IXSTAP(x) = taper;
    for (const auto& [k, v] : cols)
        s.XSPROP(x, k) = v;
    // Columns 1 to 18 hold the top and 19 to 36 the bottom, 18 further on; 38, 40 and 42 have
    // their bottoms in the next column. Column 11 is thus copied to 29, and 38 to 39. This must
    // follow the loop that stores the given columns. With taper set nothing is copied, and the
    // caller lists the bottom columns itself.
    if (taper == 0) {
        for (int k = 1; k <= 18; ++k)
            s.XSPROP(x, k + 18) = s.XSPROP(x, k);
        for (const int k : {38, 40, 42})
            s.XSPROP(x, k + 1) = s.XSPROP(x, k);
    }
    return x;
}
// A nonlinear cross section: its nine property columns (bottoms copied) and its data.
int nonlinear(int type, const char* name, Columns props, Columns data) {
    auto& s = XSECT;
    const int x = ++s.NSECT;
    s.IXSNL(x) = 1;
    s.NLTYPE(x) = type;
    s.XSNAME(x) = name;
    for (const auto& [k, v] : props)
        s.XSPROP(x, k) = v;
    // Uses the same layout as elastic(): k goes to k + 18, except 38, which goes to 39. Columns
    // outside this list, such as 40 and 42, get no bottom value here, so a nonlinear section that
    // needs them at the bottom must be given them separately.
    for (const int k : {1, 10, 11, 12, 14, 15, 16, 17, 38})
        s.XSPROP(x, k == 38 ? 39 : k + 18) = s.XSPROP(x, k);
    for (const auto& [k, v] : data)
        s.XSNLD(x, k) = v;
    return x;
}
// Property p with its sections (top, bottom, cross section).
void property(int p,
              int inc,
              double length,
              int type,
              std::initializer_list<std::tuple<double, double, int>> sections) {
    auto& e = TABLEE;
    // Taking the maximum lets the properties be defined in any order. NPPROP matters beyond the
    // pile tables, because the step puts the cap in the row after the last pile property.
    e.NPPROP = std::max(e.NPPROP, p);
    e.TENINC(p) = inc;
    e.TELEN(p) = length;
    e.TETYPE(p) = type;
    // Sections are numbered from 1 in the order of the list, and TENSEC takes the final count. The
    // ranges are stored as given, without a check that they meet or that the last one ends at the
    // property's length.
    int j = 0;
    for (const auto& [from, to, x] : sections) {
        ++j;
        e.TEFROM(p, j) = from;
        e.TETO(p, j) = to;
        e.TEXSEC(p, j) = x;
    }
    e.TENSEC(p) = j;
}
// The step turns these three values into one more property after the piles: inc becomes its NSEGP,
// the thickness its length, and the width both its diameter and its inertias. Without pile
// properties it lands in row 1.
void cap(int inc, double thickness, double width) {
    CAPDAT.NCAPIN = inc;
    CAPDAT.CAPTHK = thickness;
    CAPDAT.CAPWID = width;
}
// The step's part of channel 32.
std::string run_step() {
    // The step writes to kChEcho, so the channel must be open before the call. The text is fetched
    // after the close, and the result therefore holds what this one call wrote.
    open_memory(kChEcho);
    echo_pile_properties();
    close_channel(kChEcho);
    return memory_contents(kChEcho);
}
// The tests fill the global blocks directly and count sections from 1, so each must begin with
// empty blocks. A test that loops over several models calls reset_blocks() itself for every pass.
class EchoSections : public test::RunFixture {};

// Plane model, English units with forces in kips: every elastic shape, uniform and tapered,
// and the nonlinear types with their variants.
void plane_english_sections() {
    auto& s = XSECT;
    // The columns as the expansion test reads them back: 1 width, 10 area, 11 and 12 inertias
    // about z and y, 14 GJ, 15 and 16 Mn and Vn about z, 17 modulus, 38 perimeter. For a 24 in
    // circle the area is 452.4, the inertia 16286 and the perimeter 75.4. The trailing 1 marks the
    // moment capacity as specified.
    elastic(0, "GENERAL 24 IN, SPECIFIED MOMENT CAPACITY",
            {{1, 24},
             {10, 452.4},
             {11, 16286},
             {12, 16286},
             {14, 1.2e10},
             {15, 6.0e6},
             {16, 3.0e5},
             {17, 3.6e6},
             {38, 75.4}},
            1);
    // Columns 1 and 2 are the outer and inner diameters, and the other values agree with them: the
    // area is pi/4 * (16^2 - 15^2) = 24.35, and GJ is 2 * 731.9 * 11.2e6 = 1.639e10.
    elastic(1, "STEEL PIPE 16 IN X 0.5 IN",
            {{1, 16},
             {2, 15},
             {9, 11.2e6},
             {10, 24.35},
             {11, 731.9},
             {12, 731.9},
             {14, 1.639e10},
             {15, 4.326e6},
             {16, 2.63e5},
             {17, 29e6},
             {38, 50.27}});
    elastic(2, "HSS 12X12",
            {{1, 13.5},
             {3, 12},
             {4, 12},
             {5, 11.25},
             {6, 11.25},
             {10, 17.4},
             {11, 380},
             {15, 2.1e6},
             {16, 1.5e5},
             {17, 29e6},
             {38, 48}});
    elastic(3, "I SECTION",
            {{1, 14.2},
             {3, 14.6},
             {4, 13.8},
             {7, 0.615},
             {8, 0.37},
             {10, 15.6},
             {11, 541},
             {15, 3.3e6},
             {16, 1.2e5},
             {17, 29e6},
             {38, 70}});
    elastic(4, "H SECTION",
            {{1, 14.4},
             {3, 14.7},
             {4, 13.6},
             {7, 0.505},
             {8, 0.505},
             {10, 21.4},
             {11, 729},
             {15, 4.1e6},
             {16, 1.9e5},
             {17, 29e6},
             {38, 84}});
    int x = elastic(5, "AISC W",
                    {{1, 14.9},
                     {3, 14.5},
                     {4, 14.0},
                     {7, 0.71},
                     {8, 0.44},
                     {10, 26.1},
                     {11, 1110},
                     {17, 29e6}});
    s.IXSAIF(x) = 0;
    s.XSAISN(x) = "W14X89";
    // Column 37 is the wall, (12.75 - 12.0) / 2 = 0.375. It lies outside both the 1 to 18 block
    // and the three pairs that elastic() copies, so it has no bottom counterpart.
    x = elastic(5, "AISC PIPE",
                {{1, 12.75}, {2, 12.0}, {37, 0.375}, {10, 14.6}, {11, 279}, {17, 29e6}});
    s.IXSAIF(x) = 12;
    s.IXSEQD(x) = 1;
    s.XSAISN(x) = "PIPE12STD";
    // The three uniform AISC sections differ in IXSAIF: 0 for the W shape, 12 for the pipe and 5
    // here. The golden text pins what is printed for each.
    x = elastic(5, "AISC OF FAMILY 5", {{1, 10}, {3, 10}, {4, 10}, {7, 0.5}, {8, 0.3}, {17, 29e6}});
    s.IXSAIF(x) = 5;
    s.XSAISN(x) = "UNNAMED";
    // The last argument marks the taper, so the bottom half is spelled out: 19 is the bottom of 1,
    // 21 of 3, 28 of 10, and 39 of 38. This is cross section 9, which property 2 of the plane test
    // uses; moving the call means changing that number.
    elastic(2, "TAPERED RECTANGULAR PIPE",
            {{1, 18},  {3, 16},   {4, 16},     {5, 15},     {6, 15},    {9, 11.2e6},
             {10, 30}, {11, 900}, {15, 4e6},   {16, 2e5},   {17, 29e6}, {38, 64},
             {19, 14}, {21, 12},  {22, 12},    {23, 11},    {24, 11},   {27, 11.2e6},
             {28, 22}, {29, 400}, {33, 2.5e6}, {34, 1.4e5}, {35, 29e6}, {39, 48}},
            0, 1);
    x = elastic(5, "TAPERED AISC",
                {{1, 14},
                 {3, 14},
                 {4, 14},
                 {7, 0.7},
                 {8, 0.45},
                 {17, 29e6},
                 {19, 12},
                 {21, 12},
                 {22, 12},
                 {25, 0.6},
                 {26, 0.4},
                 {35, 29e6}},
                1, 1);
    s.IXSAIF(x) = 0;
    // The other elastic sections of this function use codes 0 to 5. This one pins the text for a
    // code beyond them, with little more than a width and a modulus given.
    elastic(7, "SHAPE CODE 7", {{1, 10}, {17, 29e6}});

    // The width in column 1 is that of the circle of equal area: sqrt(4 * 576 / pi) = 27.1 for a
    // 24 in square. The inertia is 24^4 / 12 = 27648 and the perimeter 4 * 24 = 96. The real sides
    // go into data columns 1 and 2.
    x = nonlinear(1, "RECTANGULAR 24 IN, CONFINED",
                  {{1, 27.1}, {10, 576}, {11, 27648}, {12, 27648}, {17, 3.6e6}, {38, 96}},
                  {{1, 24},
                   {2, 24},
                   {12, 4000},
                   {17, 0.79},
                   {18, 1.0},
                   {19, 3},
                   {20, 29e6},
                   {21, 60000},
                   {22, 0.2},
                   {23, 0.5},
                   {24, 4},
                   {25, 60000},
                   {34, 0.008},
                   {35, 0.09},
                   {36, 1.5}});
    s.NREBAR(x) = 4;
    s.IRBLAY(x) = 1;
    s.ICONF(x) = 1;
    s.NTRBAR(x) = 8;
    s.NLEGY(x) = 2;
    s.NLEGZ(x) = 3;
    s.ISHARD(x) = 1;
    // The pattern gives the four corners in the order (9, 9), (9, -9), (-9, 9), (-9, -9). Each bar
    // centre lies 3 in inside the face of the 24 in square, the same 3 as in data column 19.
    for (int k = 1; k <= 4; ++k) {
        s.RBCOOR(x, 1, k) = k <= 2 ? 9.0 : -9.0;
        s.RBCOOR(x, 2, k) = k % 2 == 1 ? 9.0 : -9.0;
    }
    // Data column 9 is given as 0.5 while column 8 stays 0; the cased shaft that follows sets
    // both. The pair of sections shows how the echo treats the casing when its diameter is
    // missing.
    x = nonlinear(3, "SHAFT WITH AN H SECTION, NO CASING",
                  {{1, 36}, {10, 1018}, {17, 3.6e6}, {38, 113}},
                  {{3, 36},
                   {9, 0.5},
                   {12, 5000},
                   {1, 14.6},
                   {2, 13.8},
                   {7, 0.615},
                   {6, 0.37},
                   {15, 29e6},
                   {16, 50000}});
    s.NLSTL(x) = 2;
    s.NLIORH(x) = 1;
    x = nonlinear(3, "CASED SHAFT WITH A PIPE", {{1, 42}, {10, 1385}, {17, 3.6e6}, {38, 132}},
                  {{3, 42},
                   {8, 42},
                   {9, 0.5},
                   {12, 4000},
                   {13, 29e6},
                   {14, 36000},
                   {10, 20},
                   {11, 0.5},
                   {15, 29e6},
                   {16, 35000},
                   {17, 1.0},
                   {18, 1.128},
                   {19, 3},
                   {20, 29e6},
                   {21, 60000}});
    s.NLSTL(x) = 1;
    s.NREBAR(x) = 3;
    s.IRBLAY(x) = 0;
    s.ICONF(x) = 1; // no confinement lines for this type
    // The angles are 2, 4 and 6 radians, so the bars are unevenly spaced and their coordinates are
    // not round. The first is at (-6.24, 13.64), which makes a swapped axis or a lost sign visible
    // in the golden text.
    for (int k = 1; k <= 3; ++k) {
        s.RBCOOR(x, 1, k) = 15.0 * std::cos(2.0 * k);
        s.RBCOOR(x, 2, k) = 15.0 * std::sin(2.0 * k);
    }
    x = nonlinear(3, "SHAFT WITH A ROUND AISC SECTION", {{1, 30}, {17, 3.6e6}},
                  {{3, 30}, {12, 4000}, {10, 10.75}, {11, 0.5}, {15, 29e6}, {16, 35000}});
    s.NLSTL(x) = 3;
    s.NLAISF(x) = 12;
    s.NLAISN(x) = "PIPE10XS";
    // A hollow pile: data columns 3 and 4 are the diameters 24 and 11, and the area is 452.4 -
    // 95.0, or about 357.
    x = nonlinear(4, "ROUND PRESTRESSED 24 IN", {{1, 24}, {10, 357}, {17, 4.4e6}, {38, 75.4}},
                  {{3, 24},
                   {4, 11},
                   {12, 6000},
                   {26, 0.153},
                   {27, 0.5},
                   {28, 3},
                   {29, 270000},
                   {30, 25000},
                   {36, 31000},
                   {37, 0.2},
                   {38, 28.5e6}});
    s.NSTRND(x) = 2;
    s.ISTLAY(x) = 0;
    s.ISTTYP(x) = 2;
    // Just the first coordinate of each strand is set. The second relies on the block holding 0,
    // which puts the strands at (8, 0) and (-8, 0).
    s.STCOOR(x, 1, 1) = 8.0;
    s.STCOOR(x, 1, 2) = -8.0;
    nonlinear(7, "STEEL PIPE PILE", {{1, 16}, {10, 24.35}, {17, 29e6}, {38, 50.27}},
              {{10, 16}, {11, 0.5}, {15, 29e6}, {16, 36000}});
    x = nonlinear(8, "STEEL I PILE", {{1, 14.2}, {17, 29e6}},
                  {{1, 14.6}, {2, 13.8}, {7, 0.615}, {6, 0.37}, {15, 29e6}, {16, 50000}});
    s.NLIORH(x) = 0;
    x = nonlinear(9, "STEEL HP PILE", {{1, 14.2}, {17, 29e6}},
                  {{1, 14.6}, {2, 13.6}, {7, 0.505}, {6, 0.505}, {15, 29e6}, {16, 50000}});
    s.NLEQDF(x) = 0;
    s.NLAISF(x) = 3;
    s.NLAISN(x) = "HP14X73";
    // Set 3 must exist among the user sets, so the caller has to set NMCSET to at least 3 before
    // it runs the step. The next section leaves MCSETZ at 0 and gives its stiffness and capacities
    // through the property columns.
    x = nonlinear(10, "USER SET 3", {{1, 24}, {11, 16286}, {17, 3.6e6}}, {});
    s.MCSETZ(x) = 3;
    nonlinear(10, "USER EI WITHOUT A SET",
              {{1, 24}, {11, 16286}, {17, 3.6e6}, {15, 5e6}, {16, 2e5}}, {});
}

// The section numbers are the call order in plane_english_sections(): 1 is the 24 in general
// section, 9 the tapered rectangular pipe and 12 the confined rectangle, the first nonlinear one.
// With three user sets, the generated ones for sections 12 to 19 run from 4 to 11, and the type 10
// sections 20 and 21 get none.
TEST_F(EchoSections, PlaneEnglishGolden) {
    model(2, 1, 1);
    plane_english_sections();
    TABLEJ.NMCSET = 3;
    property(1, 60, 720.0, 1, {{0.0, 240.0, 1}, {240.0, 720.0, 12}});
    property(2, 40, 480.0, 2, {{0.0, 480.0, 9}});
    cap(4, 36.0, 72.0);
    expect_golden("echo-sections-plane-english", run_step());
}

// Space model in SI: moduli, shear moduli and both moment capacities; manual layouts of bars
// and strands; user-defined sections with one or both sets.
TEST_F(EchoSections, SpaceSiGolden) {
    model(3, 2, 0);
    auto& s = XSECT;
    elastic(1, "PIPE 610 X 12.5, SPECIFIED MN",
            {{1, 0.61},
             {2, 0.585},
             {9, 7.7e7},
             {10, 0.0235},
             {11, 1.05e-3},
             {12, 1.05e-3},
             {14, 1.6e5},
             {15, 1500},
             {16, 900},
             {17, 2.0e8},
             {38, 1.916},
             {40, 1400},
             {42, 850}},
            1);
    // The bottom is listed column by column, including 41 and 43, the bottoms of the y capacities
    // in 40 and 42. The inertias follow the diameters: pi/64 * 1.2^4 = 0.1018 at the top and pi/64
    // * 1.0^4 = 0.0491 at the bottom.
    elastic(0, "TAPERED SHAFT 1200 TO 1000",
            {{1, 1.2},    {10, 1.131},  {11, 0.1018}, {12, 0.1018}, {14, 1.2e6}, {15, 4000},
             {16, 2000},  {17, 3.0e7},  {38, 3.77},   {40, 3900},   {42, 1900},  {19, 1.0},
             {28, 0.785}, {29, 0.0491}, {30, 0.0491}, {32, 6.1e5},  {33, 2500},  {34, 1500},
             {35, 3.0e7}, {39, 3.14},   {41, 2400},   {43, 1400}},
            0, 1);
    elastic(3, "TAPERED I, SPECIFIED MN",
            {{1, 0.36},    {3, 0.37},     {4, 0.35},    {7, 0.0156}, {8, 0.0094}, {9, 7.7e7},
             {10, 0.01},   {11, 2.25e-4}, {12, 7.7e-5}, {17, 2e8},   {38, 1.8},   {19, 0.30},
             {21, 0.31},   {22, 0.30},    {25, 0.014},  {26, 0.009}, {27, 7.7e7}, {28, 0.008},
             {29, 1.5e-4}, {30, 5e-5},    {35, 2e8},    {39, 1.5}},
            1, 1);
    // Columns 11 and 12 stay 0, the case in which the expansion derives an inertia from the width.
    // No property of this test uses the section, so it is here for its echo; the derived value is
    // checked in the expansion test.
    elastic(0, "GENERAL 500, NO INERTIA GIVEN", {{1, 0.5}, {10, 0.196}, {17, 2.5e7}, {38, 1.571}});
    int x = nonlinear(
        2, "SHAFT 1000, MANUAL BARS, SPIRAL",
        {{1, 1.0}, {10, 0.785}, {14, 6.1e5}, {15, 2500}, {16, 1500}, {17, 3.0e7}, {38, 3.1416}},
        {{3, 1.0},
         {12, 35000},
         {17, 4.91e-4},
         {18, 0.025},
         {19, 0.075},
         {20, 2e8},
         {21, 5e5},
         {22, 1.13e-4},
         {23, 0.012},
         {24, 0.15},
         {25, 5e5}});
    s.NREBAR(x) = 3;
    s.IRBLAY(x) = 2;
    s.ICONF(x) = 1;
    s.ITRTYP(x) = 0;
    s.NTRBAR(x) = 10;
    // With manual layout 2, every bar carries its own area and diameter besides its coordinates,
    // so all four entries are filled for each k. The prestressed section after it does the same
    // for its strands.
    for (int k = 1; k <= 3; ++k) {
        s.RBAREA(x, k) = 4.91e-4;
        s.RBDIAM(x, k) = 0.025;
        s.RBCOOR(x, 1, k) = 0.4 * std::cos(2.0 * k);
        s.RBCOOR(x, 2, k) = 0.4 * std::sin(2.0 * k);
    }
    x = nonlinear(5, "SQUARE PRESTRESSED 450, MANUAL STRANDS",
                  {{1, 0.508}, {10, 0.2}, {17, 3.3e7}, {38, 1.6}},
                  {{1, 0.45},
                   {5, 0.05},
                   {12, 40000},
                   {26, 1.4e-4},
                   {27, 0.0152},
                   {28, 0.06},
                   {29, 1.86e6},
                   {30, 180},
                   {36, 210},
                   {37, 0.15},
                   {38, 1.95e8}});
    s.NSTRND(x) = 2;
    s.ISTLAY(x) = 2;
    s.ISTTYP(x) = 9;
    for (int k = 1; k <= 2; ++k) {
        s.STAREA(x, k) = 1.4e-4;
        s.STDIAM(x, k) = 0.0152;
        s.STCOOR(x, 1, k) = k == 1 ? 0.15 : -0.15;
        s.STCOOR(x, 2, k) = 0.15;
    }
    nonlinear(6, "OCTAGONAL, NO STRANDS", {{1, 0.6}, {17, 3.3e7}},
              {{1, 0.55}, {4, 0.2}, {12, 45000}});
    x = nonlinear(9, "ROUND AISC PILE", {{1, 0.324}},
                  {{10, 0.324}, {11, 0.0095}, {15, 2e8}, {16, 3.5e5}});
    s.NLEQDF(x) = 1;
    s.NLAISF(x) = 12;
    s.NLAISN(x) = "PIPE 324X9.5";
    x = nonlinear(10, "USER SET ABOUT Z ONLY", {{1, 0.6}, {11, 6.4e-3}, {12, 6.3e-3}, {17, 3e7}},
                  {});
    s.MCSETZ(x) = 1;
    x = nonlinear(10, "USER SETS ABOUT Z AND Y", {{1, 0.6}, {11, 6.4e-3}, {12, 6.3e-3}}, {});
    s.MCSETZ(x) = 1;
    s.MCSETY(x) = 2;
    x = nonlinear(3, "CASED SHAFT WITH AN I SECTION", {{1, 1.2}, {17, 3.0e7}},
                  {{3, 1.2},
                   {8, 1.2},
                   {9, 0.012},
                   {12, 30000},
                   {13, 2e8},
                   {14, 2.5e5},
                   {1, 0.3},
                   {2, 0.3},
                   {7, 0.02},
                   {6, 0.012},
                   {15, 2e8},
                   {16, 3.5e5}});
    s.NLSTL(x) = 2;
    s.NLIORH(x) = 0;
    s.ICONF(x) = 1;
    TABLEJ.NMCSET = 2;
    // Sections 1, 2 and 5 are the pipe, the tapered shaft and the first nonlinear shaft, and 6 is
    // the square prestressed pile. In space each generated pair takes two numbers, so after the
    // two user sets section 5 gets 3 and 4, and section 6 gets 5 and 6.
    property(1, 50, 20.0, 2, {{0.0, 3.0, 1}, {3.0, 12.0, 2}, {12.0, 20.0, 5}});
    property(2, 30, 15.0, 1, {{0.0, 15.0, 6}});
    cap(5, 1.5, 5.0);
    expect_golden("echo-sections-space-si", run_step());
}

// A deck read and converted as a run does it (space model, SI, a tapered and a nonlinear
// section): the step's echo of what the reader stored.
TEST_F(EchoSections, ReadDeckGolden) {
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", test::data_deck("readin-nonlinear"));
    int status = 0;
    OPNFIL(status);
    ASSERT_EQ(status, 0);
    READIN(status);
    ASSERT_EQ(status, 0);
    // The step works in internal units, so the conversion has to come between the reader and the
    // echo. The 1200 mm of the deck is 1.2 m from here on, the value expected below.
    CONVIN();
    // run_step() opens kChEcho again as a memory channel, so the one in use for the run is closed
    // first. What the reader echoed earlier therefore stays out of the golden text.
    close_channel(kChEcho);
    expect_golden("echo-sections-read-deck", run_step());
    // The tapered section of 1200 to 1000 mm interpolates along its 6 m.
    const auto& t = PSECT;
    EXPECT_DOUBLE_EQ(t.DIAMT(1, 1), 1.2);
    EXPECT_DOUBLE_EQ(t.DIAMB(1, 1), 1.0);
    EXPECT_EQ(t.ISECTP(1, 1), 1);
    EXPECT_EQ(t.ISECNL(1, 2), 1);
    // The nonlinear section takes the first generated pair, z before y. It shows that the sections
    // of a property receive numbers the step has only just assigned.
    EXPECT_EQ(t.IEIZ(1, 2), 1);
    EXPECT_EQ(t.IEIY(1, 2), 2);
}

// What Table E, the section list and the report print when there is little to print.
TEST_F(EchoSections, HeadingsOnly) {
    model(2, 2, 0);
    cap(3, 1.2, 4.0);
    nonlinear(7, "ONLY A NONLINEAR SECTION", {{1, 0.4}}, {});
    const auto l = test::lines_of(run_step());
    const std::vector<std::string> want = {
        "",
        "",
        "",
        "     * TABLE E *   PILE GEOMETRY AND PROPERTIES ",
        "                   PILE TYPE = 1 - DRIVEN PILE",
        "                             = 2 - DRILLED SHAFT",
        "",
        "       PROP   SECTS   INC     PILE TYPE      LENGTH,  M",
        "",
        "     * PILE SECTIONS *",
        "",
        "       PROP    SECT      FROM, M         TO, M    CROSS SECT",
        "",
        "     * PILE CROSS SECTIONS *",
    };
    // The strict comparison guards the iterator range in the next check, which would run past the
    // end of a short echo. It also requires something after the headings, namely the report
    // searched for below.
    ASSERT_GT(l.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(want.size())),
              want);
    bool elastic = false, report = false, nonlinear_table = false;
    // The elastic heading is searched for as a fragment, so any line containing it would fail the
    // test. The other two must match whole lines, including the leading and trailing blanks.
    for (const auto& s : l) {
        elastic = elastic || s.find("ELASTIC SECTIONS") != std::string::npos;
        report = report || s == "     * PILE CROSS SECTIONS PROPERTIES *";
        nonlinear_table = nonlinear_table || s == "              NONLINEAR SECTIONS       ";
    }
    EXPECT_TRUE(report);
    EXPECT_FALSE(elastic);
    EXPECT_TRUE(nonlinear_table);
    // With no pile property the cap's is property 1, and its sentinel is set.
    EXPECT_EQ(PPROPS.NPSEC(1), 1);
    EXPECT_EQ(PPROPS.NSEGP(1), 3);
    EXPECT_EQ(PPROPS.PLENG(1), 1.2);
    EXPECT_EQ(PSECT.SECBOT(1, 1), 1.2);
    // The sentinel is the top of the entry after the last section, set to 1.2 times the end of the
    // property. The thickness here happens to be 1.2 as well, hence 1.2 * 1.2; the next test shows
    // the factor with other lengths.
    EXPECT_EQ(PSECT.SECTOP(1, 2), 1.2 * 1.2);
    EXPECT_EQ(PSECT.XIZT(1, 1), 4.0);
}

// ---- The tables the step builds.

// The expansion of the cross sections into the top and bottom values of each section, in the
// plane and the space model.
TEST_F(EchoSections, ExpansionOfTheCrossSections) {
    for (const int antyp : {2, 3}) {
        SCOPED_TRACE(antyp);
        // The helpers append to the tables, so without the reset the second pass would number its
        // sections 3 and 4 and keep values from the plane model.
        reset_blocks();
        open_memory(kChEcho);
        model(antyp, 2, 0);
        // 1: no inertia given, widths 0.5 and 0.25, capacities Mn 3/4 and Vn 6/8, set numbers in
        // the input that an elastic section must not take.
        const int a =
            elastic(0, "A", {{1, 0.5},  {11, 0.0},   {12, -1.0}, {15, 3.0}, {16, 6.0}, {17, 100.0},
                             {40, 4.0}, {42, 8.0},   {19, 0.25}, {29, 0.0}, {30, 0.0}, {33, 3.0},
                             {34, 6.0}, {35, 200.0}, {41, 4.0},  {43, 8.0}, {10, 2.0}, {28, 1.5},
                             {38, 7.0}, {39, 6.0},   {14, 9.0},  {32, 8.5}},
                    0, 1);
        XSECT.MCSETZ(a) = 7;
        XSECT.MCSETY(a) = 8;
        // 2: inertias of exactly 1e-10 kept; a specified moment capacity.
        const int b = elastic(
            0, "B", {{1, 2.0}, {11, 1e-10}, {12, 2e-10}, {15, 5.0}, {17, 1e12}, {40, 6.0}}, 1);
        property(1, 10, 10.0, 1, {{0.0, 4.0, a}, {4.0, 10.0, b}});
        cap(2, 1.0, 3.5);
        echo_pile_properties();
        const auto& t = PSECT;
        // The product is grouped as the width squared times 0.0491, times the width squared,
        // because the checks compare exactly and another grouping could round differently. The
        // literal then pins the result: 0.25 * 0.0491 * 0.25 = 0.00306875. The given Iy of -1.0
        // leads to the same value as the Iz of 0.
        const double iz_top = (0.5 * 0.5 * 0.0491) * (0.5 * 0.5);
        const double iz_bot = (0.25 * 0.25 * 0.0491) * (0.25 * 0.25);
        EXPECT_DOUBLE_EQ(iz_top, 0.00306875);
        EXPECT_EQ(t.XIZT(1, 1), iz_top);
        EXPECT_EQ(t.XIYT(1, 1), iz_top);
        EXPECT_EQ(t.XIZB(1, 1), iz_bot);
        EXPECT_EQ(t.XIYB(1, 1), iz_bot);
        EXPECT_EQ(t.EIZT(1, 1), iz_top * 100.0);
        EXPECT_EQ(t.EIZB(1, 1), iz_bot * 200.0);
        EXPECT_EQ(t.EMODT(1, 1), 100.0);
        EXPECT_EQ(t.EMODB(1, 1), 200.0);
        EXPECT_EQ(t.ISECTP(1, 1), 1);
        EXPECT_EQ(t.DIAMT(1, 1), 0.5);
        EXPECT_EQ(t.DIAMB(1, 1), 0.25);
        EXPECT_EQ(t.AREAT(1, 1), 2.0);
        EXPECT_EQ(t.AREAB(1, 1), 1.5);
        EXPECT_EQ(t.PERIT(1, 1), 7.0);
        EXPECT_EQ(t.PERIB(1, 1), 6.0);
        EXPECT_EQ(t.GJT(1, 1), 9.0);
        EXPECT_EQ(t.GJB(1, 1), 8.5);
        EXPECT_EQ(t.IEIZ(1, 1), 0);
        EXPECT_EQ(t.IEIY(1, 1), 0);
        EXPECT_EQ(t.CURZT(1, 1), 0.0); // no specified moment capacity
        EXPECT_EQ(t.CURZB(1, 1), 0.0);
        EXPECT_EQ(t.XMNZT(1, 1), 3.0);
        EXPECT_EQ(t.XVNZT(1, 1), 6.0);
        if (antyp == 3) {
            // In space the total capacity is the root of the sum of squares: 3 and 4 give 5 for
            // Mn, and 6 and 8 give 10 for Vn. In the plane the z values stand alone, and the y
            // capacities come out as 0 although the input holds 4 and 8.
            EXPECT_EQ(t.XMNT(1, 1), 5.0);
            EXPECT_EQ(t.XVNT(1, 1), 10.0);
            EXPECT_EQ(t.XMNB(1, 1), 5.0);
            EXPECT_EQ(t.XMNYT(1, 1), 4.0);
            EXPECT_EQ(t.XVNYB(1, 1), 8.0);
        } else {
            EXPECT_EQ(t.XMNT(1, 1), 3.0);
            EXPECT_EQ(t.XVNT(1, 1), 6.0);
            EXPECT_EQ(t.XMNYT(1, 1), 0.0);
            EXPECT_EQ(t.XVNYT(1, 1), 0.0);
        }
        EXPECT_EQ(t.XIZT(1, 2), 1e-10);
        EXPECT_EQ(t.XIYT(1, 2), 2e-10);
        EXPECT_EQ(t.ISECMN(1, 2), 1);
        // The curvature is Mn / EI and is set when the capacity is specified: 5 / (1e-10 * 1e12) =
        // 0.05 about z and 6 / (2e-10 * 1e12) = 0.03 about y. This division is why an EI of 0 has
        // to be refused on input.
        EXPECT_EQ(t.CURZT(1, 2), 5.0 / (1e-10 * 1e12));
        EXPECT_EQ(t.CURYT(1, 2), antyp == 3 ? 6.0 / (2e-10 * 1e12) : 0.0);
        // The cap: one section over its thickness with the cap width as its inertias and as its
        // width (the face's width for every section lookup).
        EXPECT_EQ(PPROPS.NPSEC(2), 1);
        EXPECT_EQ(PPROPS.NSEGP(2), 2);
        EXPECT_EQ(PPROPS.IPTYPE(2), 0);
        EXPECT_EQ(PPROPS.PLENG(2), 1.0);
        EXPECT_EQ(t.SECBOT(2, 1), 1.0);
        EXPECT_EQ(t.ISECXS(2, 1), 0);
        for (const double v : {t.XIZT(2, 1), t.XIYT(2, 1), t.XIZB(2, 1), t.XIYB(2, 1)})
            EXPECT_EQ(v, 3.5);
        EXPECT_EQ(t.DIAMT(2, 1), 3.5);
        EXPECT_EQ(t.DIAMB(2, 1), 3.5);
        EXPECT_EQ(t.EMODT(2, 1), 0.0);
        // The sentinels of both rows.
        EXPECT_EQ(t.SECTOP(1, 3), 12.0);
        EXPECT_EQ(t.SECTOP(2, 2), 1.2);
        close_channel(kChEcho);
    }
}

// The generated sets follow the user sets: one per nonlinear section (two in space, z then y),
// none for type 10 (which keeps its own) or an elastic section; sections take them.
TEST_F(EchoSections, NumberingOfTheGeneratedSets) {
    struct Case {
        int antyp;
        std::vector<std::pair<int, int>> sets; // MCSETZ, MCSETY of cross sections 1 to 4
    };
    const Case cases[] = {
        {3, {{3, 4}, {9, 9}, {1, 2}, {5, 6}}},
        {2, {{3, 0}, {9, 9}, {1, 2}, {4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.antyp);
        reset_blocks();
        open_memory(kChEcho);
        model(c.antyp, 1, 0);
        nonlinear(1, "TYPE 1", {{1, 24}}, {});
        const int e = elastic(0, "ELASTIC", {{1, 24}, {17, 3e6}, {11, 100}, {12, 100}});
        // The stray 9s stay in the cross-section table but must not reach PSECT, where an elastic
        // section has 0. They also show that numbering goes by NMCSET and not by the highest
        // number found: type 4 still gets 5 and 6 in space, or 4 in the plane.
        XSECT.MCSETZ(e) = XSECT.MCSETY(e) = 9;
        const int u = nonlinear(10, "TYPE 10", {{1, 24}}, {});
        XSECT.MCSETZ(u) = 1;
        XSECT.MCSETY(u) = 2;
        nonlinear(4, "TYPE 4", {{1, 24}}, {});
        TABLEJ.NMCSET = 2;
        // The property lists cross sections 1 to 4 in order, so section x of property 1 is cross
        // section x. The loop below relies on this when it uses one index for both tables.
        property(1, 10, 100.0, 1, {{0, 25, 1}, {25, 50, 2}, {50, 75, 3}, {75, 100, 4}});
        echo_pile_properties();
        for (int x = 1; x <= 4; ++x) {
            SCOPED_TRACE(x);
            const auto [z, y] = c.sets[static_cast<std::size_t>(x - 1)];
            EXPECT_EQ(XSECT.MCSETZ(x), z);
            EXPECT_EQ(XSECT.MCSETY(x), y);
            EXPECT_EQ(PSECT.IEIZ(1, x), x == 2 ? 0 : z);
            EXPECT_EQ(PSECT.IEIY(1, x), x == 2 ? 0 : y);
        }
        close_channel(kChEcho);
    }
}

// ---- Input that the expansion cannot use: the reader refuses it with status 39 and a warning
// naming the line, the section and the item.

using EchoSectionInput = test::ReadInFixture;

// Counts the newlines before offset at, so the result is 1-based and at may be any position within
// the line. It takes an offset, whereas test::line_number looks for the text of a line.
int line_number(const std::string& deck, std::size_t at) {
    return 1 +
           static_cast<int>(std::count(deck.begin(), deck.begin() + static_cast<long>(at), '\n'));
}

TEST_F(EchoSectionInput, MomentCapacityNeedsARigidity) {
    struct Case {
        const char* what;
        const char* deck;
        std::vector<std::pair<std::string, std::string>> edits; // whole lines replaced
        const char* item;                                       // empty: the deck is accepted
        std::string line_of;                                    // the line the warning names
    };
    // Plane example, cross section 1: dimensions, then record 4 on two lines.
    const std::string dims = "16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0";
    // These are property columns 9 to 18, so the inertias are the third and fourth numbers and the
    // modulus the ninth. The second line holds the perimeter, the flag for a specified capacity,
    // the y capacities and the taper flag.
    const std::string rec4a = "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0";
    const std::string rec4b = "50.27 0 4.326E6 2.63E5 0";
    // Differs from rec4b in the flag alone, 1 instead of 0, which makes the reader need EI for the
    // curvature. top and top_mn differ in the same way.
    const std::string mn = "50.27 1 4.326E6 2.63E5 0";
    // SI space example, tapered cross section 1: record 4 (top), record 6 (bottom).
    const std::string top = "12.5E6 1130973.0 1.0179E11 1.0179E11 0.0 1.2E6 4000.0 2000.0 30.0E6 "
                            "0.0 3769.9 0 4000.0 2000.0 1";
    const std::string bottom =
        "12.5E6 785398.0 4.9087E10 4.9087E10 0.0 6.1E5 2500.0 1500.0 30.0E6 0.0 3141.6 2500.0 "
        "1500.0";
    const std::string top_mn = "12.5E6 1130973.0 1.0179E11 1.0179E11 0.0 1.2E6 4000.0 2000.0 "
                               "30.0E6 0.0 3769.9 1 4000.0 2000.0 1";
    // An inertia below the threshold is replaced by one from the width, so a case with zero EI has
    // to clear both. The last case tests the unit: 1.0E-3 mm^4 is 1e-15 m^4, below 1e-10, though
    // the number as typed is above it. The width of 1.2 m then gives about 0.102 m^4 and the deck
    // is accepted.
    const std::vector<Case> cases = {
        // The modulus is named on its own line, the first of record 4.
        {"no modulus: refused as a modulus",
         "plane-group",
         {{rec4a, "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"}, {rec4b, mn}},
         "CROSS SECTION 1, YOUNG'S MODULUS E AT THE TOP = 0",
         "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"},
        // A rigidity of 0 is named on the line of its second moment of 0.
        {"no inertia and no width",
         "plane-group",
         {{dims, "0.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {rec4a, "11.2E6 24.35 0.0 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"},
          {rec4b, mn}},
         "CROSS SECTION 1, RIGIDITY EI ABOUT Z AT THE TOP = 0",
         "11.2E6 24.35 0.0 731.9 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"},
        {"no inertia: it comes from the width",
         "plane-group",
         {{rec4a, "11.2E6 24.35 0.0 0.0 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"}, {rec4b, mn}},
         "",
         ""},
        {"no modulus and no specified capacity: refused as a modulus",
         "plane-group",
         {{rec4a, "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"}},
         "CROSS SECTION 1, YOUNG'S MODULUS E AT THE TOP = 0",
         "11.2E6 24.35 731.9 731.9 0.0 1.639E10 4.326E6 2.63E5 0.0 0.0"},
        {"plane model: Iy is not used",
         "plane-group",
         {{dims, "0.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {rec4a, "11.2E6 24.35 731.9 0.0 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0"},
          {rec4b, mn}},
         "",
         ""},
        {"the bottom of a tapered section: no inertia and no width",
         "readin-nonlinear",
         {{top, top_mn},
          {"1000.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {bottom, "12.5E6 785398.0 0.0 4.9087E10 0.0 6.1E5 2500.0 1500.0 30.0E6 0.0 3141.6 "
                   "2500.0 1500.0"}},
         "CROSS SECTION 1, RIGIDITY EI ABOUT Z AT THE BOTTOM = 0",
         "12.5E6 785398.0 0.0 4.9087E10 0.0 6.1E5 2500.0 1500.0 30.0E6 0.0 3141.6 2500.0 1500.0"},
        {"space model: Iy of no width",
         "readin-nonlinear",
         {{"1200.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0"},
          {top, "12.5E6 1130973.0 1.0179E11 0.0 0.0 1.2E6 4000.0 2000.0 30.0E6 0.0 3769.9 1 "
                "4000.0 2000.0 1"}},
         "CROSS SECTION 1, RIGIDITY EI ABOUT Y AT THE TOP = 0",
         "12.5E6 1130973.0 1.0179E11 0.0 0.0 1.2E6 4000.0 2000.0 30.0E6 0.0 3769.9 1 4000.0 "
         "2000.0 1"},
        {"space model, SI: an inertia given in mm^4 below the threshold comes from the width",
         "readin-nonlinear",
         {{top, "12.5E6 1130973.0 1.0179E11 1.0E-3 0.0 1.2E6 4000.0 2000.0 30.0E6 0.0 3769.9 1 "
                "4000.0 2000.0 1"}},
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string deck;
        const int status = read_edited(c.deck, c.edits, deck);
        // An accepted deck has no warning to examine, so the case ends here, before the search
        // through the log.
        if (*c.item == '\0') {
            EXPECT_EQ(status, 0);
            continue;
        }
        EXPECT_EQ(status, kStatusInputInconsistent);
        const auto l = log();
        std::size_t w = 0;
        // If there is no warning, w stops at the size of the log and the assertion below fails
        // before any line is read. The same assertion covers the last line used, w + 4. The line,
        // section and item stand at fixed distances below the heading.
        while (w < l.size() && l[w].find("**** WARNING ****") == std::string::npos)
            ++w;
        ASSERT_LT(w + 4, l.size());
        EXPECT_EQ(l[w + 2], "     LINE    : " + std::to_string(test::line_number(deck, c.line_of)));
        EXPECT_EQ(l[w + 3], "     SECTION : 9, CROSS SECTIONS");
        EXPECT_EQ(l[w + 4], std::string("     ITEM    : ") + c.item);
    }
}

// With nonlinear bending stiffness a nonlinear cross section's set is filled from its entry of
// the moment-curvature curves: an entry without curves would leave the set empty.
TEST_F(EchoSectionInput, GeneratedSetsNeedTheirCurves) {
    const std::string head = "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS\n";
    struct Case {
        const char* what;
        std::string from, to; // first line after the header that is replaced
        const char* item;
    };
    const Case cases[] = {
        {"about z", "2 2\n", "2 0\n", "ENTRY 2 ABOUT Z, NUMBER OF CURVES = 0"},
        {"about y", "2 1\n", "2 0\n", "ENTRY 2 ABOUT Y, NUMBER OF CURVES = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases read a full deck within one test, so the tables and channels left by the
        // first have to be cleared before the second.
        reset_blocks();
        close_all_channels();
        std::string deck = test::data_deck("readin-nonlinear");
        const auto h = deck.find(head);
        ASSERT_NE(h, std::string::npos);
        // The search starts at the header, so an equal line in an earlier section is passed over.
        // The leading newline together with the one that ends c.from makes it match a whole line,
        // and adding 1 steps over that newline. The offset thus points at the first character of
        // the entry, which line_number() needs below.
        const auto at = deck.find("\n" + c.from, h) + 1;
        deck.replace(at, c.from.size(), c.to);
        EXPECT_EQ(read(deck), kStatusInputInconsistent);
        const auto l = log();
        std::size_t w = 0;
        while (w < l.size() && l[w].find("**** WARNING ****") == std::string::npos)
            ++w;
        ASSERT_LT(w + 4, l.size());
        EXPECT_EQ(l[w + 2], "     LINE    : " + std::to_string(line_number(deck, at)));
        EXPECT_EQ(l[w + 3], "     SECTION : 18, MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS");
        EXPECT_EQ(l[w + 4], std::string("     ITEM    : ") + c.item);
    }
}

} // namespace
} // namespace pc
