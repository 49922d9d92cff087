#pragma once
// The results reports and the minimum and maximum envelopes of the load cases and of the load
// combinations.

#include <array>
#include <functional>
#include <string_view>

#include "common/blocks.hpp"

namespace pc {

// Zero the envelope store of piles 1..NPILE before a series, so that what its updates do not
// reach reads 0: ENVRST the space model's (the 12 cap elements, the 26 pile-top columns, the
// profiles), ENVRST2D the plane model's (cap elements 1-3 and 7-9, pile-top columns 1-7 and
// 14-20, the profiles in full). Rows after NPILE are left as they are.
void ENVRST();
void ENVRST2D();
// b := -a over 6 components (0 becomes -0); b := a over 3. b may be a.
void NEG6(const double* a, double* b);
void COPY3(const double* a, double* b);
// Report writers of the space model (ENVEWR) and of the plane model (ENVEWR2D). series 1 the
// load cases, 2 the combinations; which 1 the minimum, 2 the maximum envelope; (0, 0) the
// report of the analysis just solved.
void ENVEWR(int series, int which);
void ENVEWR2D(int series, int which);

// ---- Result columns, pile profile writers and the pile-top scratch file (channel 13)
// What these read, by the names this build holds: the case and combination column flags
// LCASES.LCCOLF(case, k) and LCOMBS.CBCOLF(comb, k), the envelope flags LCASES.KCOLEC and
// LCOMBS.KCOLEB; CURCAS.ICOMB, ICUR, IAXVAR; CONTRL.IANTYP, IUNITS, IKIPS (TOKIP, TOFT);
// the labels COLLBL (COLHD1-3, the depth texts COLDP1-3 and COLSTR, the pile texts COLPL1,
// COLPL2 and COLST6) and ULABEL.UDEP2; the file name FNSCR as run_file_name(kChPileTop). A
// profile comes from PILERES.PRRES.block(p), ENVMIN.ENVPRMN.block(p) or ENVMAX.ENVPRMX.block(p)
// with h = PPROPS.HSEG(PILES.IPPROP(p)) and nlast = PPROPS.NSEGP(PILES.IPPROP(p)) + 4.
// The 29 result columns of a node (PRRES, ENVPRMN, ENVPRMX), flag k - 1 for column k: > 0
// printed. The inputs read here are the case's LCCOLF (CBCOLF for a combination) and the
// envelope reports' KCOLEC and KCOLEB (25 flags each); columns 26-29 have no input flag.
using ColumnFlags = std::array<int, kNumResultCols>;

// Flags of a table. mode 0 the current case or combination (ICOMB, ICUR), any other mode an
// envelope report (KCOLEB while ICOMB is not 0, else KCOLEC). axial: KLSUSR of the foundation
// or ILSCRV of one pile (> 0 a user load-settlement curve); axvar IAXVAR; model IANTYP. Columns
// 26-29 are never selected; the plane model drops its space-only columns; a user curve or
// axvar 0 drops 1, 5-8 and 18; a load case (ICOMB 0) drops 24 and 25.
void COLSEL(int mode, int axial, int axvar, int model, ColumnFlags& flags);
// The header rows over a table of the selected columns (COLLBL): mode 0 channel 16 with the
// depth column, 1 channel 18 and 2 channel 30 with the pile column and a star row, 3 channel 16
// and 4 channel 18 with the pile column and no star row. A column is 12 characters wide, the
// first 14 (mode 0), 11 (1, 2) or 15 (3, 4).
void COLHDR(int mode, const ColumnFlags& flags);

// One pile's node profile P: the 107 x 29 block of PRRES, ENVPRMN or ENVPRMX of the pile
// ((s, k) at P[(s - 1) + 107 (k - 1)]), the head in slot 4, the tip in slot nlast; h the node
// spacing (internal length).
// Compact report (channel 14): the column count and flags, then one row per node in internal
// units, full precision. axial ILSCRV of the pile, axvar IAXVAR, icomb ICOMB, model IANTYP.
void PROFWR(int nlast, int axial, int axvar, int icomb, int model, double h, const double* P);
// Results report (channel 16): the head row and one row every nstep nodes, the selected
// columns in printing units, 12 characters each (rows of 1 + 12 (1 + selected) characters).
void PROFDLM(const ColumnFlags& flags, int nlast, int nstep, int model, double h, const double* P);
// Pile-top scratch file (channel 13): records 5-8 of pile `pile`, the minimum and the maximum
// of every column along the pile in printing units, each with its depth (a tie keeps the
// shallower node).
void PROFEXT(int pile, int nlast, int model, double h, const double* P);
// Records 1-4 of pile p on channel 13 from its 26 pile-top values top[c - 1] (a row of PTRES,
// ENVPTMN or ENVPTMX): displacements as held, forces, moments and the head stress in printing
// units. model IANTYP: the plane model writes 3 displacements and 3 forces and the stress.
void PTOPSCR(int p, int model, const double* top);

// Pile reports of a point of an incremental (pushover) analysis: space (ENVEWRP) and plane
// (ENVEWR2DP) model, from the current results of every pile.
void ENVEWRP();
void ENVEWR2DP();
// Cap results of a point of an incremental analysis: model IANTYP (2 plane: 3 values each, 3
// space: 6), n the point, factor its load factor, load the equivalent load and disp the cap
// displacement at the origin, internal units.
void CAPWR(int model, int n, double factor, const double* load, const double* disp);
// The same values in the layout of the incremental table (PUSHWR) and that table's heading
// (PUSHTB); no step of the analysis calls them.
void PUSHWR(int model, int n, double factor, const double* load, const double* disp);
void PUSHTB(int model);

// ---- Pile-top tables read back from the scratch file (channel 13)
// The tables of a point of an incremental analysis: kind 1 the structural axes, 2 the pile axes,
// 3 the profile extremes; part 1 displacements (kind 3: minima), 2 reactions (kind 3: maxima),
// 3 with kind 2 the stress alone (space only); flags the selected columns; iprint IPRINT.
void PTOPWR(int kind, int part, int npile, const ColumnFlags& flags, int iprint);
void PTOPWR2D(int kind, int part, int npile, const ColumnFlags& flags, int iprint);
// The pile-axes tables, the lateral heading and the profile extremes of a point in their order;
// no step of the analysis calls them (the pile reports write the same sequence themselves).
void PTOPWRA(int npile, const ColumnFlags& flags, int iprint);
void PTOPWRA2D(int npile, const ColumnFlags& flags, int iprint);
// The summary tables of the case and envelope reports (channels 18 and 30): PTOPENVS writes
// them all, PTOPENV one table (kind and part as for PTOPWR).
void PTOPENVS(int npile, const ColumnFlags& flags);
void PTOPENVS2D(int npile, const ColumnFlags& flags);
void PTOPENV(int kind, int part, int npile, const ColumnFlags& flags);
void PTOPENV2D(int kind, int part, int npile, const ColumnFlags& flags);

// Opens channel 13 on FNSCR from its first record: to write (emptied) or to read. False when the
// file cannot be opened.
bool open_pile_top_scratch(bool for_reading);
// Values of one record of channel 13, taken from their columns (a blank field or one past the
// end of the record reads as 0); each returns false when a field holds no number, and then
// leaves 0 in that value.
// Records 1-4: value k of 7 (space model) or of 6 (plane model; value 7 is 0); pile the number
// written in the record.
bool read_ptop_values(std::string_view rec, int model, int& pile, std::array<double, 7>& v);
// Records 5 and 7: the pile number and the 29 extremes.
bool read_prof_values(std::string_view rec, int& pile, std::array<double, kNumResultCols>& v);
// Records 6 and 8: the 5-character depth label ("x(FT)", "x( M)") and the 29 depths.
bool read_prof_depths(std::string_view rec,
                      FString<5>& label,
                      std::array<double, kNumResultCols>& d);

// Running extremes over the piles of a table of n values (n <= 29): the minimum and the maximum
// of each value with the pile that holds it (and, for a profile table, its depth). The table
// writer passes each pile's values in file order; p is that position (1 .. NPILE), not the
// number read from the record: p 1 starts the extremes, a tie keeps the earlier pile.
struct PileExtremes {
    std::array<int, kNumResultCols> imin{}, imax{};
    std::array<double, kNumResultCols> cur{}, vmin{}, vmax{};
    std::array<double, kNumResultCols> dcur{}, dmin{}, dmax{};
    PileExtremes() { reset(); }
    // Indices 1, values and depths 0: what a table of no piles shows.
    void reset();
};
void PTMNMX2(int p, int n, int* imin, int* imax, const double* cur, double* vmin, double* vmax);
void PTMNMX(int p,
            int n,
            int* imin,
            int* imax,
            const double* cur,
            double* vmin,
            double* vmax,
            const double* dcur,
            double* dmin,
            double* dmax);

// The blocks of piles 1..NPILE on the pile equivalent-stiffness file (channel 23, open, after
// the cap's matrix at the origin), from EQKPILE; nothing when IREADK is not 0. PSTFWR: three
// head values and the stiffnesses in y and z at each node; PSTFWR2D: two head values and one
// stiffness.
void PSTFWR();
void PSTFWR2D();

// ---- Plastic hinges of an incremental point (HINGES)
// Records one pile's hinge marks from its profile P (layout as above; column 28 about z for
// HNGRCZ, column 29 about y for HNGRCY) into its slots 4 .. nlast: a run of consecutive marked
// nodes (mark > 0) is one hinge, kept at its shallowest node, the others cleared. The pile's
// hinge count is stored; count, the caller's counter of piles with hinges in that direction,
// gains 1 when the pile has any marked node. nlast below 4 only zeroes the count.
void HNGRCZ(int pile, int& count, int nlast, const double* P);
void HNGRCY(int pile, int& count, int nlast, const double* P);
// The hinge rows of piles 1 .. NPILE, each at its depth below the head in printing units, to
// channel 18 and, when IPRINT is above 1, to channel 16: HNGWRZ about z without a direction text
// (the plane model's rows), HNGWRY about y with "Y-DIR".
void HNGWRZ();
void HNGWRY();
// The hinge table of an incremental point after its pile tables: title, heading and rows, only
// when the counters of piles with hinges add up to more than 0. model IANTYP: the plane model
// (2) shows z only and no direction column (count_y is not read); the space model both
// directions, "Z-DIR" then "Y-DIR".
void write_hinge_table(int model, int count_z, int count_y);

// The calls that other folders make into the reports, as one table: each entry is the routine of
// this build until a test puts a double in its place; reset_report_hooks() puts the routines
// back. Callers outside this folder call through the table, never the routine itself.
struct ReportHooks {
    std::function<void()> envrst;
    std::function<void()> envrst2d;
    std::function<void(int series, int which)> envewr;
    std::function<void(int series, int which)> envewr2d;
};
ReportHooks& report_hooks();
void reset_report_hooks();

} // namespace pc
