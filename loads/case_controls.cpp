// The current case: the control values of a load case or combination copied into the
// current-case variables, and the printed names of the load types.
#include "common/blocks.hpp"
#include "loads/loads.hpp"

namespace pc {

void LDTYPN(int code, FString<32>& name) {
    // The position in the table is the load type code, from 0, so reordering the names changes
    // what each code prints: code 4 gives "Wind, WN".
    static constexpr const char* kNames[] = {
        "Dead, DL", "Live, LL",   "Seismic, EQ",   "Impact, IM", "Wind, WN", "Water, WT",
        "Ice, IC",  "Soils, Hsl", "Roof Live, Lr", "Rain, Rn",   "Snow, Sn", "Temperature, Tm"};
    // A negative code or one above 11 takes the special name instead of reading outside the table;
    // the bound 11 must follow the table's length.
    name = (code >= 0 && code <= 11) ? kNames[code] : "Special, Sp";
}

// Writes the same variables as copy_comb_ctrl; a control added to only one of them would keep the
// value of whatever was copied before.
void copy_case_ctrl(int c) {
    auto& k = CURCAS;
    const auto& C = LCCTRL;
    k.CYCLES = static_cast<double>(C.LCNCYC(c));
    k.ISTATC = C.LCSTAT(c);
    k.IPRINT = C.LCPRT(c);
    k.NPREVY = C.LCPRTN(c);
    // The requested thread count goes to THREAD, unlike the other controls here, which go to
    // CURCAS.
    THREAD.NTHRREQ = C.LCNTHR(c);
    k.IAXVAR = C.LCAXV(c);
    k.MAXITF = C.LCMITF(c);
    k.MAXITP = C.LCMITP(c);
    k.KALTTOL = C.LCALTT(c);
    k.TOLCAP = C.LCTOLC(c);
    k.TOLPIL = C.LCTOLP(c);
    k.DTFAC = C.LCDTF(c);
    k.DTFACMIN = C.LCDTFM(c);
    k.TOLDSP = C.LCTOLD(c);
    k.TOLROT = C.LCTOLR(c);
    k.IEIPRV = C.LCEIP(c);
}

// Index b is the combination's own; the controls of its member cases are not consulted.
void copy_comb_ctrl(int b) {
    auto& k = CURCAS;
    const auto& C = CBCTRL;
    k.CYCLES = static_cast<double>(C.CBNCYC(b));
    k.ISTATC = C.CBSTAT(b);
    k.IPRINT = C.CBPRT(b);
    k.NPREVY = C.CBPRTN(b);
    THREAD.NTHRREQ = C.CBNTHR(b);
    k.IAXVAR = C.CBAXV(b);
    k.MAXITF = C.CBMITF(b);
    k.MAXITP = C.CBMITP(b);
    k.KALTTOL = C.CBALTT(b);
    k.TOLCAP = C.CBTOLC(b);
    k.TOLPIL = C.CBTOLP(b);
    k.DTFAC = C.CBDTF(b);
    k.DTFACMIN = C.CBDTFM(b);
    k.TOLDSP = C.CBTOLD(b);
    k.TOLROT = C.CBTOLR(b);
    k.IEIPRV = C.CBEIP(b);
}

} // namespace pc
