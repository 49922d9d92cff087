#pragma once
// Copies of one deck: in English units, in SI (every value converted by its unit), with the
// English numbers read with generic labels (IUNITS 3), and turned over about the vertical plane
// X-Z (Y to -Y: the loads, the heads and the soil's movement along Y). A deck is written record
// by record from its English values, each value with the mark of its unit; the copies then
// differ only where the conversion or the mirror says. Also the deck of one pipe pile under a
// cap that it alone supports, which the tables of the soil codes share, and the readings of a
// run that compare the copies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc::test {

// Exact factors from the English units to SI.
inline constexpr double kKnPerLb = 0.0044482216152605;
inline constexpr double kMPerIn = 0.0254;
inline constexpr double kMPerFt = 0.3048;
inline constexpr double kKpaPerPsi = kKnPerLb / (kMPerIn * kMPerIn);
inline constexpr double kKpaPerPsf = kKnPerLb / (kMPerFt * kMPerFt);

// A copy of a deck: its unit system (IUNITS) and whether it is the mirror image.
struct Copy {
    const char* name;
    int units;
    bool mirrored;
};
inline constexpr Copy kEnglish{"english", 1, false};
inline constexpr Copy kSi{"si", 2, false};
inline constexpr Copy kGeneric{"generic", 3, false};
inline constexpr Copy kMirrored{"mirrored", 1, true};

// The factor that takes a value of a unit mark from English to SI (1 in the other systems):
//   -  no unit (counts, codes, flags, angles, factors, tolerances that are ratios)
//   L  ft, m                in  in, m                 mm  in, mm (dimensions of sections)
//   mm2, mm4  in^2, in^4 as mm^2, mm^4                F   lb, kN
//   Fin  lb-in, kN-m        Fin2  lb-in^2, kN-m^2     Fpin  lb/in, kN/m
//   S  psi, kPa             psf  psf, kPa              pcf  pcf, kN/m^3   pci  pci, kN/m^3
// A mark followed by ~ is a value along Y (or a moment or angle that turns with it): the mirror
// changes its sign.
double si_factor(std::string_view mark, int units);

// The marks of the first n values of a soil layer's property record of the code: unit weight,
// strength (psf; in stress for the rock of codes 6 and 9), friction angle, k, the rock's modulus,
// e50, RQD or J, side friction and tip resistance, unused.
std::string soil_marks(int code, int n = 10);

// A deck written one record at a time for one copy.
class DeckWriter {
  public:
    explicit DeckWriter(const Copy& copy) : copy_(copy) {}
    // A line as it stands (a header, a name, a record of integers).
    DeckWriter& line(std::string_view text);
    // A record of English values, blank-separated, each with its mark (as many marks as values).
    DeckWriter& record(std::string_view values, std::string_view marks);
    const std::string& text() const { return text_; }

  private:
    Copy copy_;
    std::string text_;
};

// A number written with enough digits that a converted value is the English one converted.
std::string deck_number(double v);

// A printed value and one unit of its last printed digit.
struct Printed {
    double value = 0.0;
    double unit = 0.0;
};
// The printed numbers of a text, in order; the words that are no numbers are left out.
std::vector<Printed> printed_numbers(const std::string& text);
// The words of a text.
std::vector<std::string> words(const std::string& text);
// A printed word without its leading minus sign.
std::string magnitude(const std::string& word);

// A copy's value against the English one: equal once converted (factor, English to the copy's
// units; -1 for the mirror), within half a unit of the last printed digit of each and 1e-6 of the
// value (or of the scale of its quantity, when larger) for the round-off of the conversion and of
// an iteration that closes at another iterate.
void expect_converted(const Printed& english,
                      const Printed& copy,
                      double factor,
                      const char* what,
                      double scale = 0.0);
// The same for a list of values of one quantity, whose scale is the largest English value.
void expect_all_converted(const std::vector<Printed>& english,
                          const std::vector<Printed>& copy,
                          double factor,
                          const char* what);
// The text of the mirror's report equals the report's number by number but for the sign: every
// word alike once the leading minus signs are taken off.
void expect_mirrored(const std::string& report, const std::string& mirror, const char* what);
// A report without its extremes over the piles (the rows of the smallest and largest values and
// the piles that hold them, and the tables of the smallest and largest values along the piles and
// their places): under the mirror the smallest of a quantity that changes sign is the largest
// turned over, and of two piles alike either may be named.
std::string without_extremes(const std::string& report);

// One vertical pipe pile of 16 in, 60 ft, fixed to a cap that it alone supports, its head at the
// origin, a lateral load along Y at the origin, the soil moving along Y from the head (at X 0)
// down to 20 ft, on a user load-settlement curve (and in space a user torque-rotation curve).
// Its layer of the soil code reaches from X 0 to 80 ft; a layer of liquefied sand (code 11)
// lies over sand from 10 ft on, which gives the pile its stiffness at rest. Code 5 and a pile on
// its own p-y curves take two curves of one shape, at 0 and 80 ft.
struct SinglePile {
    Copy copy = kEnglish;
    bool space = false;
    int code = 4;                            // the layer's soil code
    std::string soil = "60.0 0.0 34.0 60.0"; // its property record, in English units
    bool own_curves = false;                 // the pile takes all its p-y curves from set 1
    double ground = 0.0;                     // ft from the head down to the ground
    int segments = 40;                       // of the pile's 60 ft
    double movement = 0.5;          // in, at the head, falling to 0 at 20 ft (0: no movement)
    double load = 20000.0;          // lb along Y at the origin (0: none)
    const char* steps = "1.0 0.01"; // the load-increment factor and its smallest
    int cap_iterations = 100;
    double pile_tolerance = 1.0e-5; // in
    bool rigid = false;             // the section's I times 1e5
};
std::string single_pile_deck(const SinglePile& d);

// The values of the cap's movement at the origin as printed by the results report (plane UX,
// UY, RZ; space UX, UY, UZ); empty when the report holds none.
std::vector<std::string> cap_movement(const std::string& results);
// The cap's displacement after each iteration of the iteration trace (its DV lines: ten digits in
// the plane, five in space).
std::vector<std::vector<Printed>> cap_iterates(const std::string& trace);

} // namespace pc::test
