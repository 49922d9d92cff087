#pragma once
// The slab finite elements of a flexible pile cap: isoparametric flat-shell quadrilaterals of 4,
// 8 or 9 nodes in the x-y plane (a plane-stress membrane, a plate with transverse shear and a
// stiffness of its own for the in-plane rotation), their springs and loads, and the vector
// routines of the load stepping.
//
// Degrees of freedom of a node, in order: UX, UY, UZ, ROTX, ROTY, ROTZ. ROTX and ROTY are the
// slopes of the plate normal: ROTX = dUZ/dx and ROTY = dUZ/dy when the transverse shear strain
// vanishes. Degree of freedom d of local node k of an element is entry 6(k - 1) + d of its
// vectors and matrices. Stress resultants: SXX, SYY, SXY (membrane stresses, without the
// thickness), MOM_X, MOM_Y, MOM_XY, SH_XZ, SH_YZ (per unit length).
//
// The slab program runs on one thread: its blocks hold one element and one point at a time.

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/farray.hpp"
#include "common/run_files.hpp"

namespace pc {

// ---- Arrays sized at run time from the deck's counts: 1-based, the first index running
// fastest, an extent of 0 for a count of 0. Sized once per slab analysis, never resized during
// the stepping; allocate() sets every entry to 0.
template <class T> class VArray1 {
  public:
    void allocate(int n) {
        n_ = std::max(n, 0);
        v_.assign(static_cast<std::size_t>(n_), T{});
    }
    int size() const { return n_; }
    T& operator()(int i) {
        PC_ASSERT(1 <= i && i <= n_);
        return v_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(int i) const {
        PC_ASSERT(1 <= i && i <= n_);
        return v_[static_cast<std::size_t>(i - 1)];
    }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    void fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }

  private:
    std::vector<T> v_;
    int n_ = 0;
};

template <class T> class VArray2 {
  public:
    void allocate(int n1, int n2) {
        n1_ = std::max(n1, 0);
        n2_ = std::max(n2, 0);
        v_.assign(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2_), T{});
    }
    int size1() const { return n1_; }
    int size2() const { return n2_; }
    // All entries, as one vector (a nodal vector NDOFN x NPOIN read flat).
    int size() const { return n1_ * n2_; }
    T& operator()(int i, int j) {
        PC_ASSERT(1 <= i && i <= n1_ && 1 <= j && j <= n2_);
        return v_[index(i, j)];
    }
    const T& operator()(int i, int j) const {
        PC_ASSERT(1 <= i && i <= n1_ && 1 <= j && j <= n2_);
        return v_[index(i, j)];
    }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    void fill(const T& x) { std::fill(v_.begin(), v_.end(), x); }

  private:
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n1_);
    }
    std::vector<T> v_;
    int n1_ = 0;
    int n2_ = 0;
};

template <class T> class VArray3 {
  public:
    void allocate(int n1, int n2, int n3) {
        n1_ = std::max(n1, 0);
        n2_ = std::max(n2, 0);
        n3_ = std::max(n3, 0);
        v_.assign(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2_) *
                      static_cast<std::size_t>(n3_),
                  T{});
    }
    int size1() const { return n1_; }
    int size2() const { return n2_; }
    int size3() const { return n3_; }
    T& operator()(int i, int j, int k) {
        PC_ASSERT(1 <= i && i <= n1_ && 1 <= j && j <= n2_ && 1 <= k && k <= n3_);
        return v_[index(i, j, k)];
    }
    const T& operator()(int i, int j, int k) const {
        PC_ASSERT(1 <= i && i <= n1_ && 1 <= j && j <= n2_ && 1 <= k && k <= n3_);
        return v_[index(i, j, k)];
    }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }

  private:
    std::size_t index(int i, int j, int k) const {
        const auto n1 = static_cast<std::size_t>(n1_);
        const auto n2 = static_cast<std::size_t>(n2_);
        return static_cast<std::size_t>(i - 1) +
               n1 * (static_cast<std::size_t>(j - 1) + n2 * static_cast<std::size_t>(k - 1));
    }
    std::vector<T> v_;
    int n1_ = 0;
    int n2_ = 0;
    int n3_ = 0;
};

using RArr1 = VArray1<double>;
using RArr2 = VArray2<double>;
using RArr3 = VArray3<double>;
using IArr1 = VArray1<int>;
using IArr2 = VArray2<int>;

// ---- Channels of the slab program: 2 to 9, none of them a channel of the run (10 and up).
inline constexpr int kChSlabStress = 3; // element stress-matrix records (record form)
inline constexpr int kChSlabReport = 6; // slab report
inline constexpr int kChSlabEqns = 2;   // eliminated equations of the frontal solver (record form)
inline constexpr int kChSlabRhs = 4;    // right-hand sides of further load cases (rewound only)
inline constexpr int kChSlabList = 4;   // the list file, read and closed before "fort4" opens
inline constexpr int kChSlabDeck = 5;   // slab input deck
inline constexpr int kChSlabStep = 7;   // step-data file
inline constexpr int kChSlabLog = 8;    // iteration log
// Trace of the iterations and the coupled points: written only while the caller holds channel 9
// open on a file of its own; the slab program never opens or closes it.
inline constexpr int kChSlabTrace = 9;
// The slab program's console lines (step headers, short iteration lines, the minimum-increment
// error, the control-check headings): inside the library they go to the runtime log.
inline constexpr int kChStdErr = kChLog;

