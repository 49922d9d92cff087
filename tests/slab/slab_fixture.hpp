#pragma once
// Slab test fixture: reset slab blocks, the slab report and the stress channel in memory, and a
// builder of structured meshes of 4, 8 or 9-node elements on a grid of corners that may be
// distorted (the sides stay straight, mid-side nodes at the middle of their side, the centre node
// at the mean of the corners).

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "slab/slab.hpp"

namespace pc::test {

using Point = std::pair<double, double>;
// Corner (i, j), i = 0..nx along x, j = 0..ny along y.
using CornerFn = std::function<Point(int, int)>;
// The six nodal values UX, UY, UZ, ROTX, ROTY, ROTZ of a displacement field at (x, y).
using Field = std::function<std::array<double, 6>(double, double)>;

struct Mesh {
    std::vector<char> boundary; // per node (0-based): on the outer boundary of the grid
};

class SlabFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the counts of the mesh (the other counts of SLABCTL as the test left them), the sizes,
    // the work arrays, the Gauss points and one material.
    Mesh build_mesh(int nnode,
                    int ngaus,
                    int nx,
                    int ny,
                    const CornerFn& corner,
                    double young = 3.0e6,
                    double poisson = 0.2,
                    double thick = 2.0);
    // One element of the given corners (counter-clockwise for a positive area).
    Mesh build_element(int nnode, int ngaus, const std::array<Point, 4>& corners);

    // SLABSTF over the work arrays; the status it leaves.
    int stiffness();
    int loads();

    // The field at every node into ASDIS.
    void set_displacement(const Field& f);
    // The element's total displacement, dofs in element order.
    std::vector<double> element_displacement(int e) const;
    // The channel-3 records written since the channel was opened, each as its reals.
    std::vector<std::vector<double>> stress_records() const;
    std::string report() const;
};

// Shoelace area of a quadrilateral.
double quad_area(const std::array<Point, 4>& c);

} // namespace pc::test
