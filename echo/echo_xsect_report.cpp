// The report "* PILE CROSS SECTIONS PROPERTIES *": one table of the elastic cross sections (two
// rows for a tapered one, top and bottom) and one of the nonlinear cross sections, in the plane
// or the space layout. Dimensions in in or mm, areas and second moments in their powers, forces
// and moments in lb, kips or kN.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo_xsect.hpp"

namespace pc {
namespace {

const Format kReportHead("(/,5X,'* PILE CROSS SECTIONS PROPERTIES *')");
const Format kElasticHead("(/,5X,'         ELASTIC SECTIONS         ')");
const Format kNonlinearHead("(/,5X,'         NONLINEAR SECTIONS       ')");
const Format kElasticColsPlane("(/,5X,'  SECT',11X,'DIAM,',A2,8X,'PERIM,',A2,4X,'AREA,',A2,A2,A1,"
                               "4X,'  I,',A2,A2,A1,4X,' Mn,',A3,A1,A2,5X,' Vn,',A3)");
const Format kElasticColsSpace("(/,2X,'  SECT',9X,'DIAM,',A2,5X,'PERIM,',A2,3X,'AREA,',A2,A2,A1,"
                               "2X,' Iz,',A2,A2,A1,3X,' Iy,',A2,A2,A1,2X,' GJ,',A3,A1,A2,A2,A1,"
                               "2X,' Mn,',A3,A1,A2,3X,' Vn,',A3)");
const Format kNonlinearColsPlane("(/,5X,'  SECT',11X,'DIAM,',A2,5X,'PERIM,',A2,4X,'AREA,',A2,A2,"
                                 "A1,4X,'  I,',A2,A2,A1,4X,' EI INDEX ',4X,' Mn,',A3,A1,A2,5X,"
                                 "' Vn,',A3)");
const Format kNonlinearColsSpace("(/,2X,'  SECT',4X,'DIAM,',A2,3X,'PERIM,',A2,1X,'AREA,',A2,A2,"
                                 "A1,2X,' Iz,',A2,A2,A1,2X,' Iy,',A2,A2,A1,1X,' GJ,',A3,A1,A2,A2,"
                                 "A1,2X,' EIz IND ',' EIy IND ',1X,' Mn,',A3,A1,A2,3X,' Vn,',A3)");

double prop(int x, int k) { return XSECT.XSPROP(x, k); }

void column_line(const Format& plane, const Format& space) {
    const auto& u = ULABEL;
    if (CONTRL.IANTYP == 3)
        write_fmt(kChEcho, space,
                  {u.USML2,  u.USML2, u.USML2,  u.CSTAR2, u.CSQ,   u.USML2, u.CSTAR2,
                   u.CFOUR,  u.USML2, u.CSTAR2, u.CFOUR,  u.UFRP3, u.CDASH, u.ULEN2,
                   u.CSTAR2, u.CSQ,   u.UFRP3,  u.CDASH,  u.ULEN2, u.UFRP3});
    else
        write_fmt(kChEcho, plane,
                  {u.USML2, u.USML2, u.USML2, u.CSTAR2, u.CSQ, u.USML2, u.CSTAR2, u.CFOUR, u.UFRP3,
                   u.CDASH, u.ULEN2, u.UFRP3});
}

// The values of one row of the elastic table from the columns of one end (offset 0 the top,
// 18 the bottom; the perimeter's bottom is column 39).
void elastic_values(int x, int end) {
    const int perim = end == 0 ? 38 : 39;
    if (CONTRL.IANTYP == 3) {
        WRREAL(kChEcho, 12, 4, TOMM(prop(x, 1 + end)));
        WRREAL(kChEcho, 14, 5, TOMM(prop(x, perim)));
        WRREAL(kChEcho, 12, 4, TOMM2(prop(x, 10 + end)));
        WRREAL(kChEcho, 12, 4, TOMM4(prop(x, 11 + end)));
        WRREAL(kChEcho, 12, 4, TOMM4(prop(x, 12 + end)));
        WRBLNK(kChEcho, 1);
        for (const int k : {14, 15, 16})
            WRREAL(kChEcho, 12, 4, TOKIP(prop(x, k + end)));
    } else {
        WRREAL(kChEcho, 14, 5, TOMM(prop(x, 1 + end)));
        WRREAL(kChEcho, 14, 5, TOMM(prop(x, perim)));
        WRREAL(kChEcho, 14, 5, TOMM2(prop(x, 10 + end)));
        WRREAL(kChEcho, 14, 5, TOMM4(prop(x, 11 + end)));
        WRREAL(kChEcho, 14, 5, TOKIP(prop(x, 15 + end)));
        WRREAL(kChEcho, 14, 5, TOKIP(prop(x, 16 + end)));
    }
    WREOL(kChEcho);
}

void elastic_rows(int x) {
    const bool space = CONTRL.IANTYP == 3;
    const bool tapered = XSECT.IXSTAP(x) != 0;
    WRBLNK(kChEcho, space ? 2 : 5);
    WRINT(kChEcho, 5, x);
    WRBLNK(kChEcho, 1);
    if (tapered) {
        WRBLNK(kChEcho, 1);
        WRS3(kChEcho, "TOP");
        if (!space) WRBLNK(kChEcho, 1);
    } else {
        WRBLNK(kChEcho, space ? 4 : 5);
    }
    elastic_values(x, 0);
    if (!tapered) return;
    WRBLNK(kChEcho, space ? 9 : 12);
    WRS3(kChEcho, "BOT");
    if (!space) WRBLNK(kChEcho, 1);
    elastic_values(x, 18);
}

// What the nonlinear table shows of a section's second moment and set for one bending
// direction: a type-10 section without a user set its second moment (and set 0), one with a
// user set 0.0 and the set; every other nonlinear section 0.0 and 0 (its generated sets are
// listed with the moment-curvature sets).
struct BendingEntry {
    double inertia;
    int set;
};
BendingEntry bending_entry(int x, int set, int column) {
    if (XSECT.NLTYPE(x) != 10) return {0.0, 0};
    if (set == 0) return {TOMM4(prop(x, column)), 0};
    return {0.0, set};
}

void nonlinear_row(int x) {
    const auto& s = XSECT;
    const BendingEntry z = bending_entry(x, s.MCSETZ(x), 11);
    if (CONTRL.IANTYP == 3) {
        const BendingEntry y = bending_entry(x, s.MCSETY(x), 12);
        WRBLNK(kChEcho, 2);
        WRINT(kChEcho, 5, x);
        WRBLNK(kChEcho, 1);
        WRREAL(kChEcho, 11, 4, TOMM(prop(x, 1)));
        WRREAL(kChEcho, 11, 4, TOMM(prop(x, 38)));
        WRREAL(kChEcho, 11, 4, TOMM2(prop(x, 10)));
        WRREAL(kChEcho, 11, 4, z.inertia);
        WRREAL(kChEcho, 11, 4, y.inertia);
        WRBLNK(kChEcho, 2);
        WRREAL(kChEcho, 11, 4, TOKIP(prop(x, 14)));
        WRBLNK(kChEcho, 2);
        WRINT(kChEcho, 5, z.set);
        WRBLNK(kChEcho, 4);
        WRINT(kChEcho, 5, y.set);
        WRBLNK(kChEcho, 4);
        WRREAL(kChEcho, 11, 4, TOKIP(prop(x, 15)));
        WRREAL(kChEcho, 11, 4, TOKIP(prop(x, 16)));
    } else {
        WRBLNK(kChEcho, 5);
        WRINT(kChEcho, 5, x);
        WRBLNK(kChEcho, 6);
        WRREAL(kChEcho, 14, 5, TOMM(prop(x, 1)));
        WRREAL(kChEcho, 14, 5, TOMM(prop(x, 38)));
        WRREAL(kChEcho, 14, 5, TOMM2(prop(x, 10)));
        WRREAL(kChEcho, 14, 5, z.inertia);
        WRBLNK(kChEcho, 5);
        WRINT(kChEcho, 5, z.set);
        WRREAL(kChEcho, 14, 5, TOKIP(prop(x, 15)));
        WRREAL(kChEcho, 14, 5, TOKIP(prop(x, 16)));
    }
    WREOL(kChEcho);
}

} // namespace

// A cross section whose IXSNL is neither 0 nor 1 is in neither table.
void echo_cross_section_report() {
    const auto& s = XSECT;
    bool elastic = false;
    bool nonlinear = false;
    for (int x = 1; x <= s.NSECT; ++x) {
        elastic = elastic || s.IXSNL(x) == 0;
        nonlinear = nonlinear || s.IXSNL(x) != 0;
    }
    write_fmt(kChEcho, kReportHead, {});
    if (elastic) {
        write_fmt(kChEcho, kElasticHead, {});
        column_line(kElasticColsPlane, kElasticColsSpace);
        for (int x = 1; x <= s.NSECT; ++x)
            if (s.IXSNL(x) == 0) elastic_rows(x);
    }
    if (nonlinear) {
        write_fmt(kChEcho, kNonlinearHead, {});
        column_line(kNonlinearColsPlane, kNonlinearColsSpace);
        for (int x = 1; x <= s.NSECT; ++x)
            if (s.IXSNL(x) == 1) nonlinear_row(x);
    }
}

} // namespace pc