// ---- Fixed sizes of the element routines: the largest element (9 nodes) and rule (3 x 3).
inline constexpr int kSlabMaxNodes = 9;
inline constexpr int kSlabMaxGauss = 9;
inline constexpr int kSlabMaxEvab = 54;  // 6 x 9
inline constexpr int kSlabMaxEvabM = 18; // 2 x 9
inline constexpr int kSlabMaxEvabP = 27; // 3 x 9
// Values of one channel-3 record: the plate and membrane stress matrices of every Gauss point
// and the Gauss points' coordinates, whatever the element type.
inline constexpr int kSlabStressRecord = 5 * 27 * 9 + 3 * 18 * 9 + 2 * 9; // 1719

// Control block of the slab program: the counts of the deck's control records, the sizes
// derived from them and the state of the load stepping.
struct SlabCtlBlk {
    int NPOIN = 0;       // nodes
    int NELEM = 0;       // elements
    int NNODE = 0;       // nodes per element: 4, 8 or 9
    int NDOFN = 0;       // degrees of freedom per node (6)
    int NDIME = 0;       // coordinates per node (2)
    int NSTRE = 0;       // stress resultants per point (8)
    int NTYPE = 0;       // problem type code (0)
    int NGAUS = 0;       // Gauss points per direction: 1, 2 or 3
    int NPROP = 0;       // properties per material (3): Young modulus, Poisson ratio, thickness
    int NMATS = 0;       // materials
    int NVFIX = 0;       // restrained nodes
    int NEVAB = 0;       // degrees of freedom per element, 6 x NNODE
    int NCASE = 0;       // load cases (1)
    int NSTRM = 0;       // membrane strains (3)
    int NSTRP = 0;       // plate strains (5): three curvatures, two transverse shears
    int NEVABM = 0;      // membrane degrees of freedom per element, 2 x NNODE
    int NEVABP = 0;      // plate degrees of freedom per element, 3 x NNODE
    int NDOFM = 0;       // membrane degrees of freedom per node (2)
    int NDOFP = 0;       // plate degrees of freedom per node (3)
    int NDOFR = 0;       // in-plane rotation per node (1)
    int NNLOD = 0;       // nodal load records
    int NNSTI = 0;       // nodal stiffness records
    int NDLOD = 0;       // distributed load records
    int NDSTI = 0;       // distributed stiffness records
    int NCLOD = 0;       // concentrated loads at points
    int NCSTI = 0;       // concentrated stiffnesses at points
    int NCTSTI = 0;      // coupled pile points; point k is the head of pile k
    int MFRON = 0;       // largest front width of the frontal solver
    int KCOUPL = 0;      // > 0: the coupled pile heads act on the slab
    int NELOD = 0;       // edge load records
    int NESTI = 0;       // edge stiffness records
    double DT = 0.0;     // first pseudo-time step
    double TINI = 0.0;   // initial pseudo-time
    double TEND = 0.0;   // final pseudo-time
    double DTMIN = 0.0;  // smallest step allowed
    int MAXITER = 0;     // iterations of a step before it is halved
    int ISTEP = 0;       // current step
    double TCUR = 0.0;   // current pseudo-time
    double DTSTEP = 0.0; // current step length
    double TOL = 0.0;    // convergence tolerance in use
    int ITER = 0;        // iteration count within the step (point location's own counter too)
    long long TSTOP = 0; // steady-clock time of the last read of the stop request (ns; 0: none)
    int NSOLVE = 0;      // solutions of the slab equations in this analysis
    double ERR1 = 0.0;   // the last iteration's errors of the translations and rotations
    double ERR2 = 0.0;
};

// Gauss-Legendre abscissae and weights of the NGAUS-point rule (set by GAUSPT).
struct SlabGaussBlk {
    FArray1<double, 3> GPOS{};
    FArray1<double, 3> GWGT{};
};

// Work area of the element routines: one element and one point at a time.
struct SlabElemBlk {
    FArray2<double, 3, kSlabMaxNodes> XYELM{};             // column k: x, y of local node k
    FArray1<double, kSlabMaxNodes> SHPFN{};                // N1..N9 at the current point
    FArray2<double, 2, kSlabMaxNodes> SHPDL{};             // dNk/ds, dNk/dt
    FArray2<double, 2, kSlabMaxNodes> SHPDX{};             // dNk/dx, dNk/dy
    FArray2<double, 2, kSlabMaxGauss> XYGAU{};             // column g: x, y of Gauss point g
    FArray2<double, kSlabMaxEvab, kSlabMaxEvab> ESTIF{};   // element matrix being formed
    FArray2<double, kSlabMaxEvabM, kSlabMaxEvabM> EMEMB{}; // membrane matrix, BMEMB columns
    FArray2<double, kSlabMaxEvabP, kSlabMaxEvabP> EPLAT{}; // plate matrix, BPLAT columns
    FArray1<double, kSlabMaxEvab> ELDIS{};     // total displacement of the element's dofs
    FArray1<double, kSlabStressRecord> REC3{}; // the channel-3 record being written
};

