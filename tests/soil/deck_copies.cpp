/*
 * Writes one English pile deck as a copy in another unit system or mirrored in Y, and compares
 * what runs of the copies print. A deck goes through DeckWriter, whose record step looks up each
 * value's unit mark, scales the value and flips its sign where the mark asks for it. The deck
 * builder emits the blocks in a fixed order, and its early flags must agree with the blocks
 * written further down. On the reading side, reports are split into words or printed numbers, and
 * these are checked either by tolerance after conversion or word by word for the mirror.
 */
#include "tests/soil/deck_copies.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc::test {

// The trailing ~ only matters to the mirror, so it is dropped before the lookup: "Fin~" scales as
// "Fin", and "-~" as "-". A new mark needs its own branch here; without one the SI copy records a
// test failure and goes on with factor 1.
double si_factor(std::string_view mark, int units) {
    if (!mark.empty() && mark.back() == '~') mark.remove_suffix(1);
    if (units != 2 || mark == "-") return 1.0;
    const double in = kMPerIn;
    const double kn = kKnPerLb;
    if (mark == "L") return kMPerFt;
    if (mark == "in") return in;
    if (mark == "mm") return 25.4;
    if (mark == "mm2") return 25.4 * 25.4;
    if (mark == "mm4") return 25.4 * 25.4 * 25.4 * 25.4;
    if (mark == "F") return kn;
    if (mark == "Fin") return kn * in;
    if (mark == "Fin2") return kn * in * in;
    if (mark == "Fpin") return kn / in;
    if (mark == "S") return kKpaPerPsi;
    if (mark == "psf") return kKpaPerPsf;
    if (mark == "pcf") return kn / (kMPerFt * kMPerFt * kMPerFt);
    if (mark == "pci") return kn / (in * in * in);
    ADD_FAILURE() << "no unit mark " << mark;
    return 1.0;
}

// Only the second mark depends on the code. The list stops at ten marks, so a longer property
// record would fail the count check in record.
std::string soil_marks(int code, int n) {
    const bool rock = code == 6 || code == 9;
    const char* all[10] = {"pcf", rock ? "S" : "psf", "-", "pci", "S", "-", "-", "psf", "psf", "-"};
    std::string out;
    for (int k = 0; k < n && k < 10; ++k)
        out += (k > 0 ? " " : "") + std::string(all[k]);
    return out;
}

// Twelve significant digits keep the rounding of a converted value far below the 1e-6 that the
// comparisons allow. Zero is written apart because %G would print it as a bare 0.
std::string deck_number(double v) {
    if (v == 0.0) return "0.0";
    char b[32];
    std::snprintf(b, sizeof b, "%.12G", v);
    return b;
}

DeckWriter& DeckWriter::line(std::string_view text) {
    text_ += text;
    text_ += '\n';
    return *this;
}

