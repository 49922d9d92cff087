#pragma once
// Rotations of the pile axes for the tests of the transformations: 3 x 3 matrices by rows, the
// turns about the x and z axes and their products, written out independently of the library.
#include <array>
#include <cmath>

namespace pc::test {

using Row3 = std::array<double, 3>;
using Mat3 = std::array<Row3, 3>; // by rows

inline Mat3 mul3(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}
// The turn by q about x, and about z.
inline Mat3 rot_x(double q) {
    return {{{1.0, 0.0, 0.0}, {0.0, std::cos(q), -std::sin(q)}, {0.0, std::sin(q), std::cos(q)}}};
}
inline Mat3 rot_z(double q) {
    return {{{std::cos(q), -std::sin(q), 0.0}, {std::sin(q), std::cos(q), 0.0}, {0.0, 0.0, 1.0}}};
}

} // namespace pc::test