// Material and strain matrices of the flat shell at one Gauss point, and the stress matrices of
// every Gauss point of the current element. Columns: 2k - 1, 2k UX, UY of local node k
// (membrane); 3k - 2, 3k - 1, 3k UZ, ROTX, ROTY of node k (plate). Rows: e_x, e_y, g_xy and
// SXX, SYY, SXY (membrane); k_x, k_y, k_xy, g_xz, g_yz and MOM_X, MOM_Y, MOM_XY, SH_XZ, SH_YZ.
struct SlabMatBlk {
    FArray2<double, 3, 3> DMEMB{}; // membrane elasticity per unit thickness
    FArray2<double, 5, 5> DPLAT{}; // bending (1-3) and transverse shear (4-5) rigidities
    FArray2<double, 3, kSlabMaxEvabM> BMEMB{};
    FArray2<double, 5, kSlabMaxEvabP> BPLAT{};
    FArray2<double, 3, kSlabMaxEvabM> SMEMB{};                 // DMEMB x BMEMB
    FArray2<double, 5, kSlabMaxEvabP> SPLAT{};                 // DPLAT x BPLAT
    FArray3<double, 5, kSlabMaxEvabP, kSlabMaxGauss> SPLATG{}; // SPLAT at Gauss point g
    FArray3<double, 3, kSlabMaxEvabM, kSlabMaxGauss> SMEMBG{}; // SMEMB at Gauss point g
};

// The eliminated equations of the frontal solver held in memory, in elimination order. Equation
// r keeps the terms of front slots 1..len, len the front's length when it was eliminated (the
// slots above it hold 0 and are not kept), then its right-hand side. The storage blocks stay
// from one solution to the next, so that a slab analysis allocates them once.
struct SlabEquations {
    // Storage of values, left uninitialised (every value read was written first).
    struct Block {
        struct Free {
            void operator()(double* p) const;
        };
        std::unique_ptr<double[], Free> v;
        double* data() const { return v.get(); }
    };
    struct Record {
        std::size_t block = 0; // storage block of the terms, and the offset of the first there
        std::size_t at = 0;
        int len = 0;
        int slot = 0; // the pivot's front slot
        int var = 0;  // the eliminated variable
    };
    std::vector<Block> blocks;
    std::size_t block_values = 0; // values of each block
    std::vector<Record> kept;
    // The file that channel 2 opens on when an equation first lies beyond the memory budget;
    // empty: channel 2 is used as its caller holds it.
    std::string scratch;
};

// Where the records of the slab deck stand: the deck line of the first value of each record
// (0: no record gave it), for the diagnoses that name a record. Filled as the deck is read; the
// per-item lists are sized by allocate_slab_arrays() and indexed from 1.
struct SlabDeckLines {
    std::string file;           // the deck's file name
    int control1 = 0;           // the first control record
    int control2 = 0;           // the second control record
    std::vector<int> element;   // [e]: the record of element e
    std::vector<int> node;      // [n]: the record of node n
    std::vector<int> restraint; // [r]: restraint record r
    std::vector<int> material;  // [m]: the record of material m
    std::vector<int> point[3];  // [kind][k]: point record k of each point block (SlabPoints)
    // [r - 1][v - 1]: the line of value v of control record r.
    std::vector<int> control_values[2];
    // [e]: the line of each value of the record of element e, for a record that runs over
    // several lines (the values of the others stand on the line of their record).
    std::unordered_map<int, std::vector<int>> element_values;
};

// A fault of the slab deck: the deck line of the value it names, or of its record (0: not one
// record), the block of the deck, the item and what is wrong with it, in the words of the input
// reader's warnings.
struct SlabFault {
    int line = 0;
    std::string section;
    std::string item;
    std::string problem;
    int record_line = 0; // the line where the record began, when it is an earlier one
};
// The faults of the deck named in one slab analysis: how many, and the first of them, which the
// runtime log receives (once).
struct SlabFaults {
    int count = 0;
    SlabFault first;
    bool logged = false;
};

// Work arrays of one slab analysis, sized from SLABCTL by allocate_slab_arrays().
struct SlabArrays {
    RArr2 XYNOD;  // NDIME x NPOIN: x, y of each node
    RArr2 PRMAT;  // NPROP x NMATS: Young modulus, Poisson ratio, thickness
    RArr2 VALFIX; // NDOFN x NVFIX: prescribed values
    RArr2 VALNLD; // NDOFN x NNLOD: nodal loads
    RArr2 VALNST; // NDOFN x NNSTI: nodal stiffnesses
    RArr2 VALDLD; // NDOFN x NDLOD: distributed loads, per unit area
    RArr2 VALDST; // NDOFN x NDSTI: distributed stiffnesses, per unit area
    RArr2 VALCLD; // NDOFN x NCLOD: concentrated loads
    RArr2 VALCST; // NDOFN x NCSTI: concentrated stiffnesses
    RArr2 VALELD; // 3 x NELOD: edge load intensities at the start, end and mid-side node
    RArr2 VALEST; // 3 x NESTI: edge stiffness intensities, likewise
    RArr2 XYCLD;  // NDIME x NCLOD: X, Y as read; after point location (s, t) in the element
    RArr2 XYCST;  // NDIME x NCSTI: the same for the concentrated stiffnesses
    RArr2 XYCTS;  // NDIME x NCTSTI: the same for the coupled pile points
    RArr2 ASDIS;  // NDOFN x NPOIN: accumulated displacements of the converged steps
    RArr2 TSDIS;  // NDOFN x NPOIN: displacement increment of the current step
    RArr2 DSDIS;  // NDOFN x NPOIN: correction of the current iteration
    RArr2 ELRHS;  // NEVAB x NELEM: element right-hand sides
    RArr2 REACT;  // NDOFN x NPOIN: assembled right-hand side, then the reactions
    RArr3 ELSTIF; // NEVAB x NEVAB x NELEM: element matrices
    RArr2 SUMNOD; // NSTRE x NPOIN: nodal sums, then averages, of the stress resultants
    RArr1 WGTNOD; // NPOIN: weights of those sums
    IArr1 NODFIX; // NVFIX: node of each restraint record
    IArr2 KODFIX; // NDOFN x NVFIX: restraint codes
    IArr1 LOCNLD; // NNLOD: node of each nodal load
    IArr1 LOCNST; // NNSTI: node of each nodal stiffness
    IArr1 LOCDLD; // NDLOD: element of each distributed load
    IArr1 LOCDST; // NDSTI: element of each distributed stiffness
    IArr1 LOCCLD; // NCLOD: element containing each concentrated load (0: none)
    IArr1 LOCCST; // NCSTI: element containing each concentrated stiffness (0: none)
    IArr1 LOCCTS; // NCTSTI: element containing each coupled pile point (0: none)
    IArr2 LOCELD; // 3 x NELOD: element, side (1-4), degree of freedom of each edge load
    IArr2 LOCEST; // 3 x NESTI: the same for each edge stiffness
    IArr2 NODEL;  // NNODE x NELEM: node numbers of each element in local node order
    IArr1 MATEL;  // NELEM: material of each element
    IArr1 LABELN; // NPOIN: label of each node
    IArr1 LABELE; // NELEM: label of each element

