#pragma once
// The global data blocks of a run: one struct per named block, each defined once in
// blocks.cpp. Defaults live only at the members; reset_blocks() rebuilds every block in place,
// so each run (and each test) starts from the same state. Nothing else in the library holds
// run state.
//
// Units: from the input conversion on, lengths are inches (English) or metres (SI), forces
// pounds or kilonewtons.

#include "common/farray.hpp"
#include "common/fstring.hpp"

namespace pc {

// Wall-clock times of the run, seconds.
struct TimingBlk {
    double TSTART = 0.0;  // start of the run; at its end the elapsed run time
    double TCASE = 0.0;   // start of the run; then the elapsed time of the last case/combination
    double TCUM = 0.0;    // elapsed run time at the end of the previous case/combination
    double TPARAL = 0.0;  // parallel regions of the solution, current case
    double TSERIAL = 0.0; // serial time, current case
    double TPRINT = 0.0;  // parallel regions of the output pass and reports, current case
};

// Thread counters of the thread-count rule.
struct ThreadBlk {
    int NTHRREQ = 0; // requested count of the current case or combination, 0 = automatic
    int NTHRMAX = 1; // the parallel runtime's maximum thread count at the start of the run
    int NTHRCAS = 1; // largest count set since the input echo
    int NTHRRUN = 1; // largest count set in the run
    int NTHRSET = 1; // the count set by the last application of the rule
};

inline constexpr int kNumRunFiles = 24; // names-file records 5 to 28

// File names of the run, as the names file gives them (trailing blanks are not part of a name).
struct FileBlk {
    FString<256> FNNAMES{};
    FString<12> VERTXT{};                   // version text of the report headings
    FString<256> TXTREC2{};                 // names-file records 2 to 4, read and not used
    FString<256> TXTREC3{};
    FString<12> TXTREC4{};
    FArray1<FString<256>, kNumRunFiles> FNAMES{}; // records 5 to 28, FNINP .. FNLSDP
};

// Run constants.
struct ConstBlk {
    int METHOD = 0;     // 2 in every run
    int KSWB = 0;       // 1 in every run
    int IREADK = 0;     // 0 in every run
    int KTZREC = 0;     // 19: record code of the t-z records of the curve export
    double EPS14 = 0.0; // a deflection below it counts as zero in the p-y criteria
    double EPS6 = 0.0;
    double EPS5 = 0.0;
    double PI = 0.0;    // full double value from the input echo on
};

// The control record of the input (24 integers, in file order) and the run's flags.
struct ControlBlk {
    int IUNITS = 1; // 1 English, 2 SI, 3 generic labels
    int IANTYP = 0; // 2 plane, 3 space
    int ICAPOP = 0; // < 1 no cap; >= 1 embedded cap: 2 spring/load record, > 2 model record
    int ICAPFE = 0; // > 0: cap finite-element record; the slab program replaces the rigid cap
    int IPYUSR = 0; // 1: input p-y curves present
    int ILSUSR = 0; // 1: user load-settlement curves present
    int ITRUSR = 0; // 1: user torque-rotation curves present
    int PYMODE = 0; // reduction factors of close spacing, 0 to 4; 3 and 4 a predefined movement
    int IMCSET = 0; // 1: bending stiffness from the moment-curvature sets
    int INSYM = 0;  // 1: non-symmetric sections for nonlinear bending stiffness
    int IAXFAC = 0; // non-zero: an axial-load factor per pile
    int IPYPRT = 0; // 1: generated p-y curves to print
    int IAVDIA = 0; // 1: spacing ratio from the mean diameter of each pair of piles
    int IBATTR = 0; // 1: depths along batter piles adjusted by the batter angle
    int ILAYEQ = 0; // non-zero: equivalent depths in lower soil layers
    int ILAYSM = 0; // 1: a lower layer of the same soil code keeps the plain depth
    int IGENLS = 0; // 1: load-settlement (and torque-rotation) curves generated from the soil
    int IEXTLS = 0; // 1: interpolation extended beyond the ends of those curves
    int IKIPS = 0;  // 1: English forces printed in kips
    int IRFDEP = 0; // 1: reduction factors along depth present
    int ISMOVE = 0; // 1: soil movement present
    int ICRVEX = 0; // 1: curve-export record present, curves exported at the end
    int ICRVBN = 0; // 0: curve file as text; otherwise as records
    FArray1<double, 2> PYMOVE{}; // predefined movement along Y and Z (1.0 unless given)
    int KFLAG = 0;  // 0 iterations, 1 output pass, 2 pass before the equivalent stiffness
};

// The run title: the two 80-character title lines of the input (20 words of 4 characters each).
struct TitleBlk {
    FString<4> ENDWRD{};
    FString<80> TITL1{};
    FString<80> TITL2{};
};

// Pile cap (Table B) and the cap finite-element record. Lengths in ft or m as read, in or m
// after the conversion; the finite-element record is never converted.
struct CapBlk {
    double CAPLEN = 0.0; // length along YY
    double CAPWID = 0.0; // width along ZZ
    double CAPTHK = 0.0; // thickness along XX
    double CAPDIA = 0.0; // equivalent diameter
    int ICAPSP = 0;      // non-zero: passive resistance of the cap as lateral springs, else a load
    int NCAPIN = 0;      // increments over the cap height
    int ICAPSM = 0;      // soil model of the cap: 0 soil data, 1 from the soil, else K50/FULT/YMAX
    double FHDK50 = 0.0; // parameters of that model, internal units
    double FHDFUL = 0.0;
    double FHDYMX = 0.0;
    double CAPYC = 0.0; // slab mesh placement in the plane of the cap
    double CAPZC = 0.0;
    int NCAPX = 0; // slab elements along the length and the width
    int NCAPY = 0;
    double CAPEMOD = 0.0; // Young's modulus and Poisson's ratio of the slab
    double CAPPOIS = 0.0;
};

inline constexpr int kMaxCases = 100;     // load cases
inline constexpr int kMaxCombs = 100;     // load combinations
inline constexpr int kMaxCaseItems = 100; // loads, entries, levels, factors of a case
inline constexpr int kMaxMembers = 100;   // member cases of a combination
inline constexpr int kMaxSets = 2500;     // sets of distributed load, of soil movement
inline constexpr int kMaxSetPoints = 101; // points of a set
inline constexpr int kNumColumns = 25;    // result-column flags

// Load cases: their loads and options. Coordinates of loads in ft or m as read, in or m after
// the conversion; forces and moments in internal units.
struct LoadCaseBlk {
    int NLCASE = 0;
    int IENVCS = 0; // > 0: envelope reports over the cases
    int IPRENC = 0; // their print option: 0 cap, 1 also pile heads, 2 also along the piles
    int NPRENC = 0; // with IPRENC 2: every n-th node
    FArray1<int, kNumColumns> KCOLEC{}; // column flags of the case envelopes
    FArray1<FString<80>, kMaxCases> LCNAME{};
    FArray1<int, kMaxCases> LCTYPE{};    // load type code (LDTYPN)
    FArray1<int, kMaxCases> LCANOP{};    // 0 ordinary; 1-10 dof-by-dof stiffness; >= 11 target
    FArray1<int, kMaxCases> LCKFLX{};    // 1: cap stiffness table after a dof-by-dof estimation
    FArray1<int, kMaxCases> LCKFRM{};    // layout of that table
    FArray1<int, kMaxCases> IDLAXH{};    // 1: axial part of global distributed loads at the head
    FArray1<int, kMaxCases> LCKIND{};    // 0 loads; 1 specified displacements and loads
    FArray1<double, kMaxCases> LCSCAL{}; // scale factor of the case
    FArray1<int, kMaxCases> LCSKIP{};    // 1: not analysed
    FArray1<int, kMaxCases> LCINCR{};    // >= 1: incremental (pushover) analysis
    FArray1<int, kMaxCases> LCNPSF{};    // number of incremental load factors
    FArray2<int, kMaxCases, kNumColumns> LCCOLF{}; // result-column flags of the case
    FArray1<int, kMaxCases> NCLOAD{};
    // Concentrated load (c, l, k): FX, FY, MZ, FZ, MY, MX, then the point X, Y, Z.
    FArray3<double, kMaxCases, kMaxCaseItems, 9> CLOAD{};
    FArray1<int, kMaxCases> NDLENT{};
    // Distributed-load entry (c, e, k): NL, AXIS, INI_PILE, END_PILE, INC_PILE, SET_Y, SET_Z;
    // factors FACTOR_Y, FACTOR_Z.
    FArray3<int, kMaxCases, kMaxCaseItems, 7> DLENT{};
    FArray3<double, kMaxCases, kMaxCaseItems, 2> DLEFAC{};
    FArray1<int, kMaxCases> LCNSTL{}; // foundation-stiffness values
    FArray2<double, kMaxCases, kMaxCaseItems> STFLEV{};
    // Specified case: flags X, Y, RZ, Z, RY, RX (1 load given, 0 displacement given); values
    // dX, FX, dY, FY, rRZ, MZ, dZ, FZ, rRY, MY, rRX, MX, then the location X, Y, Z.
    FArray2<int, kMaxCases, 6> SPCFLG{};
    FArray2<double, kMaxCases, 15> SPCVAL{};
    FArray2<double, kMaxCases, kMaxCaseItems> PUSHF{}; // incremental load factors
    // Non-zero: load component kept constant in the incremental analysis (UX/FX, UY/FY, RZ/MZ,
    // UZ/FZ, RY/MY, RX/MX, distributed load, soil movement).
    FArray2<int, kMaxCases, 8> IPUSHV{};
    FArray1<int, kMaxCases> NSMENT{};
    // Soil-movement entries, laid out as the distributed-load entries (AXIS 1 local here).
    FArray3<int, kMaxCases, kMaxCaseItems, 7> SMENT{};
    FArray3<double, kMaxCases, kMaxCaseItems, 2> SMEFAC{};
};

// Control values of each load case, copied into the current-case variables by the driver.
struct CaseCtrlBlk {
    FArray1<double, kMaxCases> LCTOLC{}; // tolerance on the convergence of the cap movement
    FArray1<double, kMaxCases> LCTOLP{}; // tolerance on pile deflections
    FArray1<double, kMaxCases> LCDTF{};  // factor to apply the load in increments
    FArray1<double, kMaxCases> LCDTFM{}; // smallest factor of the load increments
    FArray1<double, kMaxCases> LCTOLD{}; // alternative tolerance on the cap deflection
    FArray1<double, kMaxCases> LCTOLR{}; // alternative tolerance on the cap rotation
    FArray1<int, kMaxCases> LCNTHR{};    // requested thread count, 0 automatic
    FArray1<int, kMaxCases> LCSTAT{};    // 1 static, 0 cyclic loading
    FArray1<int, kMaxCases> LCNCYC{};    // number of cycles
    FArray1<int, kMaxCases> LCMITF{};    // iterations allowed for the foundation
    FArray1<int, kMaxCases> LCMITP{};    // iterations allowed for a pile
    FArray1<int, kMaxCases> LCPRT{};     // print option 0, 1, 2
    FArray1<int, kMaxCases> LCPRTN{};    // node interval
    FArray1<int, kMaxCases> LCALTT{};    // 1: the alternative tolerances also count
    FArray1<int, kMaxCases> LCAXV{};     // 1: axial load varies along the piles
    FArray1<int, kMaxCases> LCEIP{};     // 1: bending stiffness of the previous iteration
};

// Load combinations: their member cases and factors.
struct LoadCombBlk {
    int NLCOMB = 0;
    int IENVCB = 0; // > 0: envelope reports over the combinations
    int IPRENB = 0;
    int NPRENB = 0;
    FArray1<int, kNumColumns> KCOLEB{};
    FArray1<FString<80>, kMaxCombs> CBNAME{};
    FArray1<double, kMaxCombs> CBBRF{}; // reduction factor on bending
    FArray1<double, kMaxCombs> CBSRF{}; // reduction factor on shear
    FArray1<int, kMaxCombs> NCBCAS{};   // number of member cases
    FArray1<int, kMaxCombs> CBSKIP{};   // 1: not analysed
    FArray2<int, kMaxCombs, kNumColumns> CBCOLF{};
    FArray2<int, kMaxCombs, kMaxMembers> ICBCAS{};   // member's load case
    FArray2<double, kMaxCombs, kMaxMembers> CBFAC{}; // member's load factor
};

// Control values of each load combination (meanings as for a case).
struct CombCtrlBlk {
    FArray1<double, kMaxCombs> CBTOLC{};
    FArray1<double, kMaxCombs> CBTOLP{};
    FArray1<double, kMaxCombs> CBDTF{};
    FArray1<double, kMaxCombs> CBDTFM{};
    FArray1<double, kMaxCombs> CBTOLD{};
    FArray1<double, kMaxCombs> CBTOLR{};
    FArray1<int, kMaxCombs> CBNTHR{};
    FArray1<int, kMaxCombs> CBSTAT{};
    FArray1<int, kMaxCombs> CBNCYC{};
    FArray1<int, kMaxCombs> CBMITF{};
    FArray1<int, kMaxCombs> CBMITP{};
    FArray1<int, kMaxCombs> CBPRT{};
    FArray1<int, kMaxCombs> CBPRTN{};
    FArray1<int, kMaxCombs> CBALTT{};
    FArray1<int, kMaxCombs> CBAXV{};
    FArray1<int, kMaxCombs> CBEIP{};
};

// Sets of distributed load: depth below the pile head (ft or m as read, in or m after the
// conversion; non-decreasing) against load per unit length.
struct DistLoadSetBlk {
    int NDLSET = 0;
    FArray1<int, kMaxSets> NDLSPT{};
    FArray2<double, kMaxSets, kMaxSetPoints> DLSDEP{};
    FArray2<double, kMaxSets, kMaxSetPoints> DLSVAL{};
};

// Sets of soil movement: depth (as for the load sets) against soil displacement.
struct SoilMoveSetBlk {
    int NSMSET = 0;
    FArray1<int, kMaxSets> NSMSPT{};
    FArray2<double, kMaxSets, kMaxSetPoints> SMSDEP{};
    FArray2<double, kMaxSets, kMaxSetPoints> SMSVAL{};
};

inline constexpr int kMaxPileEntries = 2501; // per-pile tables: 2500 piles and the cap

// p- and y-multipliers of every pile for closely spaced piles (movement along Y and along Z).
struct PyMultBlk {
    FArray1<double, kMaxPileEntries> PMULT{};
    FArray1<double, kMaxPileEntries> YMULT{};
    FArray1<double, kMaxPileEntries> PMULTZ{};
    FArray1<double, kMaxPileEntries> YMULTZ{};
    FArray1<double, kMaxPileEntries> PMULTY{};
    FArray1<double, kMaxPileEntries> YMULTY{};
};

// Unit labels of the reports, by unit system (UNITLB).
struct UnitLabelBlk {
    FString<3> ULEN3{}; // model lengths
    FString<3> UDEP3{}; // depths and coordinates
    FString<3> USML3{}; // small lengths of cross sections
    FString<2> ULEN2{};
    FString<2> UDEP2{};
    FString<2> USML2{};
    FString<4> UFOR4{}; // forces as held
    FString<3> UFOR3{};
    FString<4> UFRP4{}; // forces as printed (kips when chosen)
    FString<3> UFRP3{};
    FString<5> USTRS{}; // stresses
    FString<1> CSLASH{};
    FString<1> CDASH{};
    FString<2> CSTAR2{};
    FString<1> CSQ{};
    FString<3> CCUBE{};
    FString<1> CFOUR{};
    FString<3> URAD{};
    FString<3> UDEG{};
    FString<1> CPOW{};
    FString<1> CBLANK{};
    FString<1> CSTAR{};
};

inline constexpr int kNumResultCols = 29;

// Result-column labels of the reports (COLLAB): two heading rows and the unit row, and the
// labels of the depth and pile columns in front of them.
struct ColLabelBlk {
    FArray1<FString<10>, kNumResultCols> COLHD1{};
    FArray1<FString<10>, kNumResultCols> COLHD2{};
    FArray1<FString<10>, kNumResultCols> COLHD3{};
    FString<10> COLDP1{};
    FString<10> COLDP2{};
    FString<10> COLDP3{};
    FString<10> COLSTR{};
    FString<6> COLPL1{};
    FString<6> COLPL2{};
    FString<6> COLST6{};
};

// ---- The analysis driver, the load assembly and the tables they share with the solution.

inline constexpr int kMaxPoints = 100;     // levels and incremental factors of a case's points
inline constexpr int kMaxTargetPairs = 20; // recorded pairs of the target search
inline constexpr int kMaxNodes = 101;      // nodes of a pile model
inline constexpr int kMaxSoilMovePts = 25; // points of the soil-movement profile
inline constexpr int kMaxPropRows = 102;   // pile-property rows: the properties and the cap's

// The load case or combination now analysed and the controls copied from its row of the case
// or combination table. ICUR counts within its series; ICOMB is 0 during the load cases.
struct CurrentCaseBlk {
    int ICUR = 0;
    int ICOMB = 0;
    int IANOPT = 0;        // 0 ordinary; 1-10 dof-by-dof stiffness; >= 11 toward a target
    int KINCR = 0;         // >= 1: incremental points (kept from the last case in combinations)
    int NPUSHF = 0;        // number of incremental factors (likewise)
    double CYCLES = 0.0;   // number of cycles of cyclic loading
    int ISTATC = 0;        // 1 static, 0 cyclic loading
    int IPRINT = 0;        // 0 cap only, 1 also pile heads, 2 also along the piles
    int NPREVY = 0;        // every n-th node along the piles
    int IAXVAR = 0;        // 1: axial load varies along the piles
    int MAXITF = 0;        // iterations of the foundation
    int MAXITP = 0;        // iterations of a pile
    int KALTTOL = 0;       // 1: the alternative tolerances also count as convergence
    double TOLCAP = 0.0;   // convergence of the cap movement
    double TOLPIL = 0.0;   // convergence of the pile deflections
    double DTFAC = 0.0;    // load increment factor
    double DTFACMIN = 0.0; // smallest load increment factor
    double TOLDSP = 0.0;   // alternative tolerance on the cap deflection
    double TOLROT = 0.0;   // alternative tolerance on the cap rotation
    int IEIPRV = 0;        // 1: bending stiffness of the previous iteration
    double RFBEND = 1.0;   // bending reduction factor (1.0 for load cases)
    double RFSHR = 1.0;    // shear reduction factor (1.0 for load cases)
};

// The points of the current load case: stiffness levels, incremental factors and the
// keep-constant flags (components 1-6 of the load vector, 7 distributed load, 8 soil movement).
// The lists hold a whole row of the case table.
struct AnalysisPointBlk {
    int NPOINT = 0;
    int IPOINT = 0;
    int ITERC = 0;
    int IPTMOD = 0; // 2 during a degree-of-freedom point, else 0
    int IPUSH = 0;  // 1 during an incremental point
    int NLEVC = 0;
    FArray1<double, kMaxPoints> PTLEV{};
    FArray1<double, kMaxPoints> PTPUSH{};
    FArray1<int, 8> IPUSHC{};
};

// State of the search for a load factor that reaches a target displacement, shared by the
// analysis points, the foundation solution and the stiffness estimation.
struct TargetSearchBlk {
    int KESTIM = 0;      // 1 while an estimation point is solved
    double TGTDSP = 0.0; // target displacement of the point
    double FACNXT = 0.0; // load factor of the next solution
    int NFACH = 0;       // recorded pairs
    FArray1<double, kMaxTargetPairs> DSPHST{};
    FArray1<double, kMaxTargetPairs> FACHST{};
    double CMPDSP = 0.0; // computed displacement of the controlled dof (by the solution)
    double DSPPRV = 0.0; // first pair recorded in the case
    double FACPRV = 0.0;
    double TOLTGT = 0.0; // tolerance, percent
    int IDOFTG = 0;      // controlled degree of freedom
    int KSCLDF = 0;      // not 0: only the controlled component is scaled
    int KTGST = 0;       // search state; the solution sets 0 (reached) or -1 (failed)
};

// Run modes of the p-y routines and the condition words of the cap solution.
struct SolveFlagBlk {
    int ICOND = 0;  // condition of the current solution step (0 none .. 5)
    int KPYGEN = 0; // 1: p-y routines build whole curves
    int KPYSTO = 0; // curve mode: 0 printed curves, 1 curve export
    int KCAPPY = 0; // 1 while the cap pseudo-pile is evaluated
};

// Envelope store flag: 1 = the next envelope update sets the entries before comparing.
struct EnvFlagBlk {
    int IENVIN = 0;
};

// The pile table as the load assembly reads it (entry NPILE+1 is the cap pseudo-pile). Head
// coordinates in internal lengths; angles in radians; PBATT the batter angle from the vertical.
struct PileBlk {
    int NPILE = 0;
    FArray1<int, kMaxPileEntries> IPPROP{};
    FArray1<double, kMaxPileEntries> PCORX{};
    FArray1<double, kMaxPileEntries> PCORY{};
    FArray1<double, kMaxPileEntries> PCORZ{};
    FArray1<double, kMaxPileEntries> PALPHA{};
    FArray1<double, kMaxPileEntries> PBETA{};
    FArray1<double, kMaxPileEntries> PTHETA{};
    FArray1<double, kMaxPileEntries> PBATT{};
};

// Pile properties: length (internal units) and number of elements of the pile model; the node
// spacing is PLENG / NSEGP.
struct PilePropBlk {
    FArray1<int, kMaxPropRows> NSEGP{};
    FArray1<double, kMaxPropRows> PLENG{};
};

// Distributed loads and soil movements of the current case at the nodes of every pile: node n
// at depth DLNDEP (SMNDEP) below the head; Y and Z the pile's first and second lateral axis.
// PHAXL is the pile-head axial load from global distributed loads (KDLAX 1 when any).
struct NodalLoadBlk {
    FArray2<double, kMaxPileEntries, kMaxNodes> DLNDEP{};
    FArray2<double, kMaxPileEntries, kMaxNodes> DLNODY{};
    FArray2<double, kMaxPileEntries, kMaxNodes> DLNODZ{};
    FArray2<double, kMaxPileEntries, kMaxNodes> SMNDEP{};
    FArray2<double, kMaxPileEntries, kMaxNodes> SMNODY{};
    FArray2<double, kMaxPileEntries, kMaxNodes> SMNODZ{};
    FArray1<int, kMaxPileEntries> NDLNOD{};
    FArray1<int, kMaxPileEntries> NSMNOD{};
    FArray1<double, kMaxPileEntries> PHAXL{};
    int KDLAX = 0;
};

// The free-field soil-movement profile: input movements (kept for the run), the case's
// full-load movements and the current load step's movements, at NSMOV depths.
struct SoilMoveBlk {
    int NSMOV = 0;
    FArray1<double, kMaxSoilMovePts> SMDEP{};
    FArray1<double, kMaxSoilMovePts> SMOVYIN{};
    FArray1<double, kMaxSoilMovePts> SMOVZIN{};
    FArray1<double, kMaxSoilMovePts> SMOVY0{};
    FArray1<double, kMaxSoilMovePts> SMOVZ0{};
    FArray1<double, kMaxSoilMovePts> SMOVY{};
    FArray1<double, kMaxSoilMovePts> SMOVZ{};
};

// The soil-movement profile resolved into each pile's lateral axes, point k at depth SMPPD.
struct SoilMovePileBlk {
    FArray2<double, kMaxPileEntries, kMaxSoilMovePts> SMPPD{};
    FArray2<double, kMaxPileEntries, kMaxSoilMovePts> SMPPY{};
    FArray2<double, kMaxPileEntries, kMaxSoilMovePts> SMPPZ{};
};

// Input-file line of each distributed-load and soil-movement entry (c, e), for the warnings of
// the checks made once the pile table is known.
struct EntryLineBlk {
    FArray2<int, kMaxCases, kMaxCaseItems> DLELIN{};
    FArray2<int, kMaxCases, kMaxCaseItems> SMELIN{};
};

// The list of blocks: adding a block here is all that reset_blocks needs.
#define PC_BLOCKS(X)                                                                               \
    X(TimingBlk, TIMING)                                                                           \
    X(ThreadBlk, THREAD)                                                                           \
    X(FileBlk, FILES)                                                                              \
    X(ConstBlk, CONSTS)                                                                            \
    X(ControlBlk, CONTRL)                                                                          \
    X(TitleBlk, TITLE)                                                                             \
    X(CapBlk, CAPDAT)                                                                              \
    X(LoadCaseBlk, LCASES)                                                                         \
    X(CaseCtrlBlk, LCCTRL)                                                                         \
    X(LoadCombBlk, LCOMBS)                                                                         \
    X(CombCtrlBlk, CBCTRL)                                                                         \
    X(DistLoadSetBlk, DLSETS)                                                                      \
    X(SoilMoveSetBlk, SMSETS)                                                                      \
    X(PyMultBlk, PYMULT)                                                                           \
    X(UnitLabelBlk, ULABEL)                                                                        \
    X(ColLabelBlk, COLLBL)                                                                         \
    X(CurrentCaseBlk, CURCAS)                                                                      \
    X(AnalysisPointBlk, ANLPTS)                                                                    \
    X(TargetSearchBlk, TGTSRC)                                                                     \
    X(SolveFlagBlk, SOLFLG)                                                                        \
    X(EnvFlagBlk, ENVFLG)                                                                          \
    X(PileBlk, PILES)                                                                              \
    X(PilePropBlk, PPROPS)                                                                         \
    X(NodalLoadBlk, DLNOD)                                                                         \
    X(SoilMoveBlk, SOILMOV)                                                                        \
    X(SoilMovePileBlk, SMPP)                                                                       \
    X(EntryLineBlk, ENTLIN)

#define PC_DECLARE_BLOCK(type, name) extern type name;
PC_BLOCKS(PC_DECLARE_BLOCK)
#undef PC_DECLARE_BLOCK

void reset_blocks();

} // namespace pc
