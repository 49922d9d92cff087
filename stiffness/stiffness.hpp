#pragma once
// Stiffness estimation: the cap stiffness degree of freedom by degree of freedom, the load
// factor toward a target displacement, the incremental (pushover) headings and the equivalent
// stiffness of the foundation at the origin. Load vectors are at the cap origin in the order
// FX, FY, FZ, MX, MY, MZ (the plane model uses the first three as FX, FY, MZ).

#include <functional>
#include <string>

#include "common/blocks.hpp"
#include "common/farray.hpp"
#include "solve/solve.hpp"

namespace pc {

// Heading of the estimation toward target displacements (channels 16, 18, 14, 10): the title,
// the basis and the units of the loads, displacements and stiffness terms; kind is the target
// mode of the case (0 total applied load, otherwise target deflection).
void CAPKHDR(int kind, int iantyp);

// Report of one accepted point of the estimation toward target displacements (channels 18, 16,
// 14): the point and its factor, the target against the computed displacement (TGTWR), the
// equivalent load and the cap displacement at the origin (loado, dispo: 3 or 6 values). itarget
// is the count W of load factors in front of the target entries of the point table stlev.
void PNTWR(int itarget,
           int iantyp,
           int ipoint,
           double factor,
           double cmpdsp,
           double tgtdsp,
           const FArray1<double, kMaxPoints>& stlev,
           const FArray1<double, 6>& loado,
           const FArray1<double, 6>& dispo);
// The line of the target against the computed displacement of the controlled degree of freedom
// (entry W + 2 of stlev) on unit 16 or 18; nothing in target mode 0 (entry W + 1). Values as
// held; the length label after displacements only.
void TGTWR(int unit,
           int itarget,
           int iantyp,
           double computed,
           double target,
           const FArray1<double, kMaxPoints>& stlev);

// Opens degree-of-freedom point idof (1..ndof) of a degree-of-freedom estimation; mode 2 (the
// applied force of idof), 1 the displacement-controlled variant. Prints the point's title on the
// results, summary and compact reports. skip := 1 when the magnitude of load(idof) is below
// 1.0E-12 (a single-precision constant): that degree of freedom cannot be loaded, the point is
// not solved, the status file gets for each of the nlev levels the point's line and "    5
// ANALYSIS SKIPPPED ...", and (mode 2) channel 11 gets one unit-vector record per level and the
// compact report one line -level per level. Else 0.
void CAPDOF(
    int mode, int idof, int iantyp, int nlev, int ndof, const FArray1<double, 6>& load, int& skip);

// Stiffness of the cap at the origin from the flexibility records of channel 11 (open, holding
// the estimation's records): per level, the flexibility matrix of the ndof points (3 plane, else
// 6) is inverted and printed on the results, summary and compact reports. Nothing unless iprt
// is 1; idiag 1 keeps only the diagonal terms of each flexibility column. A degree of freedom
// not estimated (its record the unit vector) is printed as 1.0 with a warning; a singular
// flexibility matrix is warned about and its level printed without stiffness; records missing
// or unreadable are warned about and no stiffness is printed. ldim is the leading dimension of
// the cap matrices (6); levels holds the load factor of each level. Channel 11 is left closed.
void CAPFLEX(
    int iprt, int idiag, int nlev, int ndof, int ldim, const FArray1<double, kMaxPoints>& levels);
// The space form of CAPFLEX (6 degrees of freedom), with the same arguments.
void CAPFLEX6(
    int iprt, int idiag, int nlev, int ndof, int ldim, const FArray1<double, kMaxPoints>& levels);

// Heading of the incremental (pushover) analysis (channels 16, 18, 14, 10).
void PUSHHDR();

// The next load factor of the target search into FACNXT, from the NFACH recorded pairs
// (DSPHST, FACHST) and TGTDSP: 0 without pairs; the secant through the origin with one pair
// (1.0 when its displacement is within 1.0E-4 of zero); with more, the newest pair is first put
// in ascending order of factor, then the factor is interpolated linearly in displacement
// between the bracketing pairs, or extrapolated from the first or the last two.
void FACTGT();

// Tables of one degree-of-freedom point (load and displacements, flexibility) on the results,
// summary and compact reports, read back from channel 12 (open, holding the point's nlev record
// pairs); nothing unless iptmod is 2. hold12 is the driver's flag that channel 12 is open: 0 on
// return, channel 12 being closed here. Records missing or unreadable end the rows with a warning.
void CAPTBL(int iptmod, int ipoint, int nlev, int iantyp, int ndof, int& hold12);

// The records of the degree-of-freedom estimation on channels 11 and 12 are written by
// write_dof_record (solve/solve.hpp), the one writer of their layout.
enum class DofRecord { Ok, End, Bad };
// Reads the next record list-directed: its integer and count reals (a record that holds more is
// passed over). line: the file line reached. End at the end of the file, Bad when a value does
// not read as a number.
DofRecord read_dof_record(int unit, int& level, double* values, int count, int& line);
// The warning when a reader finds the records short or unreadable: names the file, the line, the
// record expected and what is therefore not printed. Every level of a point writes its records,
// so the file did not keep what the run wrote: the run is marked to end with kStatusRunFile
// (KFILER).
void warn_dof_records(
    int unit, DofRecord why, int line, const std::string& item, const std::string& consequence);
// A report row opened as "(5X,I5,2X,\)": 5 blanks, i in 5 columns and 2 blanks, written as
// blanks (not left as a position) so that the fields that follow on the line keep their columns.
void open_dof_row(int unit, int i);
// The warning when the file of channel 11 or 12 cannot be opened again for reading; the run is
// marked to end with kStatusRunFile (KFILER).
void warn_dof_file_unopened(int unit, const std::string& consequence);

// Reads back the pile equivalent stiffnesses that the last solution wrote to channel 23 (open,
// from its first line) into EQSPR. kread := 1 when every pile's block was read; 0, after a
// warning naming the file's line, when the file ends early (a point that ran no
// equivalent-stiffness pass) or a field does not read as a number: the point then has no
// stiffness matrix at the origin to compute.
void PRESRD(int& kread);

// The equivalent stiffness matrix of the foundation at the origin after an accepted estimation
// point: rows and columns 1..n of stiffness (6 x 6 by columns; n = 3 plane, 6 space) receive the
// sum over the piles of each pile's linear head stiffness (PHSTF, PHSTF2D on the springs of
// EQSPR) carried to the origin, PNUM times in the plane; the other entries are left as they
// were. axial 1 adds the axial-force terms in the pile elements; nlev is the count W of load
// factors of the case, point and factor those of the point; pres and ures the cap's load and
// displacement at the origin. Writes the trace (29), the matrix (24), the point report (PNTWR)
// and the matrix on 16, 18 and 14. The piles run in parallel on the threads last set; the sum
// is made in pile order, the same on any thread count. The status word is not changed.
void CAPTSTF(int& status,
             int axial,
             int nlev,
             int point,
             double factor,
             const FArray1<double, 6>& pres,
             const FArray1<double, 6>& ures,
             FArray2<double, 6, 6>& stiffness);

// The plane transformations of pile `pile`, from its head depth PTOPX (X), horizontal head
// coordinate PTOPY (Y) and batter PBATT (b): H = [[1, 0, -Y], [0, 1, X], [0, 0, 1]] carries the
// origin's displacements and rotation to the head, R = [[c, s, 0], [-s, c, 0], [0, 0, 1]]
// (c = cos b, s = sin b) turns cap components into the pile's axial, lateral and rotation ones.
// Returned as H^T, R^T, H, R.
void PTRAN2D(int pile,
             FArray2<double, 3, 3>& HT,
             FArray2<double, 3, 3>& RT,
             FArray2<double, 3, 3>& H,
             FArray2<double, 3, 3>& R);

// Beam-column elements of the pile chains (degrees of freedom of a node: u, v, w, twist,
// rotation about local y, rotation about local z; the first node's six, then the second's).
// ke (12 x 12) is overwritten: the elastic terms and, with igeom 1, the terms of the axial force
// p (a positive p lowers the lateral terms). BEAMK2D is the v, rotation-about-z plane of BEAMK
// with the axial terms (u, v, rotation per node; ke 6 x 6).
void BEAMK(double eiz,
           double eiy,
           double ea,
           double gj,
           double length,
           double p,
           int igeom,
           FArray2<double, 12, 12>& ke);
void BEAMK2D(double ei, double ea, double length, double p, int igeom, FArray2<double, 6, 6>& ke);
// Static condensation keeping the last m of n degrees of freedom: a (n x n, by columns) is
// reduced in place by Gauss elimination without pivoting, c (m x m, by columns) receives the
// condensed matrix. iflag 1 when an exactly zero pivot stopped the elimination (c then all zero).
void CONDNS(double* a, double* c, int n, int m, int& iflag);
// Linear head stiffness of pile `pile` in its own axes (space 6 x 6, plane 3 x 3: axial,
// lateral, rotation) from the chain on the springs of EQSPR, with the head connection applied;
// igeom 1 adds the axial-force terms of SEQ1. The status word is passed through untouched.
// Safe to call for different piles at once.
void PHSTF(int pile, int igeom, int& status, FArray2<double, 6, 6>& khead);
void PHSTF2D(int pile, int igeom, int& status, FArray2<double, 3, 3>& khead);

// The calls that the analysis points make into the stiffness estimation, as one table: each
// entry is the routine of this build until a test puts a double in its place;
// reset_stiffness_hooks() puts the routines back. Callers outside this folder call through the
// table, never the routine itself.
struct StiffnessHooks {
    std::function<decltype(CAPKHDR)> capkhdr;
    std::function<decltype(CAPDOF)> capdof;
    std::function<decltype(CAPFLEX)> capflex;
    std::function<decltype(PUSHHDR)> pushhdr;
    std::function<decltype(FACTGT)> factgt;
    std::function<decltype(CAPTBL)> captbl;
    std::function<decltype(PRESRD)> presrd;
    std::function<decltype(CAPTSTF)> captstf;
};
StiffnessHooks& stiffness_hooks();
void reset_stiffness_hooks();

} // namespace pc