    // The frontal solver's eliminated equations held in memory.
    SlabEquations EQNS;
    // The deck lines of the records, and the faults found in them.
    SlabDeckLines LINES;
    SlabFaults FAULTS;
};

extern SlabCtlBlk& SLABCTL;
extern SlabGaussBlk& SLABGP;
extern SlabElemBlk& SLABEL;
extern SlabMatBlk& SLABMT;
extern SlabArrays& SLABWK;

// Rebuilds every block of the slab program in place (the work arrays freed): each run and each
// test starts from it.
void reset_slab_blocks();

// The fixed sizes and those derived from NNODE (NDOFN, NDIME, NSTRE, NTYPE, NPROP, NCASE, NEVAB,
// NSTRM, NSTRP, NEVABM, NEVABP, NDOFM, NDOFP, NDOFR), set right after the control records.
void set_slab_sizes();
// Sizes every work array of SLABWK from the counts of SLABCTL, every entry 0.
void allocate_slab_arrays();
// Frees every work array of SLABWK (the other blocks stay as they are).
void free_slab_arrays();

// ---- Gauss points (NGAUS 1, 2 or 3): the abscissae and weights are single-precision values
// carried in double precision.
void GAUSPT();
// The lines of a failed slab analysis's warning followed by what its element and rule leave
// without stiffness: the 9-node element on 2 x 2 points deforms in seven modes without strain
// energy (three in its plane, four in bending), at least five of which survive in every mesh of
// it (all seven in a mesh of rectangles); nothing is added for any other element or rule.
std::vector<std::string> with_slab_rule_modes(std::vector<std::string> lines);

// ---- Shape functions and Jacobian
// SHPFN(1..N) and SHPDL(1..2, 1..N) of the N-node element (4, 8 or 9) at local (S, T).
void SHAPEQ(double S, double T, int N);
// Gauss point g on side m (1 to 4) of the current element (XYELM), the side running from corner
// m to the next corner: its start, end and middle nodes, their shape values (the middle's 0 for
// a 4-node element), and the Gauss weight and the side's length per unit of the local
// coordinate there. SHPFN and SHPDL are left at the point.
struct SideGaussPoint {
    int ns = 0, ne = 0, nm = 0;
    double ws = 0.0, we = 0.0, wm = 0.0;
    double weight = 0.0, length = 0.0;
};
SideGaussPoint side_gauss_point(int m, int g);
// At the point last evaluated by SHAPEQ, from XYELM: XYGAU(1..2, KGAUS), DETJ and SHPDX. A
// determinant that is not positive (an element of zero or negative area, or corners running
// clockwise) writes the diagnosis naming element IELEM to the slab report, names the element and
// the point there and on the runtime log, and sets status to kStatusSlabFailed; SHPDX is then not
// formed.
void JACOB2(int IELEM, double& DETJ, int KGAUS, int& status);
// The determinant of the Jacobian at the point last evaluated by SHAPEQ, from XYELM, with the
// point's global coordinates in XYGAU(1..2, KGAUS): the test of JACOB2 without its diagnosis.
double slab_jacobian(int KGAUS);
// What is wrong with an element whose determinant is not positive at Gauss point KGAUS (XYGAU
// holds the point), in the words of the diagnoses.
std::string slab_area_problem(int KGAUS);
// What is wrong with the map of element e, whose nodes XYELM holds, in the words of the
// diagnoses; empty when nothing is. The determinant of its Jacobian must be positive at each
// Gauss point (JACOB2's test, and its diagnosis), then nowhere below 0 beyond round-off: at its
// nodes, and between them where its sides cross or its map folds. SHPFN, SHPDL and XYGAU are
// left as the test leaves them.
std::string slab_map_problem(int e);

// ---- Material and strain matrices of the flat shell at one point
void DMATM(int MAT, const RArr2& PRMAT);
void DMATP(int MAT, const RArr2& PRMAT);
void BMATM();
void BMATP();
void DBM();
void DBP();