DeckWriter& DeckWriter::record(std::string_view values, std::string_view marks) {
    const auto v = words(std::string(values));
    const auto m = words(std::string(marks));
    // This check does not stop the deck: a value with no mark is then written as if marked "-".
    EXPECT_EQ(v.size(), m.size()) << "values [" << values << "], marks [" << marks << "]";
    std::string out;
    for (std::size_t k = 0; k < v.size(); ++k) {
        std::string w = v[k];
        const std::string mark = k < m.size() ? m[k] : "-";
        const double f = si_factor(mark, copy_.units);
        const double x = std::strtod(w.c_str(), nullptr);
        // A value with factor 1 keeps its text as given, so the English and generic copies are
        // identical but for the unit code. In SI, 20000 marked F becomes 88.9644323052.
        if (f != 1.0) w = deck_number(x * f);
        // The mirror turns a value along Y over; a zero stays as written.
        if (copy_.mirrored && mark.back() == '~' && x != 0.0)
            w = w[0] == '-' ? w.substr(1) : "-" + w;
        out += (k > 0 ? " " : "") + w;
    }
    return line(out);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The unit kept beside each value carries the print precision that expect_converted turns into a
// tolerance.
std::vector<Printed> printed_numbers(const std::string& text) {
    std::vector<Printed> out;
    for (const std::string& w : words(text)) {
        Printed p;
        bool integer = false;
        if (printed_number(w, p.value, p.unit, integer)) out.push_back(p);
    }
    return out;
}

std::string magnitude(const std::string& word) {
    return !word.empty() && word[0] == '-' ? word.substr(1) : word;
}

// The copy is brought back to English units before the comparison, so its half digit is divided by
// the factor too; the absolute value keeps that term positive for the mirror's -1. For 0.50 in
// against 12.7 mm the allowance is 0.005 + 0.05/25.4, about 0.00697 in.
void expect_converted(
    const Printed& english, const Printed& copy, double factor, const char* what, double scale) {
    const double e = english.value;
    const double c = copy.value / factor;
    const double allowed = 0.5 * english.unit + 0.5 * copy.unit / std::fabs(factor) +
                           1e-6 * std::max(std::fabs(e), scale);
    EXPECT_TRUE(std::isfinite(copy.value)) << what << ": " << copy.value;
    EXPECT_LE(std::fabs(c - e), allowed)
        << what << ": the copy's " << copy.value << " is " << c << " in English units, against "
        << e << " (relative " << (e != 0.0 ? (c - e) / e : c) << ")";
}

void expect_all_converted(const std::vector<Printed>& english,
                          const std::vector<Printed>& copy,
                          double factor,
                          const char* what) {
    ASSERT_EQ(english.size(), copy.size()) << what;
    // Two empty lists would otherwise pass without comparing anything.
    ASSERT_FALSE(english.empty()) << what;
    // The largest magnitude sets the round-off allowance, so a value near zero in a list of large
    // ones is not held to 1e-6 of itself.
    double scale = 0.0;
    for (const Printed& e : english)
        scale = std::max(scale, std::fabs(e.value));
    for (std::size_t k = 0; k < english.size(); ++k) {
        SCOPED_TRACE("value " + std::to_string(k + 1));
        expect_converted(english[k], copy[k], factor, what, scale);
    }
}

std::string without_extremes(const std::string& report) {
    std::string out;
    bool table = false;
    for (const std::string& line : lines_of(report)) {
        const auto w = words(line);
        // The first two words are joined by one blank, so the column spacing of the report does
        // not matter to the tests below.
        const std::string first = w.empty() ? "" : w[0] + (w.size() > 1 ? " " + w[1] : "");
        const bool extreme = first.starts_with("MINIMUM ") || first.starts_with("MAXIMUM ") ||
                             first == "Pile V." || first == "Pile N." ||
                             first.starts_with("Min. ") || first.starts_with("Max. ");
        // The flag is set before the line is copied and cleared after it, so the table's heading
        // and its closing "Pile N." row are both left out.
        if (line.find("VALUES AND LOCATIONS *") != std::string::npos) table = true;
        if (!table && !extreme) out += line + "\n";
        if (first == "Pile N.") table = false;
    }
    return out;
}

void expect_mirrored(const std::string& report, const std::string& mirror, const char* what) {
    const auto a = words(report);
    const auto b = words(mirror);
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_FALSE(a.empty()) << what;
    // Words are compared as text, so every printed digit must match; -0.00 and 0.00 count as
    // alike.
    for (std::size_t k = 0; k < a.size(); ++k)
        ASSERT_EQ(magnitude(a[k]), magnitude(b[k])) << what << ": printed word " << k + 1;
}

std::string single_pile_deck(const SinglePile& d) {
    const bool user = d.own_curves || d.code == 5;
    const std::string u = std::to_string(d.copy.units);
    DeckWriter w(d.copy);
    w.line("A PILE IN MOVING SOIL").line("SOIL CODE " + std::to_string(d.code));
    // The flags for user curves and for soil movement come from the same conditions that later
    // decide whether those blocks are written; change both places together.
    w.line("CONTROL PARAMETERS")
        .line(u + " " + (d.space ? "3" : "2") + " 0 0 " + (user ? "1" : "0") + " 1 " +
              (d.space ? "1" : "0") + " 0 0 0 0 0 0 0 0 0 0 1 0 0 0 " +
              (d.movement != 0.0 ? "1" : "0") + " 0 0");
    w.line("PILE CAP").record("12.0 6.0 3.0 0.0 0.0 0", "L L L L - -");
    w.line("LOAD CASES").line("1 0 0 1 0");
    w.line("0 0 1 1 100 " + std::to_string(d.cap_iterations) + " 100");
    // The steps string must hold exactly two words, to match the last two of the four marks.
    w.record("1.0E-5 " + deck_number(d.pile_tolerance) + " " + d.steps, "- in - -");
    w.line("LATERAL").line("4 0 0 0 0 0 0 0").line("1 1 1.0 0 0.0 0.0 0 0 0 0 0").line("0");
    w.line("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    // Without a load the count is 0 and no load record may follow. The lateral load is the second
    // value, marked F~, so the mirror reverses it.
    if (d.load != 0.0)
        w.line("1").record("0.0 " + deck_number(d.load) + " 0.0 0.0 0.0 0.0 0.0 0.0 0.0",
                           "F F~ Fin~ F Fin Fin~ L L~ L");
    else
        w.line("0");
    w.line("0").line("0").line("0").line("0");
    w.line("LOAD COMBINATIONS").line("0 0 0 0 0");
    w.line("SETS OF DISTRIBUTED LOAD").line("0").line("SETS OF SOIL MOVEMENT").line("0");
    const std::string set = d.own_curves ? "1" : (d.code == 5 ? "-1" : "0");
    w.line("PILE TABLE").line("1");
    const std::string ground = deck_number(d.ground);
    // The pile's row, its factors and its head position have different layouts in space and in the
    // plane, so each branch carries its own marks.
    if (d.space) {
        w.line("2 2 1 " + set + " 1 1 0 0 1 1");
        w.record("0.0 0.0 1.0 1.0 1.0 1.0 1.0", "Fin Fin - - - - -");
        w.record("0.0 0.0 0.0 0.0 90.0 0.0 " + ground, "L L~ L - - - L");
    } else {
        w.line("2 1 1 " + set + " 1 0 1");
        w.record("0.0 3.0 1.0 1.0 1.0", "Fin L - - -");
        w.record("0.0 0.0 0.0 " + ground, "L L~ -~ L");
    }
    const std::string inertia = d.rigid ? "7.319E7" : "731.9";
    w.line("PILE PROPERTIES").line("1").line("1 1");
    w.record(std::to_string(d.segments) + " 60.0 1", "- L -").record("0.0 60.0 1", "L L -");
    w.line("CROSS SECTIONS").line("1").line("1 1 1 0").line("'PIPE'");
    w.record("16.0 15.0 0.0 0.0 0.0 0.0 0.0 0.0", "mm mm mm mm mm mm mm mm");
    w.record("11.2E6 24.35 " + inertia + " " + inertia + " 0.0 1.639E10 4.326E6 2.63E5 29.0E6 0.0",
             "S mm2 mm4 mm4 - Fin2 Fin F S -");
    w.record("50.27 0 4.326E6 2.63E5 0", "mm - Fin F -").record("12 0 0.5 1 0 0", "- - mm - - -");
    w.line("NONE").line("SOIL LAYERS");
    // The same property record is written for both points of the layer, which makes its properties
    // uniform with depth. The value count is taken from the string, so a shorter record gets
    // matching marks.
    const auto layer = [&w](int n, int code, const char* top_bottom, const std::string& soil) {
        const int values = static_cast<int>(words(soil).size());
        w.line(std::to_string(n) + " " + std::to_string(code)).record(top_bottom, "L L");
        w.line("2 " + std::to_string(values));
        w.record(soil, soil_marks(code, values)).record(soil, soil_marks(code, values));
    };
    if (d.code == 11) {
        w.line("2");
        layer(1, 11, "0.0 10.0", d.soil);
        layer(2, 4, "10.0 80.0", "60.0 0.0 34.0 60.0");
    } else {
        w.line("1");
        layer(1, d.code, "0.0 80.0", d.soil);
    }
    if (user) {
        // At equal deflections the curve at 80 ft has three times the resistance of the one at 0
        // ft: 900 against 300 lb/in at 0.1 in.
        w.line("INPUT P-Y CURVES").line("1").line("1 2");
        w.record("0.0", "L").line("4");
        for (const char* pt : {"0.0 0.0", "300.0 0.1", "900.0 1.0", "1000.0 5.0"})
            w.record(pt, "Fpin in");
        w.record("80.0", "L").line("4");
        for (const char* pt : {"0.0 0.0", "900.0 0.1", "2700.0 1.0", "3000.0 5.0"})
            w.record(pt, "Fpin in");
    }
    w.line("REPRESENTATIVE PILES").line("1").line("1");
    if (d.space) w.line("REPRESENTATIVE PILES OF THE TORQUE CURVES").line("1").line("1");
    w.line("USER LOAD-SETTLEMENT CURVES").line("1").line("1 3");
    w.record("-1.0E6 -1.0", "F in").line("0.0 0.0").record("1.0E6 1.0", "F in");
    if (d.space) {
        w.line("USER TORQUE-ROTATION CURVES").line("1").line("1 3");
        w.record("-1.0E9 -1.0", "Fin -").line("0.0 0.0").record("1.0E9 1.0", "Fin -");
    }
    w.line("MOMENT-CURVATURE SETS").line("0").line("MOMENT-CURVATURE CURVES").line("1");
    w.line("1 0");
    if (d.space) w.line("1 0");
    w.line("KEY POINTS").line("1").line("1 0");
    if (d.space) w.line("1 0");
    // Two points describe the movement, the full value at 0 ft and zero at 20 ft. The in~ mark
    // makes it follow the mirror, as the load does.
    if (d.movement != 0.0) {
        w.line("SOIL MOVEMENT").line("2");
        w.record("0.0 " + deck_number(d.movement) + " 0.0", "L in~ in");
        w.record("20.0 0.0 0.0", "L in~ in");
    }
    return w.text();
}

std::vector<std::string> cap_movement(const std::string& results) {
    const std::string head = "DISPLACEMENT OF VARNOED PILE FOUNDATION AT ORIGIN";
    const auto at = results.find(head);
    if (at == std::string::npos) return {};
    std::istringstream in(results.substr(at));
    std::string line;
    // The heading itself is the first of the four lines read, so the values come from the third
    // line below it.
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
    }
    return words(line);
}

std::vector<std::vector<Printed>> cap_iterates(const std::string& trace) {
    std::vector<std::vector<Printed>> out;
    // The "DV " prefix is cut off before parsing, and each such line gives one inner list, in
    // trace order.
    for (const std::string& line : lines_of(trace))
        if (line.starts_with("DV ")) out.push_back(printed_numbers(line.substr(3)));
    return out;
}

} // namespace pc::test
