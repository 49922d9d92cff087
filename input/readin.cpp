// The input reader: the frame of READIN around the sections of the input data file.
#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"
#include "input/input.hpp"

namespace pc {
namespace {

const Format kTitleLog("(/,12X,A80,/,/)");

// Constants and starting tables, set before the title is read.
void set_constants() {
    CONSTS.EPS14 = kEps14;
    CONSTS.EPS6 = kEps6;
    CONSTS.EPS5 = kEps5;
    TITLE.ENDWRD = "END ";
    auto& m = PYMULT;
    for (auto* col : {&m.PMULT, &m.YMULT, &m.PMULTZ, &m.YMULTZ, &m.PMULTY, &m.YMULTY})
        col->fill(1.0);
}

// The two title lines (the first 80 characters of each); the first goes to the log.
void read_title(InputReader& in) {
    if (!in.text_line("TITLE LINE 1", TITLE.TITL1)) return;
    if (!in.text_line("TITLE LINE 2", TITLE.TITL2)) return;
    write_fmt(kChLog, kTitleLog, {FString<80>(printable_text(TITLE.TITL1.view()))});
    write_record(kChLog, "     READING * TITLE AND VERSION");
    flush_channel(kChLog);
}

// Channel 28, the curve file: text when ICRVBN is 0, otherwise record form. Status 40 when it
// cannot be opened.
void open_curve_file(int& status) {
    const ChannelForm form = CONTRL.ICRVBN == 0 ? ChannelForm::Text : ChannelForm::Record;
    const std::string name = run_file_name(kChCurve);
    if (!open_run_channel(kChCurve, name, OpenMode::Output, form))
        run_file_refused(kChCurve, status);
}

// The lines and the values as read that the warnings of the analysis name (InputLineBlk).
void keep_input_lines(const InputReader& in) {
    if (!in.ok()) return;
    auto& k = INPLIN;
    const bool plane = CONTRL.IANTYP == 2;
    for (int i = 1; i <= input_pile_count(); ++i) {
        const double& x = plane ? TABLED.TDX2D(i, 1) : TABLED.TDX3D(i, 1);
        k.PILLIN(i) = in.place_of(plane ? &TABLED.TDI2D(i, 1) : &TABLED.TDI3D(i, 1)).record;
        k.PILXF(i) = x;
    }
    for (int p = 1; p <= TABLEE.NPPROP; ++p) {
        k.PPLIN(p) = in.line_of(&TABLEE.TELEN(p));
        k.PPLENF(p) = TABLEE.TELEN(p);
    }
    for (int l = 1; l <= TABLEF.NLAYIN; ++l) {
        k.LAYLIN(l) = in.line_of(&TABLEF.LYBOT(l));
        k.LAYBTF(l) = TABLEF.LYBOT(l);
    }
}

} // namespace

// Reads the whole input data file in one pass into the input tables, after writing the report
// heading. The status stays 0 only when every record that applies was read and checked.
void READIN(int& status) {
    if (status != 0) return;
    write_report_heading();
    set_constants();

    InputReader in(status);
    read_title(in);
    read_control(in);
    if (status != 0) return;

    CONSTS.KTZREC = 19;
    open_curve_file(status);
    if (status != 0) return;
    const int code = CONTRL.IUNITS == 1 ? 1 : (CONTRL.IUNITS == 2 ? -1 : 0);
    UNITLB(code, CONTRL.IKIPS);
    COLLAB(CONTRL.IANTYP);

    read_cap_and_loads(in);
    read_piles_and_soil(in);
    check_references(in);
    keep_input_lines(in);
    in.note_lines_after_last_section();
    if (in.ok()) status = 0;
}

} // namespace pc