// ---- Element stiffness, internal forces and springs, for every element in order: ELSTIF(., ., e)
// is overwritten, ELRHS(., e) loses the internal and spring forces at the total displacement
// ASDIS + TSDIS, and the element's stress-matrix record goes to channel 3. LOCNST is marked
// during the call and restored before it returns. Sets status kStatusSlabFailed on an element
// of zero or negative area (the elements after it are not formed), and to the status of a coupled
// pile head whose evaluation fails.
void SLABSTF(const RArr2& XYNOD,
             const RArr2& PRMAT,
             const RArr2& ASDIS,
             const RArr2& TSDIS,
             RArr2& ELRHS,
             const RArr2& VALNST,
             const RArr2& VALDST,
             const RArr2& VALCST,
             const RArr2& XYCTS,
             RArr3& ELSTIF,
             const RArr2& VALEST,
             const RArr2& XYCST,
             IArr1& LOCNST,
             const IArr1& LOCDST,
             const IArr1& LOCCST,
             const IArr1& LOCCTS,
             const IArr2& LOCEST,
             const IArr2& NODEL,
             const IArr1& MATEL,
             int& status);

// ---- Slab axes and the pile-head axes of the run. Slab (x, y, z) = run (Z, Y, -X): the run's X
// points down, the slab's z up. ROTX and ROTY are the slopes dUZ/dx and dUZ/dy, so the slab's
// rotation vector is (ROTY, -ROTX, ROTZ) and the head rotations are RX = -ROTZ, RY = -ROTX,
// RZ = ROTY. The head displacement is p = A d with
//     p = (-d3, d2, d1, -d6, -d4, d5);
// head forces come back by the transpose, fs = A^T f = (f3, f2, -f1, -f5, f6, -f4), and the head
// stiffness K as A^T K A, so that the work of the forces is the same in both axes.
void slab_to_pile_head(const double d[6], FArray1<double, 6>& p);
void pile_head_to_slab(const FArray1<double, 6>& f, double fs[6]);
void pile_stiffness_to_slab(const FArray2<double, 6, 6>& K, FArray2<double, 6, 6>& K2);

// The coupled pile heads that lie in element e act on its matrix (SLABEL.ESTIF) and right-hand
// side; called by SLABSTF when KCOUPL > 0 and NCTSTI > 0. The head response of each pile is
// evaluated on a status word cleared before each call; a pile that cannot be evaluated ends the
// slab analysis with its code and a warning naming the pile.
void couple_pile_heads(int e,
                       const RArr2& ASDIS,
                       const RArr2& TSDIS,
                       RArr2& ELRHS,
                       const RArr2& XYCTS,
                       const IArr1& LOCCTS,
                       const IArr2& NODEL,
                       int& status);

// ---- Loads and vectors
// Adds the external loads to ELRHS: nodal, distributed and concentrated loads scaled by the load
// factor of the current pseudo-time, edge loads at their full value. Sets status
// kStatusSlabFailed on a loaded element of zero or negative area.
void SLABLOD(const RArr2& XYNOD,
             RArr2& ELRHS,
             const RArr2& VALNLD,
             const RArr2& VALDLD,
             const RArr2& VALCLD,
             const RArr2& VALELD,
             const RArr2& XYCLD,
             const IArr1& LOCNLD,
             const IArr1& LOCDLD,
             const IArr1& LOCCLD,
             const IArr2& LOCELD,
             const IArr2& NODEL,
             int& status);
// V(d, NODEL(k, e)) += EV(6(k - 1) + d, e) over every element, local node and dof; V is not
// cleared first.
void ASMVEC(const RArr2& EV, RArr2& V, const IArr2& NODEL);
// Euclidean norms of the translations (TN) and rotations (RN) of the first N / 6 whole nodes of
// the nodal vector V.
void NORM6(const RArr2& V, double& TN, double& RN, int N);
// A(i) += B(i), i = 1..N, over the nodal vectors read flat.
void VADD(RArr2& A, const RArr2& B, int N);
// A(i) := B(i), i = 1..N.
void VCOPY(RArr2& A, const RArr2& B, int N);

// ---- Data checks, point location and the frontal solver
// Front capacity held when the widest front of the element order stays within it.
inline constexpr int kSlabMinFront = 60;
// The items of one diagnosis of the slab deck named one by one on the slab report; the rest are
// counted ("AND n MORE").
inline constexpr int kSlabNamedPerError = 10;
// Which point block LOCPT locates: its name in the warnings.
enum class SlabPoints { ConcentratedLoads, ConcentratedStiffnesses, CoupledPiles };

