/*
 * Gives each test a cleared slab state and drives the slab routines on small generated meshes. The
 * state is global: build_mesh fills SLABCTL and the SLABWK arrays, stiffness and loads run on
 * those arrays, and the remaining helpers write displacements or read results back from arrays and
 * in-memory channels. A mesh therefore has to be built before any helper that touches the arrays.
 */
#include "tests/slab/slab_fixture.hpp"

#include <cstdint>
#include <cstring>

#include "common/channels.hpp"

namespace pc::test {

void SlabFixture::SetUp() {
    // Clearing comes before the opens, since closing all channels afterwards would undo them.
    close_all_channels();
    forget_memory_channels();
    reset_slab_blocks();
    open_memory(kChSlabReport);
    open_memory(kChSlabStress);
    open_memory(10);
    open_memory(16);
}

void SlabFixture::TearDown() {
    close_all_channels();
    forget_memory_channels();
    reset_slab_blocks();
}

Mesh SlabFixture::build_mesh(int nnode,
                             int ngaus,
                             int nx,
                             int ny,
                             const CornerFn& corner,
                             double young,
                             double poisson,
                             double thick) {
    auto& C = SLABCTL;
    // The 8 and 9-node types need points halfway between corners, so their grid is twice as fine.
    // For 8 nodes with nx = 2, ny = 1 it has 5 x 3 = 15 points, less 2 centres, so 13 nodes.
    const bool quad = nnode > 4;
    const int step = quad ? 2 : 1;
    const int fx = step * nx + 1; // fine-grid points along x
    const int fy = step * ny + 1;
    // Which fine-grid points carry a node: all but the element centres of the 8-node type.
    auto used = [&](int i, int j) { return !(nnode == 8 && i % 2 == 1 && j % 2 == 1); };
    // Node number of each fine-grid point, counted from 1 with x running fastest; 0 marks a point
    // without a node.
    std::vector<int> number(static_cast<std::size_t>(fx * fy), 0);
    int npoin = 0;
    for (int j = 0; j < fy; ++j)
        for (int i = 0; i < fx; ++i)
            if (used(i, j)) number[static_cast<std::size_t>(i + j * fx)] = ++npoin;
    // The sizing and allocation calls take no arguments, so the counts must be in SLABCTL first;
    // the work arrays are filled only after allocation.
    C.NPOIN = npoin;
    C.NELEM = nx * ny;
    C.NNODE = nnode;
    C.NGAUS = ngaus;
    C.NMATS = 1;
    set_slab_sizes();
    allocate_slab_arrays();
    GAUSPT();
    auto& W = SLABWK;
    W.PRMAT(1, 1) = young;
    W.PRMAT(2, 1) = poisson;
    W.PRMAT(3, 1) = thick;

    Mesh mesh;
    mesh.boundary.assign(static_cast<std::size_t>(npoin), 0);
    // Coordinates of a fine-grid point: corners as given, the others the mean of the corners
    // around them.
    auto coord = [&](int i, int j) {
        // On a corner all four picks coincide, on a side they pair up, and at a centre they are
        // the four corners. With step 2, point (3, 2) averages corners (1, 1) and (2, 1). Rounding
        // up only for odd indices also keeps the last point from asking for a corner beyond the
        // grid.
        const int i0 = i / step;
        const int j0 = j / step;
        const int i1 = (i % step) ? i0 + 1 : i0;
        const int j1 = (j % step) ? j0 + 1 : j0;
        const Point a = corner(i0, j0), b = corner(i1, j0), c = corner(i1, j1), d = corner(i0, j1);
        return Point{(a.first + b.first + c.first + d.first) / 4.0,
                     (a.second + b.second + c.second + d.second) / 4.0};
    };
    for (int j = 0; j < fy; ++j)
        for (int i = 0; i < fx; ++i) {
            const int n = number[static_cast<std::size_t>(i + j * fx)];
            if (n == 0) continue;
            const Point p = coord(i, j);
            W.XYNOD(1, n) = p.first;
            W.XYNOD(2, n) = p.second;
            // The offset keeps a node's label distinct from its internal number: node 1 is
            // labelled 101. Elements get 1000 in the same way.
            W.LABELN(n) = 100 + n;
            mesh.boundary[static_cast<std::size_t>(n - 1)] =
                (i == 0 || j == 0 || i == fx - 1 || j == fy - 1) ? 1 : 0;
        }
    // Local nodes: corners counter-clockwise from the lower left, mid-sides of the lower, right,
    // upper and left sides, the centre.
    constexpr int kDi[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1};
    // Offsets are in half elements.
    constexpr int kDj[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    int e = 0;
    for (int ey = 0; ey < ny; ++ey)
        for (int ex = 0; ex < nx; ++ex) {
            ++e;
            for (int k = 1; k <= nnode; ++k) {
                // Multiplying before halving gives offsets 0, 1, 2 for step 2 and 0, 1 for the
                // corners at step 1. Local node 6 of element ex = 1, ey = 0 in a quadratic mesh
                // lands on point (4, 1).
                const int i = step * ex + kDi[k - 1] * step / 2;
                const int j = step * ey + kDj[k - 1] * step / 2;
                W.NODEL(k, e) = number[static_cast<std::size_t>(i + j * fx)];
            }
            W.MATEL(e) = 1;
            W.LABELE(e) = 1000 + e;
        }
    return mesh;
}

Mesh SlabFixture::build_element(int nnode, int ngaus, const std::array<Point, 4>& corners) {
    return build_mesh(nnode, ngaus, 1, 1, [corners](int i, int j) {
        // Converts grid indices to the counter-clockwise corner order: (1, 0) is corner 1, (1, 1)
        // corner 2 and (0, 1) corner 3.
        constexpr int kCorner[2][2] = {{0, 3}, {1, 2}}; // [i][j]
        return corners[static_cast<std::size_t>(kCorner[i][j])];
    });
}

int SlabFixture::stiffness() {
    auto& W = SLABWK;
    int status = 0;
    SLABSTF(W.XYNOD, W.PRMAT, W.ASDIS, W.TSDIS, W.ELRHS, W.VALNST, W.VALDST, W.VALCST, W.XYCTS,
            W.ELSTIF, W.VALEST, W.XYCST, W.LOCNST, W.LOCDST, W.LOCCST, W.LOCCTS, W.LOCEST, W.NODEL,
            W.MATEL, status);
    return status;
}

int SlabFixture::loads() {
    auto& W = SLABWK;
    int status = 0;
    SLABLOD(W.XYNOD, W.ELRHS, W.VALNLD, W.VALDLD, W.VALCLD, W.VALELD, W.XYCLD, W.LOCNLD, W.LOCDLD,
            W.LOCCLD, W.LOCELD, W.NODEL, status);
    return status;
}

void SlabFixture::set_displacement(const Field& f) {
    auto& W = SLABWK;
    // Only ASDIS is written; whatever TSDIS holds still counts in element_displacement.
    for (int n = 1; n <= SLABCTL.NPOIN; ++n) {
        const auto v = f(W.XYNOD(1, n), W.XYNOD(2, n));
        for (int d = 1; d <= 6; ++d)
            W.ASDIS(d, n) = v[static_cast<std::size_t>(d - 1)];
    }
}

std::vector<double> SlabFixture::element_displacement(int e) const {
    const auto& W = SLABWK;
    std::vector<double> u;
    // Node by node, six dofs each, the same order as the element rows in assemble_dense.
    for (int k = 1; k <= SLABCTL.NNODE; ++k)
        for (int d = 1; d <= 6; ++d)
            u.push_back(W.ASDIS(d, W.NODEL(k, e)) + W.TSDIS(d, W.NODEL(k, e)));
    return u;
}

std::vector<std::vector<double>> SlabFixture::stress_records() const {
    const std::string bytes = memory_contents(kChSlabStress);
    std::vector<std::vector<double>> records;
    std::size_t at = 0;
    // Each record is a 4-byte length, the payload and the length again, low byte first. Two reals
    // take 4 + 16 + 4 = 24 bytes, which is the advance of 8 + len.
    while (at + 4 <= bytes.size()) {
        std::uint32_t len = 0;
        // The cast to unsigned char stops bytes of 0x80 and above from being sign-extended into
        // the higher bits.
        for (int k = 0; k < 4; ++k)
            len |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        std::vector<double> rec(len / 8);
        std::memcpy(rec.data(), bytes.data() + at + 4, rec.size() * 8);
        std::uint32_t tail = 0;
        for (int k = 0; k < 4; ++k)
            tail |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 4 + len + k]))
                    << (8 * k);
        EXPECT_EQ(tail, len) << "record framing";
        records.push_back(std::move(rec));
        at += 8 + len;
    }
    // The loop ends when fewer than 4 bytes remain, so a short leftover shows up here.
    EXPECT_EQ(at, bytes.size()) << "trailing bytes on the stress channel";
    return records;
}

std::string SlabFixture::report() const { return memory_contents(kChSlabReport); }

double quad_area(const std::array<Point, 4>& c) {
    double a = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& p = c[k];
        // The modulo closes the outline from the last corner to the first. The unit square taken
        // counter-clockwise sums to 2 and gives 1; clockwise it gives -1.
        const auto& q = c[(k + 1) % 4];
        a += p.first * q.second - q.first * p.second;
    }
    return a / 2.0;
}

} // namespace pc::test
