#pragma once
// The global data blocks of a run: one struct per named block, each defined once in
// blocks.cpp. Defaults live only at the members; reset_blocks() rebuilds every block in place,
// so each run (and each test) starts from the same state. Nothing else in the library holds
// run state.
//
// Units: from the input conversion on, lengths are inches (English) or metres (SI), forces
// pounds or kilonewtons.
//
// Who writes each block. reader: READIN and CONVIN (in place); echo: ECHOIN; driver: RUNDRV,
// ANLDRV, the analysis points and the load assembly; pile: a pile's evaluation inside a
// parallel loop over the piles; solution: the cap solution between its loops. "main" blocks are
// written on the main thread only; "per pile" blocks are written inside the loops, each pile
// writing only its own entries (the exceptions are named).
//   TIMING    driver, solution (its parallel time)                          main
//   THREAD    driver, the thread-count rule before each parallel region     main
//   FILES     driver (the names file)                                       main
//   CONSTS    reader, echo (PI); KFILER by a step without its run file      main
//   CONTRL    reader                                                        main
//   TITLE     reader; solution (first word, at the end of an output pass)   main
//   CAPDAT    reader, echo (the cap width)                                  main
//   LCASES LCCTRL LCOMBS CBCTRL DLSETS SMSETS   reader, echo (defaults)     main
//   PYMULT    reader, echo (Table K), solution (each iteration)             main
//   RFKEPT    the reduction factors (their kept results)                    main
//   ULABEL COLLBL   reader                                                  main
//   CURCAS ANLPTS   echo, driver                                            main
//   TGTSRC    driver, solution, stiffness estimation                        main
//   SOLFLG    driver, solution, curve printing and export; ICOND also by    main;
//             any pile (its own flags inside a loop, see ConditionWord)     ICOND per pile
//   ENVFLG    driver, solution                                              main
//   PILES PPROPS   echo; HSEG once by set_pile_segments                     main
//   DLNOD     driver (the case's loads at the nodes)                        main
//   SMPP      pile (SMPILE, its own row)                                    per pile
//   ENTLIN TABLED TABLEE XSECT TABLEF PYPRNT TABLEG REPPIL TABLEH TABLEI TABLEJ MCSECT MCKEYP
//             RFDEPTH CRVEXP INPLIN   reader                                main
//   SOILMOV   reader, driver (the case's scale), solution (the step's)      main
//   LAYERS    echo; LAYTOP(NLAYER+1) once by set_pile_segments              main
//   SOILPR PYUSR LSUSR TRUSR GLSCRV GTRCRV LSTAB MPHI   echo                main
//   PSECT     echo; the section sentinel once when the table is complete    main
//   PILENODE  pile (its discretisation, its own rows)                       per pile
//   PYPILE    pile (the p-y routines, its own slices)                       per pile
//   PYCURVE   curve printing and export                                     main
//   PYWARN    pile (once per run and layer, atomic)                         per pile
//   PYKEPT    pile (the kept depth-only p-y terms, its own store)            per pile
//   PILERES   pile (its output pass, its own rows)                          per pile
//   ENVMIN ENVMAX   driver (ENVRST, ENVRST2D), pile (its output pass, own rows)   per pile
//   EQKPILE   pile (its extra pass, its own rows)                           per pile
//   EQSPR     driver (the read-back of the pile stiffness file)             main
//   HINGES    the pile report of an incremental point (HNGRCZ, HNGRCY)      per pile

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "common/fstring.hpp"
#include "common/run_files.hpp"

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

// File names of the run, as the names file gives them (trailing blanks are not part of a name).
struct FileBlk {
    FString<256> FNNAMES{};
    FString<12> VERTXT{};   // version text of the report headings
    FString<256> TXTREC2{}; // names-file records 2 to 4, read and not used
    FString<256> TXTREC3{};
    FString<12> TXTREC4{};
    FArray1<FString<256>, kNumRunFiles> FNAMES{}; // records 5 to 28, FNINP .. FNLSDP
};

// Run constants.
// The tolerances the input reader sets in CONSTS for every run.
inline constexpr double kEps14 = 1e-14;
inline constexpr double kEps6 = 1e-6;
inline constexpr double kEps5 = 1e-5;

struct ConstBlk {
    int METHOD = 0;     // 2 in every run
    int KSWB = 0;       // 1 in every run
    int IREADK = 0;     // 0 in every run
    int KTZREC = 0;     // 19: record code of the t-z records of the curve export
    double EPS14 = 0.0; // a deflection below it counts as zero in the p-y criteria
    double EPS6 = 0.0;
    double EPS5 = 0.0;
    double PI = 0.0; // full double value from the input echo on
    int KFILER = 0;  // 1: a run file of a step could not be opened or read; the run ends with 40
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
    int KFLAG = 0; // 0 iterations, 1 output pass, 2 pass before the equivalent stiffness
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
    double CAPWID = 0.0; // width along ZZ; the echo replaces it by the width the cap face uses
    double CAPWIN = 0.0; // width along ZZ as given, kept by the echo before CAPWID is replaced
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

inline constexpr int kMaxPoints = 25; // level values and incremental factors of a case's points
inline constexpr int kMaxTargetPairs = 20; // recorded pairs of the target search
inline constexpr int kMaxNodes = 101;      // nodes of a pile model
inline constexpr int kMaxPropRows = 102;   // pile-property rows: the properties and the cap's
inline constexpr int kMaxSoilMovePts = 25; // points of the soil-movement profile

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
// keep-constant flags in input order (UX/FX, UY/FY, RZ/MZ, UZ/FZ, RY/MY, RX/MX, distributed load,
// soil movement; non-zero = kept constant). A case uses at most 25 level values (the load levels
// and, for an estimation toward targets, the twelve target values behind them) and 25 factors.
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

// The condition word of the cap solution (0 none .. 5). The pile evaluations raise it from
// worker threads: 1 a lateral analysis that did not close, 4 an axial profile that did not
// converge, 5 p-y curves that stop short of the tip. Inside a PileConditions scope a store is
// kept as a flag of that pile (bit 1 << code) and the word is untouched; the loop over the piles
// then sets the word once, by precedence (prevailing). Outside any scope a store sets the word.
class ConditionWord {
  public:
    void store(int code);
    int load() const { return word_.load(); }
    ConditionWord& operator=(int code) {
        store(code);
        return *this;
    }
    operator int() const { return load(); } // NOLINT(google-explicit-constructor): a plain word
    // The word after a loop whose piles raised the conditions `flags` (bits 1 << code), the
    // word holding `icond` before it: 5 over 1 over 4 over any other value; no flag, no change.
    static int prevailing(int icond, unsigned flags);