// The faults of the slab deck. A fault is named on the slab report below its numbered diagnosis
// (five blanks, then the deck line, block, item and problem) and counted; the first of an
// analysis is kept for the runtime log.
void name_slab_fault(const SlabFault& f);
// The same for a diagnosis whose own line on the slab report already names the item: counted
// and kept, not written.
void note_slab_fault(const SlabFault& f);
// Faults beyond those named: counted only.
void count_slab_faults(int n);
// The first fault as a warning block on the runtime log (file, line, section, item, problem,
// and the count of them all when there are more), once per analysis; status becomes code:
// kStatusInputInconsistent for a deck refused as it is read, kStatusSlabFailed for an element
// that the analysis finds it cannot form.
void report_slab_faults(int code, int& status);
// An element or node as the diagnoses name it: "ELEMENT 3", with " (LABEL 103)" when its label
// differs from its number.
std::string slab_element_name(int e);
std::string slab_node_name(int n);
// The deck line of item k of a list of SlabDeckLines (0 when it has none).
int slab_deck_line(const std::vector<int>& lines, int k);
// The line of value `item` (from 1) of a record whose values stand on `lines`, one a value; the
// record's first line for an item it does not hold, 0 when it holds none.
int slab_value_line(const std::vector<int>& lines, int item);
// A fault of value `item` of the record of element e (0: of the record as a whole), in block
// ELEMENTS: the line of the value, and the line where the record began when that is earlier.
SlabFault slab_element_fault(int e, int item, std::string what, std::string problem);
// The same for value `item` of control record `record` (1 or 2).
SlabFault slab_control_fault(int record, int item, std::string what, std::string problem);
// A warning block on the slab report (when open) and the runtime log.
void slab_warning(const std::vector<std::string>& lines);
// The slab deck's file name as the warnings quote it (printable_text).
std::string slab_deck_file();
// A real as the diagnoses quote it: the shortest text that reads back as it (shortest_real).
std::string slab_real(double x);
// Variable var of the slab's equations as the diagnoses name it: "NODE 3, DEGREE OF FREEDOM UZ".
std::string slab_variable_name(int var);

// The control values of SLABCTL: each failed test writes its numbered diagnosis to the iteration
// log, the slab report and the standard error stream, and the slab report names the control
// value and what it should be; then the rest of the deck (channel 5) is listed on the slab report
// and the deck is refused (report_slab_faults, status kStatusInputInconsistent). Nodes per
// element must be 4, 8 or 9 (the only element types the slab routines hold).
void CHECK1(int& status);
// The mesh and the restraints: numbered diagnoses with their counts on the slab report, each
// followed by the elements, nodes or restraint records it counts (the first ten of each), the
// widest front W of the element order ("MAXIMUM FRONTWIDTH ENCOUNTERED"), MFRON = 60 when
// W <= 60, otherwise W + 1. On any error the rest of the deck is listed and the deck is refused
// (status kStatusInputInconsistent). NODEL is marked during the check and is as it was on return.
void CHECK2(const RArr2& XYNOD,
            const IArr1& NODFIX,
            const IArr2& KODFIX,
            IArr2& NODEL,
            const IArr1& MATEL,
            int& status);
// Locates each of the NPTS points XY(1..2, k) in the mesh: IEL(k) is the lowest-numbered element
// whose closed local square contains it and XY(., k) becomes its local (s, t) there. A point in
// no element keeps IEL(k) = 0 and its X, Y, and is a numbered diagnosis and a fault of the deck
// (its load, spring or pile would be lost); status then becomes kStatusInputInconsistent.
void LOCPT(int NPTS,
           RArr2& XY,
           IArr1& IEL,
           const IArr2& NODEL,
           const RArr2& XYNOD,
           SlabPoints kind,
           int& status);
// Solves K DSDIS = r element by element with a front of at most MFRON variables. The eliminated
// equations are kept in SLABWK.EQNS while they fit the budget of slab_hooks().equation_budget;
// those beyond it go to channel 2 (opened on EQNS.scratch when it is not open; status
// kStatusRunFile when it cannot be), and all are read back in reverse order: the solution is the
// same to the last bit wherever they were kept. Code 1 prescribes a variable:
// its correction is the target (the record's value ramped with the load factor, like the nodal
// loads) less the current total displacement ASDIS + TSDIS, so a Newton iteration reaches the
// target once and holds it; a record value of 0 prescribes a correction of 0. REACT returns the
// reaction K u - r at code-1 variables, value times displacement at code-2 ones, the record's
// value at other restrained variables and 0 elsewhere. A later restraint record of a node
// replaces an earlier one. A zero pivot, or a free variable's pivot below 1e-12 of the magnitude
// of its assembled diagonal term (the equations are singular and the pivot is rounding noise),
// writes its line and a warning block naming the node and degree of freedom to the slab report
// and the runtime log and sets status kStatusSlabFailed; a negative pivot is solved. A pivot or
// assembled diagonal term that is not a finite number (terms that overflow as they are
// eliminated) is no singularity: its warning names the variable and status becomes
// kStatusNotFinite. NODEL is marked during the call and is as it was on return.
void FRSOLV(const RArr2& VALFIX,
            RArr2& DSDIS,
            const RArr2& ELRHS,
            const IArr1& NODFIX,
            RArr2& REACT,
            const RArr3& ELSTIF,
            const IArr2& KODFIX,
            IArr2& NODEL,
            const RArr2& ASDIS,
            const RArr2& TSDIS,
            int& status);

