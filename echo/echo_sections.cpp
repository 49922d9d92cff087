// The pile properties step of the input echo: the working property table PPROPS and the section
// table PSECT from Table E, the cap's property, the echo of Table E and of the sections, the
// numbering of the moment-curvature sets generated from the nonlinear cross sections, the
// cross-section echo and report, and the expansion of the cross sections into the top and bottom
// values of every section that the lookups by depth read for the rest of the run.
#include <cmath>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/lines.hpp"
#include "common/units.hpp"
#include "echo/echo.hpp"
#include "echo/echo_xsect.hpp"
#include "soil/soil.hpp"

namespace pc {
namespace {

const Format kTableEHead("(/,/,/,5X,'* TABLE E *   PILE GEOMETRY AND PROPERTIES ',/,"
                         "5X,'              PILE TYPE = 1 - DRIVEN PILE',/,"
                         "5X,'                        = 2 - DRILLED SHAFT')");
const Format kTableECols("(/,7X,'PROP  ',' SECTS ','  INC  ','   PILE TYPE',6X,'LENGTH,',A3)");
const Format kSectionsHead("(/,5X,'* PILE SECTIONS *',/,/,"
                           "7X,'PROP    ','SECT',6X,'FROM,',A2,9X,'TO,',A2,4X,'CROSS SECT')");

// Row NPPROP+1 of the property and section tables: the cap.
int cap_row() { return TABLEE.NPPROP + 1; }

// Properties and their sections as Table E gives them; moduli and set numbers cleared until the
// cross sections are known. Then the cap's property: one section over the cap's thickness.
void build_properties() {
    const auto& e = TABLEE;
    auto& pp = PPROPS;
    auto& t = PSECT;
    for (int p = 1; p <= e.NPPROP; ++p) {
        pp.NPSEC(p) = e.TENSEC(p);
        pp.NSEGP(p) = e.TENINC(p);
        pp.IPTYPE(p) = e.TETYPE(p);
        pp.PLENG(p) = e.TELEN(p);
        for (int j = 1; j <= pp.NPSEC(p); ++j) {
            t.SECTOP(p, j) = e.TEFROM(p, j);
            t.SECBOT(p, j) = e.TETO(p, j);
            t.ISECXS(p, j) = e.TEXSEC(p, j);
            t.EMODT(p, j) = t.EMODB(p, j) = 0.0;
            t.IEIZ(p, j) = t.IEIY(p, j) = 0;
        }
    }
    const int c = cap_row();
    const auto& cap = CAPDAT;
    pp.NPSEC(c) = 1;
    pp.NSEGP(c) = cap.NCAPIN;
    pp.PLENG(c) = cap.CAPTHK;
    pp.IPTYPE(c) = 0;
    t.SECTOP(c, 1) = 0.0;
    t.SECBOT(c, 1) = cap.CAPTHK;
    t.ISECXS(c, 1) = 0;
    t.EMODT(c, 1) = t.EMODB(c, 1) = 0.0;
    t.IEIZ(c, 1) = t.IEIY(c, 1) = 0;
}

// Table E and the list of sections (the cap's property is not listed); lengths in ft or m.
void echo_table_e() {
    const auto& pp = PPROPS;
    const auto& t = PSECT;
    const auto& u = ULABEL;
    const int n = TABLEE.NPPROP;
    write_fmt(kChEcho, kTableEHead, {});
    write_fmt(kChEcho, kTableECols, {u.UDEP3});
    for (int p = 1; p <= n; ++p) {
        WRBLNK(kChEcho, 5);
        WRINT(kChEcho, 5, p);
        WRINT(kChEcho, 7, pp.NPSEC(p));
        WRINT(kChEcho, 8, pp.NSEGP(p));
        WRINT(kChEcho, 11, pp.IPTYPE(p));
        WRBLNK(kChEcho, 3);
        WRREAL(kChEcho, 16, 4, TOFT(pp.PLENG(p)));
        WREOL(kChEcho);
    }
    write_fmt(kChEcho, kSectionsHead, {u.UDEP2, u.UDEP2});
    for (int p = 1; p <= n; ++p)
        for (int j = 1; j <= pp.NPSEC(p); ++j) {
            WRBLNK(kChEcho, 5);
            WRINT(kChEcho, 5, p);
            WRINT(kChEcho, 8, j);
            WRBLNK(kChEcho, 1);
            WRREAL(kChEcho, 14, 5, TOFT(t.SECTOP(p, j)));
            WRREAL(kChEcho, 15, 5, TOFT(t.SECBOT(p, j)));
            WRINT(kChEcho, 8, t.ISECXS(p, j));
            WREOL(kChEcho);
        }
}

// The generated moment-curvature sets follow the user sets of Table J: one per nonlinear cross
// section other than type 10 (user-defined), two in the space model (about z, then about y).
// Type-10 sections keep the sets that the input gives them.
void number_generated_sets() {
    auto& s = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    int n = TABLEJ.NMCSET;
    for (int x = 1; x <= s.NSECT; ++x) {
        if (s.IXSNL(x) != 1 || s.NLTYPE(x) == 10) continue;
        s.MCSETZ(x) = ++n;
        if (space) s.MCSETY(x) = ++n;
    }
}

// The modulus of each section and, for a nonlinear cross section, its sets.
void assign_moduli_and_sets() {
    const auto& s = XSECT;
    auto& t = PSECT;
    for (int p = 1; p <= TABLEE.NPPROP; ++p)
        for (int j = 1; j <= PPROPS.NPSEC(p); ++j) {
            const int x = t.ISECXS(p, j);
            t.EMODT(p, j) = s.XSPROP(x, 17);
            t.EMODB(p, j) = s.XSPROP(x, 35);
            if (s.IXSNL(x) != 0) {
                t.IEIZ(p, j) = s.MCSETZ(x);
                t.IEIY(p, j) = s.MCSETY(x);
            }
        }
}

using SectionColumn = FArray2<double, kMaxPropRows, kMaxPropSections>;

// One end of the sections (top or bottom): the cross-section columns it is taken from and the
// section-table columns it fills.
struct SectionEnd {
    int k_diam, k_area, k_perim, k_gj, k_mnz, k_vnz, k_mny, k_vny, k_iz, k_iy; // of XSPROP
    SectionColumn &diam, &area, &perim, &gj, &mnz, &vnz, &mny, &vny, &mn, &vn, &iz, &iy;
    SectionColumn &emod, &eiz, &eiy, &curz, &cury;
};

// One end of section (p, j) from cross section x. The space model takes Mn and Vn as the
// resultants of the two bending directions; the plane model has the z values alone and leaves
// the y capacities and curvature 0. Inertias below 1e-10 come from the width (0.0491 D^4). The
// curvature at the capacity of a section with a specified moment capacity is Mn / EI: the input
// check has made sure that EI is not zero there.
void expand_end(int p, int j, int x, const SectionEnd& e) {
    const auto& xs = XSECT;
    const bool space = CONTRL.IANTYP == 3;
    e.diam(p, j) = xs.XSPROP(x, e.k_diam);
    e.area(p, j) = xs.XSPROP(x, e.k_area);
    e.perim(p, j) = xs.XSPROP(x, e.k_perim);
    e.gj(p, j) = xs.XSPROP(x, e.k_gj);
    const double mz = e.mnz(p, j) = xs.XSPROP(x, e.k_mnz);
    const double vz = e.vnz(p, j) = xs.XSPROP(x, e.k_vnz);
    if (space) {
        const double my = e.mny(p, j) = xs.XSPROP(x, e.k_mny);
        const double vy = e.vny(p, j) = xs.XSPROP(x, e.k_vny);
        e.mn(p, j) = std::sqrt(mz * mz + my * my);
        e.vn(p, j) = std::sqrt(vz * vz + vy * vy);
    } else {
        e.mn(p, j) = mz;
        e.vn(p, j) = vz;
    }
    e.iz(p, j) = section_inertia(xs.XSPROP(x, e.k_iz), e.diam(p, j));
    e.iy(p, j) = section_inertia(xs.XSPROP(x, e.k_iy), e.diam(p, j));
    e.eiz(p, j) = e.iz(p, j) * e.emod(p, j);
    e.eiy(p, j) = e.iy(p, j) * e.emod(p, j);
    if (PSECT.ISECMN(p, j) < 1) return;
    PC_ASSERT(e.eiz(p, j) != 0.0);
    e.curz(p, j) = mz / e.eiz(p, j);
    if (!space) return;
    PC_ASSERT(e.eiy(p, j) != 0.0);
    e.cury(p, j) = e.mny(p, j) / e.eiy(p, j);
}

void expand_sections() {
    const auto& xs = XSECT;
    auto& t = PSECT;
    const SectionEnd top{1,       10,      38,      14,      15,      16,      40,
                         42,      11,      12,      t.DIAMT, t.AREAT, t.PERIT, t.GJT,
                         t.XMNZT, t.XVNZT, t.XMNYT, t.XVNYT, t.XMNT,  t.XVNT,  t.XIZT,
                         t.XIYT,  t.EMODT, t.EIZT,  t.EIYT,  t.CURZT, t.CURYT};
    const SectionEnd bottom{19,      28,      39,      32,      33,      34,      41,
                            43,      29,      30,      t.DIAMB, t.AREAB, t.PERIB, t.GJB,
                            t.XMNZB, t.XVNZB, t.XMNYB, t.XVNYB, t.XMNB,  t.XVNB,  t.XIZB,
                            t.XIYB,  t.EMODB, t.EIZB,  t.EIYB,  t.CURZB, t.CURYB};
    for (int p = 1; p <= TABLEE.NPPROP; ++p)
        for (int j = 1; j <= PPROPS.NPSEC(p); ++j) {
            const int x = t.ISECXS(p, j);
            t.ISECTP(p, j) = xs.IXSTAP(x);
            t.ISECNL(p, j) = xs.IXSNL(x);
            t.ISECMN(p, j) = xs.IXSMN(x);
            expand_end(p, j, x, top);
            expand_end(p, j, x, bottom);
        }
    // The cap's section holds the cap's width in place of its second moments, and as its width:
    // every section lookup of the cap's face (the soil criteria's width, the coefficients read
    // against depth over width) sees the face's width, never the 0 of a section without one.
    const int c = cap_row();
    const double w = CAPDAT.CAPWID;
    t.XIZT(c, 1) = t.XIYT(c, 1) = t.XIZB(c, 1) = t.XIYB(c, 1) = w;
    t.DIAMT(c, 1) = t.DIAMB(c, 1) = w;
}

} // namespace

void echo_pile_properties() {
    build_properties();
    echo_table_e();
    number_generated_sets();
    assign_moduli_and_sets();
    echo_cross_sections();
    echo_cross_section_report();
    expand_sections();
    // The table is complete: every row's sentinel is stored now, on this thread, so that the
    // lookups on the worker threads only read.
    set_section_sentinels(cap_row());
}

} // namespace pc
