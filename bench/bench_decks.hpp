#pragma once
// Input decks of whole runs that the benchmarks write: a square group of vertical piles of one
// elastic cross section under a rigid cap in the space model, SI units (kN, m; the cross
// section in mm), fixed heads, straight pile-head axial and torque curves, one soil layer of
// 30 m, one load case of concentrated loads at the cap origin printing the pile heads.
#include <array>
#include <cmath>
#include <sstream>
#include <string>

namespace pc::bench {

// An elastic cross section as the deck gives it (mm, mm^2, mm^4, kPa, kN m^2, kN m, kN).
struct DeckSection {
    double diameter = 900.0;
    double shear_modulus = 12.5e6;
    double area = 636173.0;
    double inertia = 3.2206e10;
    double torsion = 8.0515e5;
    double moment_capacity = 1500.0;
    double shear_capacity = 900.0;
    double modulus = 30.0e6;
    double perimeter = 2827.4;
};

// The one soil layer: its criterion code and its ten values at the top and at the bottom
// (unit weight, cohesion or the subgrade's largest stress, friction angle, subgrade modulus,
// ..., e50, ...; the order of the soil-layer records).
struct DeckSoil {
    int code = 12;
    std::array<double, 10> top{9.0, 0.0, 0.0, 20000.0};
    std::array<double, 10> bottom{9.0, 0.0, 0.0, 60000.0};
};

struct GroupDeck {
    int npile = 1;
    int threads = 0;      // the load case's requested thread count, 0 the automatic count
    double spacing = 2.7; // between neighbouring piles, m
    int increments = 80;  // of the pile model
    double tol_cap = 1.0e-5;
    double tol_pile = 1.0e-5;
    double step = 1.0;            // the load factor of a load step
    double vertical = 2000.0;     // kN per pile
    double lateral_y = 80.0;      // kN per pile
    double lateral_z = 40.0;      // kN per pile
    const char* title = "LINEAR"; // the first word of the title
    DeckSection section;
    DeckSoil soil;
};

inline std::string group_deck(const GroupDeck& g) {
    std::ostringstream d;
    const std::string flags = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    const int n = g.npile;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const double half = 0.5 * g.spacing * (side - 1);
    const auto values = [&](const std::array<double, 10>& v) {
        for (std::size_t k = 0; k < v.size(); ++k)
            d << (k == 0 ? "" : " ") << v[k];
        d << "\n";
    };
    const DeckSection& s = g.section;
    d << g.title << " GROUP OF " << n << " BORED PILES, RIGID CAP\n"
      << "BENCHMARK DECK, SI UNITS\n"
      << "CONTROL PARAMETERS\n"
      << "2 3 0 0 0 1 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0\n"
      << "PILE CAP (TABLE B)\n"
      << 2.0 * half + 3.0 << " " << 2.0 * half + 3.0 << " 1.5 0.0 0.0 0\n"
      << "LOAD CASES\n"
      << "1 0 0 1 0\n"
      << "0 0 " << g.threads << " 1 100 100 100\n"
      << g.tol_cap << " " << g.tol_pile << " " << g.step << " 0.01\n"
      << "VERTICAL AND HORIZONTAL LOAD\n"
      << "0 0 0 0 0 0 0 0\n"
      << "1 1 1.0 0 0.0 0.0 0 0 0 0 0\n"
      << "0\n"
      << flags << "1\n"
      << g.vertical * n << " " << g.lateral_y * n << " 0.0 " << g.lateral_z * n
      << " 0.0 0.0 0.0 0.0 0.0\n"
      << "0\n0\n0\n0\n"
      << "LOAD COMBINATIONS\n"
      << "0 0 0 1 0\n"
      << "SETS OF DISTRIBUTED LOAD\n0\n"
      << "SETS OF SOIL MOVEMENT\n0\n"
      << "PILE TABLE (TABLE D)\n"
      << n << "\n";
    for (int p = 0; p < n; ++p) {
        d << "2 2 1 0 1 1 0 0 0 0\n"
          << "0.0 0.0 1.0 1.0 1.0 1.0 1.0\n"
          << "0.0 " << g.spacing * (p % side) - half << " " << g.spacing * (p / side) - half
          << " 0.0 90.0 0.0 0.0\n";
    }
    d << "PILE PROPERTIES (TABLE E)\n1\n1 1\n"
      << g.increments << " 20.0 2\n0.0 20.0 1\n"
      << "CROSS SECTIONS: " << s.diameter << " MM ELASTIC\n1\n1 1 0 0\nBORED-" << s.diameter << "\n"
      << s.diameter << " 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
      << s.shear_modulus << " " << s.area << " " << s.inertia << " " << s.inertia << " 0.0 "
      << s.torsion << " " << s.moment_capacity << " " << s.shear_capacity << " " << s.modulus
      << " 0.0\n"
      << s.perimeter << " 0 " << s.moment_capacity << " " << s.shear_capacity << " 0\n"
      << "0 0 0.0 0 0 0\nNONE\n"
      << "SOIL LAYERS (TABLE F)\n1\n1 " << g.soil.code << "\n0.0 30.0\n2 10\n";
    values(g.soil.top);
    values(g.soil.bottom);
    d << "REPRESENTATIVE PILES FOR GENERATED LOAD-SETTLEMENT CURVES\n0\n"
      << "REPRESENTATIVE PILES FOR GENERATED TORQUE-ROTATION CURVES\n0\n"
      << "USER LOAD-SETTLEMENT CURVES (TABLE H)\n1\n1 3\n-10000.0 -0.01\n0.0 0.0\n"
      << "10000.0 0.01\n"
      << "USER TORQUE-ROTATION CURVES (TABLE I)\n1\n1 3\n-1000.0 -0.01\n0.0 0.0\n"
      << "1000.0 0.01\n"
      << "MOMENT-CURVATURE SETS (TABLE J)\n0\n"
      << "MOMENT-CURVATURE CURVES OF THE NONLINEAR CROSS SECTIONS\n1\n1 0\n1 0\n"
      << "KEY POINTS OF THE MOMENT-CURVATURE CURVES\n1\n1 0\n1 0\n";
    return d.str();
}

} // namespace pc::bench