// ---- The flexible cap
// The two decks of ICAPFE 2, each on a channel of its own (no channel of the run or the slab).
inline constexpr int kChCapDeck = 35;   // numeric deck, <stem>.capdeck
inline constexpr int kChCapDeckKw = 36; // keyword deck, <stem>.capdeck.kw
// A file of the flexible cap: the input data file's name without its extension, then suffix.
std::string slab_file_name(std::string_view suffix);
// True, with a warning and status 40, when name is longer than 256 characters or designates a
// file of the run.
bool slab_name_refused(const std::string& name, std::string_view role, int& status);
// The slab decks of the case under P (ICAPFE 2): <stem>.capdeck and <stem>.capdeck.kw, written
// anew, record by record (the mesh is not held). Sets 40 when a deck name is refused or a deck
// cannot be opened, and 38, before either deck is opened, when a deck exceeds the file-size limit
// of the process or the two exceed the free space of their folder; a stop request taken as the
// records are written (slab_interrupted) closes both decks as they stand and sets its code.
void CAPDECK(const FArray1<double, 6>& P, int& status);
// The bytes of the numeric and the keyword deck of an a x b mesh with nclod concentrated loads
// and npile piles, line ends included.
struct CapDeckBytes {
    long long numeric = 0;
    long long keyword = 0;
};
CapDeckBytes cap_deck_bytes(int a, int b, int nclod, int npile);
// The regular mesh of the decks, a x b eight-node elements over the cap as read: node
// coordinates (x along the length, y along the width) and each element's nodes (corners, then
// mid-sides), numbered row by row from the cap's edge at the largest y.
void cap_mesh(int a,
              int b,
              std::vector<std::array<double, 2>>& xy,
              std::vector<std::array<int, 8>>& el);
// The slab finite-element analysis of the cap under P, the total load at the origin (FX, FY,
// FZ, MX, MY, MZ), in place of the rigid-cap solution (ICAPFE 2: the slab decks only). Status:
// 0 when the slab analysis completed or stopped at its smallest increment after a converged step
// (a warning and a status-file line), 40 for a slab file missing, unusable or equal to a run
// file, else the slab program's code (38 or 39 a slab deck refused, 44 a failed slab analysis, a
// coupled pile's own code), whose warning on the runtime log names what failed. The list file is
// removed when the slab analysis ends.
void CAPFE(FArray1<double, 6>& P, int& status);
// ---- The slab program
// How a slab analysis that returned status 0 ended.
enum class SlabOutcome {
    Completed,        // every step up to TEND converged
    MinimumIncrement, // a step after a converged one halved below DTMIN: the steps before it
                      // are reported, not TEND
    Failed,           // status not 0: the diagnosis is on the slab report and the runtime log
};

// One slab analysis: reads the list file (five lines; lines 2 to 5 name the slab deck, the slab
// report, the step-data file and the iteration log, each name up to 256 characters), opens the
// slab's files on channels 3 to 8 (the scratch files "fort3" and "fort4" in the list file's
// folder, and "fort2" there only when the frontal solver's equations outgrow its memory), reads
// and checks the deck, runs the load stepping and closes its files; the work arrays are freed
// on return. The scratch files are removed when the analysis ends, and after a failed analysis
// every slab output it left empty. Returns the status: 40 when a slab file cannot be opened, its
// name is unusable or it would write over a file open on another channel; 38 for counts whose
// arrays cannot be held; 39 for a deck whose values do not fit its mesh, its own counts or the
// run's piles (a fault of the deck: read_slab_controls, SLABIN); 44 for a deck or list file that
// cannot be read, an element that cannot be formed, a zero pivot, no load step converged; the
// status of a coupled pile whose evaluation fails. Every failure leaves a warning on the runtime
// log naming what failed. Nothing ends the process; outcome tells a completed stepping from one
// that stopped at the minimum increment.
int SLABFE(std::string_view list_file, SlabOutcome& outcome);

// Reads the title (written as the first line of the slab report) and the two control records
// from channel 5, sets the fixed and derived sizes and allocates the work arrays. Sets status 44
// with a warning block on the slab report and the runtime log on a deck that cannot be read, 39
// on a control record whose line holds values beyond it, and 38, before any array is made, on a
// count whose arrays cannot be held or whose records the deck is too short to hold (the warning
// names the count). Nodes per element other than 4, 8 and 9 size no array: SLABIN refuses them.
void read_slab_controls(int& status);
// The whole deck from channel 5: read_slab_controls, then SLABIN over the work arrays of SLABWK;
// the status they leave.
void read_slab_deck(int& status);
// The pseudo-time after a converged step that ends at t, the next step of length dt: t + dt,
// the last step clipped to TEND. A result equal to t is a step too small to move it.
inline double slab_next_time(double t, double dt, double TEND) {
    const double next = t + dt;
    return (next > TEND && t < TEND) ? TEND : next;
}
// The load steps of the stepping from TINI to TEND in steps of DT when no step is halved, as
// slab_stepping advances its pseudo-time, counted up to most + 1; -1 when a step of DT no longer
// moves the pseudo-time before TEND (the pseudo-time where it stalls into *stalls).
int slab_step_count(double DT, double TINI, double TEND, int most, double* stalls = nullptr);