  private:
    std::atomic<int> word_ = 0;
};
// While alive, stores into any ConditionWord on this thread go into `flags` (one pile's slot).
class PileConditions {
  public:
    explicit PileConditions(unsigned& flags);
    ~PileConditions();
    PileConditions(const PileConditions&) = delete;
    PileConditions& operator=(const PileConditions&) = delete;

  private:
    unsigned* outer_;
};

// Run modes of the p-y routines and the condition words of the cap solution; the others are
// set on the main thread.
struct SolveFlagBlk {
    ConditionWord ICOND;  // condition of the current solution step (0 none .. 5)
    int KPYGEN = 0;       // 1: p-y routines build whole curves
    int KPYSTO = 0;       // curve mode: 0 printed curves, 1 curve export
    int KCAPPY = 0;       // 1 while the cap pseudo-pile is evaluated
    int IPYCUR = 0;       // curve mode: the printed curve (PYPYV row) or the exported pile
    int NPYPTS = 0;       // curve mode: deflections of the curve, 0 the criterion's list
    double UCAPHOR = 0.0; // resultant horizontal displacement of the cap (PYUSER, cap level)
    // The case's print option and node step (IPRINT, NPREVY) as the solution copies them just
    // before its case report (ENVEWR or ENVEWR2D with (0, 0)).
    int KPRINT = 0;
    int KPRNODE = 0;
    // The axial and torsional warnings: written and counted only while KWARN is 1 (set on the
    // main thread around the force sum of an iteration); the counts rise on worker threads.
    int KWARN = 0;
    std::atomic<int> NWBEAR = 0; // bearing warnings of the current iteration
    std::atomic<int> NWPULL = 0; // pull-out warnings
    std::atomic<int> NWTORS = 0; // torsion warnings
};

// Envelope store flag: 1 = the next envelope update sets the entries before comparing.
struct EnvFlagBlk {
    int IENVIN = 0;
};

// The pile table (Table D), built by the input echo from the input rows; entry NPILE+1 is the
// cap pseudo-pile. Head coordinates and ground in internal lengths, X vertical and positive
// downward; angles in radians; PBATT the batter angle from the vertical.
struct PileBlk {
    int NPILE = 0;
    FArray1<int, kMaxPileEntries> ICONZ{};   // head connection (about z-z): 1 PIN, 2 FIX, 3 RES
    FArray1<int, kMaxPileEntries> ICONY{};   // head connection about y-y (space model)
    FArray1<double, kMaxPileEntries> PNUM{}; // like piles the entry stands for (1 in space)
    // Pile property; the cap pseudo-pile's is the cap property NPPROP+1.
    FArray1<int, kMaxPileEntries> IPPROP{};
    FArray1<int, kMaxPileEntries> IPYCRV{}; // set of input p-y curves, 0 from the soil layers
    // Load-settlement (torque-rotation) curve: > 0 user; 0, later -ILSGEN (-ITRGEN), generated.
    FArray1<int, kMaxPileEntries> ILSCRV{};
    FArray1<int, kMaxPileEntries> ITRCRV{};
    FArray1<int, kMaxPileEntries> IRFSET{};   // set of reduction factors along depth, 0 none
    FArray1<int, kMaxPileEntries> ILSGEN{};   // number of the generated load-settlement curve
    FArray1<int, kMaxPileEntries> ITRGEN{};   // number of the generated torque-rotation curve
    FArray1<double, kMaxPileEntries> PSPRZ{}; // rotational head spring about z-z
    FArray1<double, kMaxPileEntries> PSPRY{}; // rotational head spring about y-y (space)
    FArray1<double, kMaxPileEntries> PSPAC{}; // spacing of like piles out of the plane (plane)
    FArray1<double, kMaxPileEntries> PAXF{};  // factor of the pile's axial load
    FArray1<double, kMaxPileEntries> PCORX{};
    FArray1<double, kMaxPileEntries> PCORY{};
    FArray1<double, kMaxPileEntries> PCORZ{};
    FArray1<double, kMaxPileEntries> PALPHA{}; // plane: slope; space: alpha
    FArray1<double, kMaxPileEntries> PBETA{};
    FArray1<double, kMaxPileEntries> PTHETA{};
    FArray1<double, kMaxPileEntries> PBATT{};
    FArray1<double, kMaxPileEntries> PANG0{}; // 0 (space model)
    FArray1<double, kMaxPileEntries> PGRND{}; // ground below the pile head
    FArray1<double, kMaxPileEntries> PTOPX{}; // head X, a copy of PCORX
    FArray1<double, kMaxPileEntries> PTOPY{}; // head Y, a copy of PCORY (plane model)
    // The cap pseudo-pile: X of its top (the smallest head X less the cap thickness), its
    // length (the cap thickness) and its width (the cap width as the echo leaves CAPWID).
    double XCAPTP = 0.0;
    double HCAPP = 0.0;
    double BCAPP = 0.0;
};

// Pile properties: length (internal units) and number of elements of the pile model; the node
// spacing is PLENG / NSEGP. Row NPPROP+1 is the cap's (built by the input echo).
struct PileWorkPropBlk {
    FArray1<int, kMaxPropRows> NSEGP{};
    FArray1<double, kMaxPropRows> PLENG{};
    FArray1<int, kMaxPropRows> NPSEC{};   // sections, 1 to 20
    FArray1<int, kMaxPropRows> IPTYPE{};  // 1 driven pile, 2 drilled shaft, 0 the cap
    FArray1<double, kMaxPropRows> HSEG{}; // segment length PLENG / NSEGP along the axis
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

// The soil-movement profile resolved into each pile's lateral axes, point k at depth SMPPD.
struct SoilMovePileBlk {
    FArray2<double, kMaxPileEntries, kMaxSoilMovePts> SMPPD{};
    FArray2<double, kMaxPileEntries, kMaxSoilMovePts> SMPPY{};
    FArray2<double, kMaxPileEntries, kMaxSoilMovePts> SMPPZ{};
};

// Input-file line of each value k of each distributed-load and soil-movement entry (c, e), in the
// order of its record (NL, AXIS, INI_PILE, END_PILE, INC_PILE, SET_Y, FACTOR_Y, SET_Z, FACTOR_Z),
// for the warnings of the checks made once the pile table is known; the record begins on the
// line of its value 1.
inline constexpr int kEntryValues = 9;
struct EntryLineBlk {
    FArray3<int, kMaxCases, kMaxCaseItems, kEntryValues> DLELIN{};
    FArray3<int, kMaxCases, kMaxCaseItems, kEntryValues> SMELIN{};
};

// ---- Input tables of the piles, pile properties, cross sections, soil and curves, as the input
// reader fills them (lengths marked L in ft or m until the conversion, then in or m).

inline constexpr int kMaxPiles = 2500;       // piles of the input (the cap takes entry 2501)
inline constexpr int kMaxPileProps = 50;     // pile properties of the input
inline constexpr int kMaxPropSections = 20;  // sections of a pile property
inline constexpr int kMaxNodeSegments = 100; // increments of a pile or the cap: 101 nodes
inline constexpr int kMaxCrossSects = 100;   // cross sections
inline constexpr int kMaxBars = 100;         // rebars or strands of a manual layout
inline constexpr int kNumXsProps = 43;       // real columns of XSPROP
inline constexpr int kNumXsNlData = 38;      // real columns of XSNLD
inline constexpr int kMaxSoilLayers = 20;    // soil layers of the input
inline constexpr int kNumLayerValues = 10;   // values of a layer property record
inline constexpr int kMaxPyPrint = 50;       // generated p-y curves to print
inline constexpr int kMaxPyDefl = 25;        // deflections of a printed or exported curve
inline constexpr int kMaxPySets = 50;        // sets of input p-y curves
inline constexpr int kMaxPyCurves = 20;      // curves of a p-y set
inline constexpr int kMaxCurvePoints = 50;   // points of an input p-y, load or torque curve
inline constexpr int kMaxTrGen = 50;         // generated torque-rotation curves
inline constexpr int kMaxUserCurves = 50;    // user load-settlement or torque-rotation curves
inline constexpr int kMaxMcSets = 150;       // moment-curvature sets, user and generated together
inline constexpr int kMaxMcCurves = 25;      // curves of a set (one per axial load)
inline constexpr int kMaxMcPoints = 400;     // points of a moment-curvature curve
inline constexpr int kMaxRfSets = 100;       // sets of reduction factors along depth
inline constexpr int kMaxRfPoints = 50;      // points of such a set
inline constexpr int kMaxExportDefl2 = 50;   // second deflection list of the curve export

// Pile table (Table D): plane rows (IANTYP 2) or space piles (IANTYP 3), and the pile count
// that the conversion sets from them.
struct PileRowBlk {
    int NPILE2D = 0; // plane rows
    // Plane row i: connection (1 PIN, 2 FIX, 3 RES), like piles, property, p-y set, load-settlement
    // curve (> 0 user, 0 generated), reduction-factor set, generated load-settlement curve.
    FArray2<int, kMaxPileEntries, 7> TDI2D{};
    // Rotational head spring, spacing out of the plane (L), p-multiplier, y-multiplier,
    // axial-load factor.
    FArray2<double, kMaxPileEntries, 5> TDR2D{};
    // Head X (vertical) and Y (L), slope in degrees, ground below the head (L).
    FArray2<double, kMaxPileEntries, 4> TDX2D{};
    int NPILE3D = 0; // space piles
    // Space pile i: connections z-z and y-y, property, p-y set, load-settlement curve,
    // torque-rotation curve (> 0 user, 0 generated), reduction-factor set, (not used), generated
    // load-settlement curve, generated torque-rotation curve.
    FArray2<int, kMaxPileEntries, 10> TDI3D{};
    // Head springs z-z and y-y, p- and y-multipliers along Y, along Z, axial-load factor.
    FArray2<double, kMaxPileEntries, 7> TDR3D{};
    // Head X, Y, Z (L), angles alpha, beta, theta in degrees, ground below the head (L).
    FArray2<double, kMaxPileEntries, 7> TDX3D{};
};

// Pile properties (Table E); positions along the pile below its head (L).
struct PilePropInBlk {
    int NPPROP = 0;
    FArray1<int, kMaxPileProps> TENSEC{};   // sections, 1 to 20
    FArray1<int, kMaxPileProps> TENINC{};   // increments of the pile model, 1 to 100
    FArray1<double, kMaxPileProps> TELEN{}; // length (L)
    FArray1<int, kMaxPileProps> TETYPE{};   // 1 driven pile, 2 drilled shaft
    FArray2<double, kMaxPileProps, kMaxPropSections> TEFROM{}; // top of section j (L)
    FArray2<double, kMaxPileProps, kMaxPropSections> TETO{};   // bottom of section j (L)
    FArray2<int, kMaxPileProps, kMaxPropSections> TEXSEC{};    // its cross section
};

// Cross sections, elastic or nonlinear. XSPROP holds top values in columns 1-18, 38, 40, 42 and
// the bottom values 18 columns further (39, 41, 43 for 38, 40, 42); 37 a round AISC section's
// thickness. In SI the dimensions come in mm, areas in mm^2 and second moments in mm^4.
struct CrossSectBlk {
    int NSECT = 0;
    FArray1<int, kMaxCrossSects> IXSHAP{}; // elastic shape: 0 general, 1 circular pipe, ... 5 AISC
    FArray1<int, kMaxCrossSects> IXSNL{};  // 0 elastic, 1 nonlinear
    FArray1<FString<80>, kMaxCrossSects> XSNAME{};
    FArray2<double, kMaxCrossSects, kNumXsProps> XSPROP{};
    FArray1<int, kMaxCrossSects> IXSMN{};  // 1: elastic with a specified moment capacity
    FArray1<int, kMaxCrossSects> IXSTAP{}; // > 0: tapered, bottom values given
    FArray1<int, kMaxCrossSects> IXSAIF{}; // AISC family: 0 W, 1 M, 2 S, 3 HP, 11 HSS, 12 PIPE
    FArray1<int, kMaxCrossSects> IXSEQD{}; // 0: column 1 is the equivalent diameter
    FArray1<FString<80>, kMaxCrossSects> XSAISN{};
    // Nonlinear sections.
    FArray1<int, kMaxCrossSects> NLTYPE{}; // 1 to 10; 10 a user moment-curvature relation
    FArray2<double, kMaxCrossSects, kNumXsNlData> XSNLD{};
    FArray1<int, kMaxCrossSects> NLSTL{};  // embedded steel: 0 none, 1 pipe, 2 I or H, 3 AISC
    FArray1<int, kMaxCrossSects> NLIORH{}; // 0 I, 1 H section
    FArray1<int, kMaxCrossSects> NLAISF{}; // AISC family of the steel section
    FArray1<FString<80>, kMaxCrossSects> NLAISN{};
    FArray1<int, kMaxCrossSects> IRBLAY{}; // reinforcement: 0 circular, 1 rectangular, 2 manual
    FArray1<int, kMaxCrossSects> NREBAR{};
    FArray1<int, kMaxCrossSects> ICONF{};  // >= 1: confined
    FArray1<int, kMaxCrossSects> ITRTYP{}; // transverse reinforcement: 0 spiral, 1 hoop
    FArray1<int, kMaxCrossSects> NTRBAR{};
    FArray1<int, kMaxCrossSects> NLEGY{};
    FArray1<int, kMaxCrossSects> NLEGZ{};
    // Manual layouts (x, k): area, diameter, coordinates Y and Z (x, 1..2, k).
    FArray2<double, kMaxCrossSects, kMaxBars> RBAREA{};
    FArray2<double, kMaxCrossSects, kMaxBars> RBDIAM{};
    FArray3<double, kMaxCrossSects, 2, kMaxBars> RBCOOR{};
    FArray1<int, kMaxCrossSects> ISTTYP{}; // strand type 0 to 9
    FArray1<int, kMaxCrossSects> ISTLAY{}; // strand layout: 0 circular, 1 square, 2 manual
    FArray1<int, kMaxCrossSects> NSTRND{};
    FArray2<double, kMaxCrossSects, kMaxBars> STAREA{};
    FArray2<double, kMaxCrossSects, kMaxBars> STDIAM{};
    FArray3<double, kMaxCrossSects, 2, kMaxBars> STCOOR{};
    FArray1<int, kMaxCrossSects> MCSETZ{}; // moment-curvature sets about z and y (type 10)
    FArray1<int, kMaxCrossSects> MCSETY{};
    FArray1<int, kMaxCrossSects> NLEQDF{}; // type 9: 0 the diameter is echoed as equivalent
    FArray1<int, kMaxCrossSects> ISHARD{}; // >= 1: strain hardening of the reinforcing steel
    FArray1<int, kMaxCrossSects> NLKEYP{}; // 1: curves used through their key points
};

// Soil layers (Table F): top and bottom X (L); property records at the top (e = 1) and the
// bottom (e = 2). English unit weights per ft^3 and cohesion, side friction and tip resistance
// per ft^2 until the conversion.
struct SoilLayerBlk {
    int NLAYIN = 0;
    FArray1<int, kMaxSoilLayers> LYISOL{}; // soil criterion code
    FArray1<double, kMaxSoilLayers> LYTOP{};
    FArray1<double, kMaxSoilLayers> LYBOT{};
    FArray1<int, kMaxSoilLayers> LYNREC{}; // property records, at most 2
    FArray1<int, kMaxSoilLayers> LYNVAL{}; // values per record, at most 10
    FArray3<double, kMaxSoilLayers, 2, kNumLayerValues> LYPROP{};
};

// Input-file lines, and values as the file gives them (L in ft or m, never converted), that the
// warnings of the analysis name: where the record 1 of each pile row (plane) or pile (space)
// begins and its head X; the line of each pile property's length and the length; the line of
// each soil layer's bottom and the bottom. Lines 0 where the file gave none.
struct InputLineBlk {
    FArray1<int, kMaxPiles> PILLIN{};
    FArray1<double, kMaxPiles> PILXF{};
    FArray1<int, kMaxPileProps> PPLIN{};
    FArray1<double, kMaxPileProps> PPLENF{};
    FArray1<int, kMaxSoilLayers> LAYLIN{};
    FArray1<double, kMaxSoilLayers> LAYBTF{};
};

// Generated p-y curves to print: pile, depth (L) and the deflections of each curve.
struct PyPrintBlk {
    int NPYPRT = 0;
    FArray1<int, kMaxPyPrint> KPYPIL{};
    FArray1<double, kMaxPyPrint> PYPDEP{};
    FArray1<int, kMaxPyPrint> PYPNY{}; // 0: the default deflections
    FArray2<double, kMaxPyPrint, kMaxPyDefl> PYPYV{};
};

// Input p-y curves (Table G): PYINNC(s, 0) curves of set s, PYINNC(s, c) points of curve c;
// PYINP(s, c, 0) the curve's depth (L), then p and y of each point (internal units).
struct PyInputBlk {
    int NPYSET = 0;
    int NPYUW = 0; // NPYSET, set by the conversion
    FArray2<int, kMaxPySets, kMaxPyCurves + 1, 1, 0> PYINNC{};
    FArray3<double, kMaxPySets, kMaxPyCurves, kMaxCurvePoints + 1, 1, 1, 0> PYINP{};
    FArray3<double, kMaxPySets, kMaxPyCurves, kMaxCurvePoints> PYINY{};
};

// Representative piles of the generated load-settlement and torque-rotation curves.
struct RepPileBlk {
    int NLSGN = 0;
    FArray1<int, kMaxPileEntries> LSGPIL{};
    int NTRGN = 0;
    FArray1<int, kMaxTrGen> TRGPIL{};
};

// User load-settlement curves (Table H): axial load and pile-head displacement of each point.
struct LsInputBlk {
    int NLSCRV = 0;
    FArray1<int, kMaxUserCurves> LSINNP{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> LSINL{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> LSIND{};
};

// User torque-rotation curves (Table I): torque and rotation (radians) of each point.
struct TrInputBlk {
    int NTRCRV = 0;
    FArray1<int, kMaxUserCurves> TRINNP{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> TRINT{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> TRINR{};
};

// User moment-curvature sets (Table J): MCINNC(s, 0) curves, MCINNC(s, c) points; MCINM(s, c, 0)
// the curve's axial load, then moment and curvature (radians per length) of each point.
struct McInputBlk {
    int NMCSET = 0;
    FArray2<int, kMaxMcSets, kMaxMcCurves + 1, 1, 0> MCINNC{};
    FArray3<double, kMaxMcSets, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0> MCINM{};
    FArray3<double, kMaxMcSets, kMaxMcCurves, kMaxMcPoints> MCINC{};
};

// Moment-curvature curves of the nonlinear cross sections, entry x for cross section x: about z
// (MGZ..) and, in space, about y (MGY..). MGZNC(x, 0) curves, MGZNC(x, j) points; MGZM(x, j, 0)
// a moment read only with INSYM 1.
struct McSectBlk {
    int NMCGZ = 0;
    FArray2<int, kMaxCrossSects, kMaxMcCurves + 1, 1, 0> MGZNC{};
    FArray2<double, kMaxCrossSects, kMaxMcCurves> MGZAX{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0> MGZM{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints> MGZC{};
    FArray2<int, kMaxCrossSects, kMaxMcCurves + 1, 1, 0> MGYNC{};
    FArray2<double, kMaxCrossSects, kMaxMcCurves> MGYAX{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0> MGYM{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints> MGYC{};
};

// Key-point curves of the nonlinear cross sections, laid out as McSectBlk, with the indices of
// the key points of each curve (the second only with INSYM 1).
struct McKeyBlk {
    int NMCKZ = 0;
    FArray2<int, kMaxCrossSects, kMaxMcCurves + 1, 1, 0> MKZNC{};
    FArray2<int, kMaxCrossSects, kMaxMcCurves> MKZIX{};
    FArray2<int, kMaxCrossSects, kMaxMcCurves> MKZIX2{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0> MKZM{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints> MKZC{};
    FArray2<int, kMaxCrossSects, kMaxMcCurves + 1, 1, 0> MKYNC{};
    FArray2<int, kMaxCrossSects, kMaxMcCurves> MKYIX{};
    FArray2<int, kMaxCrossSects, kMaxMcCurves> MKYIX2{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints + 1, 1, 1, 0> MKYM{};
    FArray3<double, kMaxCrossSects, kMaxMcCurves, kMaxMcPoints> MKYC{};
};

// Reduction factors along depth (Table J1): KRFSET(s, 1) the set's number, (s, 2) its points;
// depth (L), p-multiplier and y-multiplier of each point.
struct RfDepthBlk {
    int NRFSET = 0;
    FArray2<int, kMaxRfSets, 2> KRFSET{};
    FArray2<double, kMaxRfSets, kMaxRfPoints> RFDEP{};
    FArray2<double, kMaxRfSets, kMaxRfPoints> RFP{};
    FArray2<double, kMaxRfSets, kMaxRfPoints> RFY{};
};

// The soil-movement profile (Table J2): depth (L) of each point, the input movements along Y and
// Z (kept for the whole run), those of the case at full load and those of the current step.
struct SoilMoveBlk {
    int NSMOV = 0;
    FArray1<double, kMaxSoilMovePts> SMDEP{};
    FArray1<double, kMaxSoilMovePts> SMOVY{};
    FArray1<double, kMaxSoilMovePts> SMOVZ{};
    FArray1<double, kMaxSoilMovePts> SMOVY0{};
    FArray1<double, kMaxSoilMovePts> SMOVZ0{};
    FArray1<double, kMaxSoilMovePts> SMOVYIN{};
    FArray1<double, kMaxSoilMovePts> SMOVZIN{};
};

// Curve export: segments per pile and the deflection lists of the exported p-y curves.
struct CurveExportBlk {
    int NSEGEX = 0; // the curves are exported at NSEGEX + 1 stations
    int KYEXP = 0;  // 1: at the deflections YEXP; 0: the default deflections
    int KYEXP2 = 0; // 1: a second list follows (read and not used)
    int NYEXP = 0;
    FArray1<double, kMaxPyDefl> YEXP{};
    int NYEXP2 = 0;
    FArray1<double, kMaxExportDefl2> YEXP2{};
};

// ---- Soil layers, the soil profile and the p-y routines' per-pile ground line

inline constexpr int kMaxLayers = 40;        // working soil layers
inline constexpr int kMaxProfilePoints = 80; // profile points, two per layer

// The working layer table: top and bottom X (downward, internal lengths) and soil criterion
// code (1 to 14) of each layer; LAYTOP(1) is the ground surface of the soil profile.
// LAYTOP has one entry more than the layers: the discretisation stores LAYTOP(NLAYER+1) :=
// LAYBOT(NLAYER), the top of a notional layer below the last one.
struct LayerBlk {
    int NLAYER = 0;
    FArray1<double, kMaxLayers + 1> LAYTOP{};
    FArray1<double, kMaxLayers> LAYBOT{};
    FArray1<int, kMaxLayers> ISOIL{};
};

// Soil property profiles along depth: point 2L-1 at the top of layer L, 2L at its bottom (so
// two points share each layer boundary, the upper layer's first). A column that the layer's
// soil code does not use holds 0 at both points. Internal units; SPPHI in radians.
struct SoilProfileBlk {
    int NSPPT = 0;                               // points of the property profiles, 2 NLAYER
    int NSPPTG = 0;                              // points of the unit-weight profile, 2 NLAYER
    FArray1<double, kMaxProfilePoints> SPDEP{};  // X of each point
    FArray1<double, kMaxProfilePoints> SPDEPG{}; // the same, for the unit-weight profile
    FArray1<double, kMaxProfilePoints> SPGAM{};  // effective unit weight
    FArray1<double, kMaxProfilePoints> SPCOH{};  // c; compressive strength (6, 9); max stress (12)
    FArray1<double, kMaxProfilePoints> SPPHI{};  // friction angle
    FArray1<double, kMaxProfilePoints> SPK{};    // subgrade modulus k; elastic modulus (12)
    FArray1<double, kMaxProfilePoints> SPER{};   // Young modulus of rock
    FArray1<double, kMaxProfilePoints> SPE50{};  // strain at 50 % stress; krm (9)
    FArray1<double, kMaxProfilePoints> SPRQD{};  // RQD per cent (9); factor J (13, 14)
    FArray1<double, kMaxProfilePoints> SPFS{};   // ultimate unit side friction
    FArray1<double, kMaxProfilePoints> SPQT{};   // ultimate unit tip resistance
};

// Per-pile results of the p-y routines, each pile's slice written only by that pile's call.
// XGRND(p): the depth of the ground line (PGRND + PTOPX) during a call, which the
// depth-over-width coefficients read; after a successful PYSOIL call the ground line's depth
// below node 1, after PYUSER its absolute depth. PCAP(p): the soil resistance at the cap level
// of the latest cap pass. PUINT(p, L): the ultimate resistance of layer L integrated over the
// pile's nodes in it (force). EQDEPTH(p, L): the depth of the top of layer L below the ground
// line, replaced by the equivalent depth in layered soil; 0 until the analysis first sets it.
struct PyPileBlk {
    FArray1<double, kMaxPileEntries> XGRND{};
    FArray1<double, kMaxPileEntries> PCAP{};
    FArray2Rows<double, kMaxPileEntries, kMaxLayers> PUINT{};
    FArray2Rows<double, kMaxPileEntries, kMaxLayers> EQDEPTH{};
};

inline constexpr int kMaxPyCurvePoints = 25; // points of a generated p-y curve

// The p-y curve generated last in the curve export (KPYSTO 1): its points (deflection,
// resistance), the criterion family (1 soft clay 1/13/14, 2, 3, 4, 6 for codes 6 and 12, 7, 8,
// 9, 10, 11), IBELOW 1 when the node lies at least 1e-6 below the ground line, DBELOW its depth
// below the ground line. Written only on the main thread.
struct PyCurveBlk {
    FArray1<double, kMaxPyCurvePoints> YCURV{};
    FArray1<double, kMaxPyCurvePoints> PCURV{};
    int KPYFAM = 0;
    int IBELOW = 0;
    double DBELOW = 0.0;
};

// ---- Pile properties, the section table and the node tables of the piles

inline constexpr int kNodeSlots = 107; // node slots of a pile: node j in slot j (101 nodes)

// The sections of every pile property (row NPPROP+1 the cap's), from the pile head down:
// positions of the top and bottom of each section below the head (in or m), the cross section
// and its codes, and pairs of values at the section's top (..T) and bottom (..B). SECTOP has one
// spare entry after the last section of a row: the sentinel 1.2 x PLENG, set once when the table
// is complete. Lengths in or m, forces in lb or kN; EI in force x length^2; curvatures in
// radians per length.
struct PileSectBlk {
    FArray2<double, kMaxPropRows, kMaxPropSections + 1> SECTOP{};
    FArray2<double, kMaxPropRows, kMaxPropSections> SECBOT{};
    FArray2<int, kMaxPropRows, kMaxPropSections> ISECXS{};   // cross section (0 for the cap)
    FArray2<int, kMaxPropRows, kMaxPropSections> ISECTP{};   // taper code, 0 uniform
    FArray2<int, kMaxPropRows, kMaxPropSections> ISECNL{};   // 1 moment-curvature law, 0 elastic
    FArray2<int, kMaxPropRows, kMaxPropSections> ISECMN{};   // 1 elastic with a moment capacity
    FArray2<int, kMaxPropRows, kMaxPropSections> IEIZ{};     // moment-curvature set about z, 0 none
    FArray2<int, kMaxPropRows, kMaxPropSections> IEIY{};     // moment-curvature set about y, 0 none
    FArray2<double, kMaxPropRows, kMaxPropSections> DIAMT{}; // width or equivalent diameter
    FArray2<double, kMaxPropRows, kMaxPropSections> DIAMB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> AREAT{};
    FArray2<double, kMaxPropRows, kMaxPropSections> AREAB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> PERIT{}; // perimeter
    FArray2<double, kMaxPropRows, kMaxPropSections> PERIB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XIZT{}; // second moment of area about z
    FArray2<double, kMaxPropRows, kMaxPropSections> XIZB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XIYT{}; // second moment of area about y
    FArray2<double, kMaxPropRows, kMaxPropSections> XIYB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> GJT{}; // torsional rigidity
    FArray2<double, kMaxPropRows, kMaxPropSections> GJB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> EMODT{}; // modulus of elasticity
    FArray2<double, kMaxPropRows, kMaxPropSections> EMODB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> EIZT{}; // E x Iz
    FArray2<double, kMaxPropRows, kMaxPropSections> EIZB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> EIYT{}; // E x Iy
    FArray2<double, kMaxPropRows, kMaxPropSections> EIYB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XMNZT{}; // moment capacity about z
    FArray2<double, kMaxPropRows, kMaxPropSections> XMNZB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XMNYT{}; // moment capacity about y (space)
    FArray2<double, kMaxPropRows, kMaxPropSections> XMNYB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XMNT{}; // Mn; space: resultant of z and y
    FArray2<double, kMaxPropRows, kMaxPropSections> XMNB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XVNZT{}; // shear capacity with bending about z
    FArray2<double, kMaxPropRows, kMaxPropSections> XVNZB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XVNYT{}; // the same about y (space)
    FArray2<double, kMaxPropRows, kMaxPropSections> XVNYB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> XVNT{}; // Vn; space: resultant of the two
    FArray2<double, kMaxPropRows, kMaxPropSections> XVNB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> CURZT{}; // curvature at Mn about z (Mn / EI)
    FArray2<double, kMaxPropRows, kMaxPropSections> CURZB{};
    FArray2<double, kMaxPropRows, kMaxPropSections> CURYT{}; // the same about y (space)
    FArray2<double, kMaxPropRows, kMaxPropSections> CURYB{};
    // Section depth in the bending plane about z and about y, one value per section: nothing in
    // the input supplies it, so it stays 0.
    FArray2<double, kMaxPropRows, kMaxPropSections> SECHZV{};
    FArray2<double, kMaxPropRows, kMaxPropSections> SECHYV{};
};

// Node tables of every pile (entry NPILE+1 the cap's pseudo-pile), written by the discretisation
// of the pile before its p-y evaluation: node j (1 the head, NSEGP+1 the tip) in slot j, its
// vertical depth ZNODE and its position along the axis SNODE (head depth + (j - 1) x segment),
// in or m. Points above a buried head (nodes 0, -1, ...) have no slots: ZNODEX and SNODEX
// continue the first segment upward. NLAY1 and NLAY2 are the first and last node of the pile in
// each soil layer (0 and negative: such points above the head; 0 and 0: no node in the layer).
// KLAYND(p, L) is 1 when layer L holds nodes of the pile (real or above a buried head) and 0
// otherwise: NLAY1 = 0 cannot say it, as 0 is also the first point above a buried head. Every
// routine that writes NLAY1/NLAY2 writes KLAYND with them; the p-y dispatcher reads only it.
struct PileNodeBlk {
    FArray2Rows<double, kMaxPileEntries, kNodeSlots> ZNODE{};
    FArray2Rows<double, kMaxPileEntries, kNodeSlots> SNODE{};
    FArray2Rows<int, kMaxPileEntries, kMaxLayers> NLAY1{};
    FArray2Rows<int, kMaxPileEntries, kMaxLayers> NLAY2{};
    FArray2Rows<int, kMaxPileEntries, kMaxLayers> KLAYND{};
};

// The distance of node j (1 .. n + 1) from the head of a pile of the given length in n equal
// segments, measured as the length is (along the axis, or on the vertical): (j - 1) x length / n,
// and the length itself at the tip. Formed from j, never summed segment by segment, so that the
// tip lies on the pile's length exactly (a sum of 100 segments of 0.21 m gives 21.00000000000005,
// below a soil profile that ends at 21 m). The product comes before the division: it is exact,
// and so is the quotient wherever the depth is representable, so that a node at a layer top
// lies on it (node 12 of 60 ft in 33 segments is 240 in, not the 239.99999999999997 in of
// 11 x (720 / 33), which would take the layer above).
inline double node_offset(double length, int n, int j) {
    return j > n ? length : static_cast<double>(j - 1) * length / n;
}

// ---- Pile-head curves, user p-y curves, moment-curvature sets and reduction factors

inline constexpr int kMaxHeadCurvePoints = 50; // points of a generated pile-head curve
inline constexpr int kMaxBilinearPoints = 5;   // points of a bilinear moment-curvature copy

// Input p-y curves as the p-y routines read them: NPYCRV(s) curves of set s, NPYPT(s, c) points
// of curve c; PYY(s, c, 0) the curve's depth, PYY(s, c, k) the deflection y and PYP(s, c, k) the
// soil resistance p of point k (internal units).
struct PyUserBlk {
    int NPYSW = 0;
    FArray1<int, kMaxPySets> NPYCRV{};
    FArray2<int, kMaxPySets, kMaxPyCurves> NPYPT{};
    FArray3<double, kMaxPySets, kMaxPyCurves, kMaxCurvePoints + 1, 1, 1, 0> PYY{};
    FArray3<double, kMaxPySets, kMaxPyCurves, kMaxCurvePoints> PYP{};
};

// User load-settlement curves: pile-head displacement and axial load of each point.
struct LsUserBlk {
    int NLSUW = 0;
    FArray1<int, kMaxUserCurves> NLSUPT{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> LSUDSP{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> LSULOD{};
};

// User torque-rotation curves (space model): rotation (radians) and torque of each point.
struct TrUserBlk {
    int NTRUW = 0;
    FArray1<int, kMaxUserCurves> NTRUPT{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> TRUROT{};
    FArray2<double, kMaxUserCurves, kMaxCurvePoints> TRUTOR{};
};

// Generated load-settlement curves, one per generated curve number w: NGLSPT(w) = 2n + 1 points,
// the pull-out branch negated from the largest pull-out inward, the origin at n + 1, then the
// compression branch; displacement and load both increase with the point number.
struct GenLsCurveBlk {
    FArray1<int, kMaxPileEntries> NGLSPT{};
    FArray2<double, kMaxPileEntries, kMaxHeadCurvePoints> GLSDISP{};
    FArray2<double, kMaxPileEntries, kMaxHeadCurvePoints> GLSLOAD{};
};

// Generated torque-rotation curves (space model), in the point order of GenLsCurveBlk.
struct GenTrCurveBlk {
    FArray1<int, kMaxTrGen> NGTRPT{};
    FArray2<double, kMaxTrGen, kMaxHeadCurvePoints> GTRROT{};
    FArray2<double, kMaxTrGen, kMaxHeadCurvePoints> GTRTORQ{};
};

// The points of the generated load-settlement curve of each pile property (row): pile-head and
// tip movement and load; columns 1 to 9 the pull-out points negated, column 10 the origin (0),
// columns 11 to 19 the compression points. NLSPT points per row.
struct LsTableBlk {
    int NLSPT = 0;
    FArray2<double, kMaxPileEntries, kMaxHeadCurvePoints> TOPMOV{};
    FArray2<double, kMaxPileEntries, kMaxHeadCurvePoints> TOPLOD{};
    FArray2<double, kMaxPileEntries, kMaxHeadCurvePoints> TIPMOV{};
    FArray2<double, kMaxPileEntries, kMaxHeadCurvePoints> TIPLOD{};
};

// Moment-curvature sets: the user sets 1..NMCSET, then those of the nonlinear cross sections.
// NMCCRV(s) curves of set s (one per axial load MCAXL), NMCPT(s, c) points of moment MCMOM and
// curvature MCCUR (radians per length). KMCSYM(s) = 1: the set is elastic-perfectly-plastic and
// has the bilinear copy MCMOMK/MCCURK (points 1-3, or 1-5 with non-symmetric sections: two
// negative, the origin, two positive).
struct MPhiBlk {
    FArray1<int, kMaxMcSets> NMCCRV{};
    FArray2<int, kMaxMcSets, kMaxMcCurves> NMCPT{};
    FArray2<double, kMaxMcSets, kMaxMcCurves> MCAXL{};
    FArray3<double, kMaxMcSets, kMaxMcCurves, kMaxMcPoints> MCMOM{};
    FArray3<double, kMaxMcSets, kMaxMcCurves, kMaxMcPoints> MCCUR{};
    FArray1<int, kMaxMcSets> KMCSYM{};
    FArray3<double, kMaxMcSets, kMaxMcCurves, kMaxBilinearPoints> MCMOMK{};
    FArray3<double, kMaxMcSets, kMaxMcCurves, kMaxBilinearPoints> MCCURK{};
};

// ---- Soil criteria: stiff clays, sands, silt, liquefied sand, rock, elastic subgrade
// Warnings written once per run. KE50WN(L): 1 once the warning that layer L's stiff clay has no
// usable e50 was written; the criteria set it on worker threads through std::atomic_ref.
struct PyWarnBlk {
    FArray1<int, kMaxLayers> KE50WN{};
};

// ---- Per-pile results of the last solution and the envelope store
// Node tables: quantity q (a result column) of node j of pile p at (p, j + 3, q), the head in
// slot 4 and the tip in slot NSEGP + 4; pile-major, so that a run touches only its own piles'
// pages of the 62 MB each table spans. Pile-top tables (p, c): columns 1-13 in the structural
// axes, 14-26 in the pile's axes (the plane model 1-7 and 14-20). Internal units. ENVRST and
// ENVRST2D clear the envelopes of the run's piles before each series.

inline constexpr int kNumTopValues = 26;   // pile-top values of a pile
inline constexpr int kNumCapEnvelope = 12; // cap envelope: loads 1-6, displacements 7-12
using NodeResultTable = FArray3Blocks<double, kMaxPileEntries, kNodeSlots, kNumResultCols>;

// Pile-top values (PTRES) and node results (PRRES) of every pile from the last output pass.
struct PileResultBlk {
    FArray2Rows<double, kMaxPileEntries, kNumTopValues> PTRES{};
    NodeResultTable PRRES{};
};

// Minimum envelopes of the current series: the cap at the origin, the pile tops, the profiles.
struct EnvMinBlk {
    FArray1<double, kNumCapEnvelope> ENVCAPMN{};
    FArray2Rows<double, kMaxPileEntries, kNumTopValues> ENVPTMN{};
    NodeResultTable ENVPRMN{};
};

// Maximum envelopes, laid out as the minima.
struct EnvMaxBlk {
    FArray1<double, kNumCapEnvelope> ENVCAPMX{};
    FArray2Rows<double, kMaxPileEntries, kNumTopValues> ENVPTMX{};
    NodeResultTable ENVPRMX{};
};

// Equivalent (secant) stiffnesses of every pile from the extra evaluation pass of an accepted
// solution (KFLAG 2): EQKTOP(p, 1) the head axial force in the pile's axes, (p, 2) axial force
// over axial head displacement, space (p, 3) torque over twist and (p, 4) the segment length,
// plane (p, 3) the segment length; EQKNOD(p, s, 1) the depth of node slot s below the head,
// (p, s, 2) and (p, s, 3) soil reaction over deflection in the lateral directions y and z (0
// where the deflection is negligible). Node slots as in PILERES.
inline constexpr int kNumEqkTop = 4;
inline constexpr int kNumEqkNode = 3;
struct EqkPileBlk {
    FArray2Rows<double, kMaxPileEntries, kNumEqkTop> EQKTOP{};
    FArray3Blocks<double, kMaxPileEntries, kNodeSlots, kNumEqkNode> EQKNOD{};
};

// The pile springs read back from the pile stiffness file: SEQ1 the head axial force, SEQAX the
// axial head spring, SEQTR the torsional head spring (space model), SEQNOD(p, k) the lateral
// spring of node k (1 the head): the secant soil stiffness times the segment length, halved at
// the head and the tip. Internal units.
struct EqSprBlk {
    FArray1<double, kMaxPileEntries> SEQ1{};
    FArray1<double, kMaxPileEntries> SEQAX{};
    FArray1<double, kMaxPileEntries> SEQTR{};
    FArray2<double, kMaxPileEntries, kNodeSlots> SEQNOD{};
};

// Plastic hinges of every pile as last recorded at an incremental point: HNGZ(p, s) and
// HNGY(p, s) the mark of node slot s about z and about y (slots 4 .. NSEGP + 4 written; after
// recording only the shallowest node of a run of hinge nodes keeps its mark), NHNGZ(p) and
// NHNGY(p) the number of hinges of the pile.
struct HingeBlk {
    FArray2<double, kMaxPileEntries, kNodeSlots> HNGZ{};
    FArray2<double, kMaxPileEntries, kNodeSlots> HNGY{};
    FArray1<int, kMaxPileEntries> NHNGZ{};
    FArray1<int, kMaxPileEntries> NHNGY{};
};

// The p-multipliers of closely spaced piles kept for each sense of movement (solve/redfac.cpp),
// slot 1 +Y, 2 -Y, 3 +Z, 4 -Z, each with the lines of the group it came from: a later call whose
// lines are the same, bit for bit, takes the kept factors. Empty after every reset, so that each
// run computes its own.
struct RedFacLines {
    std::vector<double> along;  // coordinate of the line along the movement
    std::vector<double> across; // and across it
    std::vector<double> diam;   // the diameter the line brings to the spacing ratio of a pair
    std::vector<int> pile;      // the pile the line belongs to
    int npile = 0;
    int mean_diameter = 0; // 1: a pair's ratio takes the mean of the two diameters
};
struct RedFacKeptBlk {
    std::array<RedFacLines, 4> LINES{};
    std::array<std::vector<double>, 4> FACTOR{}; // pile p at p - 1
    std::array<bool, 4> VALID{};
    RedFacLines SCRATCH{}; // the lines of the current call, its storage reused
};

// The depth-only p-y terms kept per pile between evaluations (soil/pykeep.cpp): each pile's
// store is allocated when the pile is first evaluated and freed with the block, so every run
// starts without any.
// The store's type belongs to soil/, above this folder: the deleter is the release routine that
// soil/ gives with each store.
struct PyKeptPile;
struct PyKeptPileFree {
    void (*release)(PyKeptPile*) = nullptr;
    void operator()(PyKeptPile* k) const {
        if (k != nullptr && release != nullptr) release(k);
    }
};
struct PyKeptBlk {
    std::array<std::unique_ptr<PyKeptPile, PyKeptPileFree>, kMaxPileEntries + 1> PILE{};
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
    X(RedFacKeptBlk, RFKEPT)                                                                       \
    X(UnitLabelBlk, ULABEL)                                                                        \
    X(ColLabelBlk, COLLBL)                                                                         \
    X(CurrentCaseBlk, CURCAS)                                                                      \
    X(AnalysisPointBlk, ANLPTS)                                                                    \
    X(TargetSearchBlk, TGTSRC)                                                                     \
    X(SolveFlagBlk, SOLFLG)                                                                        \
    X(EnvFlagBlk, ENVFLG)                                                                          \
    X(PileBlk, PILES)                                                                              \
    X(PileWorkPropBlk, PPROPS)                                                                     \
    X(NodalLoadBlk, DLNOD)                                                                         \
    X(SoilMovePileBlk, SMPP)                                                                       \
    X(EntryLineBlk, ENTLIN)                                                                        \
    X(PileRowBlk, TABLED)                                                                          \
    X(PilePropInBlk, TABLEE)                                                                       \
    X(CrossSectBlk, XSECT)                                                                         \
    X(SoilLayerBlk, TABLEF)                                                                        \
    X(InputLineBlk, INPLIN)                                                                        \
    X(PyPrintBlk, PYPRNT)                                                                          \
    X(PyInputBlk, TABLEG)                                                                          \
    X(RepPileBlk, REPPIL)                                                                          \
    X(LsInputBlk, TABLEH)                                                                          \
    X(TrInputBlk, TABLEI)                                                                          \
    X(McInputBlk, TABLEJ)                                                                          \
    X(McSectBlk, MCSECT)                                                                           \
    X(McKeyBlk, MCKEYP)                                                                            \
    X(RfDepthBlk, RFDEPTH)                                                                         \
    X(SoilMoveBlk, SOILMOV)                                                                        \
    X(CurveExportBlk, CRVEXP)                                                                      \
    X(LayerBlk, LAYERS)                                                                            \
    X(SoilProfileBlk, SOILPR)                                                                      \
    X(PyPileBlk, PYPILE)                                                                           \
    X(PileSectBlk, PSECT)                                                                          \
    X(PileNodeBlk, PILENODE)                                                                       \
    X(PyUserBlk, PYUSR)                                                                            \
    X(LsUserBlk, LSUSR)                                                                            \
    X(TrUserBlk, TRUSR)                                                                            \
    X(GenLsCurveBlk, GLSCRV)                                                                       \
    X(GenTrCurveBlk, GTRCRV)                                                                       \
    X(LsTableBlk, LSTAB)                                                                           \
    X(MPhiBlk, MPHI)                                                                               \
    X(PyCurveBlk, PYCURVE)                                                                         \
    X(PyWarnBlk, PYWARN)                                                                           \
    X(PileResultBlk, PILERES)                                                                      \
    X(EnvMinBlk, ENVMIN)                                                                           \
    X(EnvMaxBlk, ENVMAX)                                                                           \
    X(HingeBlk, HINGES)                                                                            \
    X(EqkPileBlk, EQKPILE)                                                                         \
    X(EqSprBlk, EQSPR)                                                                             \
    X(PyKeptBlk, PYKEPT)

// Each block is made once as the library loads and never destroyed (common/kept.hpp): a process
// may end while a run still uses them.
#define PC_DECLARE_BLOCK(type, name) extern type& name;
PC_BLOCKS(PC_DECLARE_BLOCK)
#undef PC_DECLARE_BLOCK

// Makes every block afresh, with the defaults at its members; std::bad_alloc when the system has
// no memory for a table of a block (each block is alive all the same, and a later reset tries
// again).
void reset_blocks();

} // namespace pc