// The rest of the deck from channel 5, echoed to the slab report: control values, elements,
// nodes, restraints, materials, the optional load, spring and coupled-point blocks, then the
// Gauss points, the mesh check, the area of every element at its Gauss points and, on a sound
// mesh, the point location. Numbers that address a table are checked as they are read, and so
// are the codes of the restraints, the values of each material, records that repeat an element,
// node or material, nodes without a record and the coupled points against the run's piles
// (numbered diagnoses 26 to 42 beside those of CHECK1, CHECK2 and LOCPT), more than 10,000 load
// steps (43), steps that are not a finite count of at least one (47), a label
// wider than the reports print it (46), a record whose last line holds values beyond it (44:
// the deck is read no further) and a line after the last block that is not blank (45). On any
// diagnosis the rest of the deck is listed and the deck is refused: the first fault on the
// runtime log, status kStatusInputInconsistent. A record that cannot be read is a warning block
// on the slab report and the runtime log and status kStatusSlabFailed.
void SLABIN(RArr2& XYNOD,
            RArr2& PRMAT,
            RArr2& VALFIX,
            IArr1& NODFIX,
            RArr2& VALNLD,
            RArr2& VALNST,
            RArr2& VALDLD,
            RArr2& VALDST,
            RArr2& VALCLD,
            RArr2& VALCST,
            RArr2& XYCTS,
            RArr2& VALELD,
            RArr2& VALEST,
            RArr2& XYCLD,
            RArr2& XYCST,
            IArr1& LOCNLD,
            IArr1& LOCNST,
            IArr1& LOCDLD,
            IArr1& LOCDST,
            IArr1& LOCCLD,
            IArr1& LOCCST,
            IArr1& LOCCTS,
            IArr2& LOCELD,
            IArr2& LOCEST,
            IArr2& KODFIX,
            IArr2& NODEL,
            IArr1& MATEL,
            IArr1& LABELN,
            IArr1& LABELE,
            int& status);

// The load stepping over the work arrays of SLABWK: pseudo-time from TINI + DT to TEND, full
// Newton iterations per step, a step halved when it does not converge in MAXITER + 1 iterations,
// every converged step reported (SLABOUT, SLABSTR), then the final pass over the coupled piles
// and "END_STEP_DATA" on the step-data file. A failure (status not 0) stops it at once, without
// that closing line; a first step halved below DTMIN, so that no step converged, is one
// (kStatusSlabFailed, with a warning block on the slab report and the runtime log). A first step
// that ends beyond TEND solves nothing: the closing line alone, then the same failure. Element
// matrices or right-hand sides of an iteration, or a solution, that are not finite numbers end it
// with kStatusNotFinite and a warning naming the step, the iteration and where they first are.
SlabOutcome slab_stepping(int& status);

// The stop check of the slab's long loops (its steps and iterations, the frontal solver's
// elements, the writing of the slab decks), as the cap solution checks in its iterations:
// kStatusRunFile once a write of a run file has failed, kStatusStop on a stop request, else 0.
// The stop-request file is read at the first check after SLABCTL.TSTOP is cleared (each slab
// analysis starts so, and so does the writing of the decks) and then at most once every
// kSlabStopInterval: a check in between costs a clock read.
inline constexpr long long kSlabStopInterval = 100'000'000; // ns
int slab_interrupted();

// The load case or combination, the slab step and the iteration, as the warning of a failed
// iteration names them: "LOAD CASE 1, SLAB STEP 2, ITERATION 3 OF THE SLAB ANALYSIS:".
std::string slab_iteration_heading();
// Why the step of SLABCTL (ISTEP at TCUR) did not converge, for the warning of a stepping that
// ends short of its load: the step, the iterations of its last attempt, their last errors against
// the tolerance, and that the errors are measured against the step's own increment.
std::vector<std::string> slab_unconverged_lines();

// The step report on the slab report: heading, displacements and reactions of every node. A
// degree of freedom of code 2 shows the record's value times its total displacement.
void SLABOUT(const RArr2& ASDIS,
             const RArr2& REACT,
             const IArr1& NODFIX,
             const IArr2& KODFIX,
             const RArr2& VALFIX);

// Stress resultants of the converged step at every Gauss point from the stress-matrix records of
// channel 3 and ASDIS, on the slab report with their extremes, averaged at the nodes by
// inverse-square distance weights (a Gauss point on a node gives that node its value) and
// written with the displacements to the step-data file. Sets kStatusInternal when channel 3
// holds fewer records than elements.
void SLABSTR(const RArr2& XYNOD,
             const RArr2& ASDIS,
             const IArr2& NODEL,
             const IArr1& LABELN,
             const IArr1& LABELE,
             RArr2& SUMNOD,
             RArr1& WGTNOD,
             int& status);

// The coupled piles evaluated once more at the final displacements (trace lines only); a point
// that lies in no element is passed over.
void PILEFIN(const RArr2& ASDIS, const IArr1& LOCCTS, const IArr2& NODEL, const RArr2& XYCTS);

// A(1..N) := V over the array read flat; nothing when N < 1.
void VFILL(RArr2& A, int N, double V);

// The element pass of the stepping, as one replaceable call: SLABSTF of this build until a test
// puts a double in its place; reset_slab_hooks() puts it back.
using SlabElementPass = std::function<decltype(SLABSTF)>;
// The head response of coupled pile k (the pile of the same number): PHEADK and PHEADF of the
// single-pile analysis until a test puts linear springs in their place.
using SlabPileStiffness =
    std::function<void(int k, FArray2<double, 6, 6>& K, const FArray1<double, 6>& p, int& status)>;
using SlabPileForces =
    std::function<void(int k, FArray1<double, 6>& f, const FArray1<double, 6>& p, int& status)>;
// The bytes of eliminated equations the frontal solver may hold in memory: a quarter of the
// machine's physical memory, at most 2 GiB, until a test sets a budget of its own.
using SlabEquationBudget = std::function<std::size_t()>;
struct SlabHooks {
    SlabElementPass slabstf;
    SlabPileStiffness pile_stiffness;
    SlabPileForces pile_forces;
    SlabEquationBudget equation_budget;
};
SlabHooks& slab_hooks();
void reset_slab_hooks();

} // namespace pc
