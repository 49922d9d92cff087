// Read-back of the pile equivalent-stiffness file (channel 23, opened by the driver) into the
// linear springs of EQSPR: the head values of each pile and its lateral nodal springs, the
// secant soil stiffness of each node times the segment length (halved at the head and the tip).
#include <string>
#include <string_view>

#include "common/blocks.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/run_files.hpp"
#include "common/status.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

constexpr int kUnit = kChPileStf;
constexpr std::string_view kSection = "PILE EQUIVALENT STIFFNESSES";

class StiffnessFile {
  public:
    // The next line; false, after the warning, when the file has ended.
    bool next(std::string_view what) {
        if (read_line(kUnit, line_)) {
            ++count_;
            return true;
        }
        warn(count_ + 1, what,
             "THE FILE ENDS HERE: NO EQUIVALENT STIFFNESSES WERE WRITTEN FOR "
             "THIS POINT; ITS STIFFNESS MATRIX AT THE ORIGIN IS NOT COMPUTED");
        return false;
    }
    bool skip(int n, std::string_view what) {
        for (int k = 0; k < n; ++k)
            if (!next(what)) return false;
        return true;
    }
    // The real in columns first..last of the current line: blank, or past the end of a short
    // line, reads as 0.
    bool field(int first, int last, std::string_view what, double& v) {
        std::string_view s;
        if (static_cast<int>(line_.size()) >= first)
            s = std::string_view(line_).substr(static_cast<std::size_t>(first - 1),
                                               static_cast<std::size_t>(last - first + 1));
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        if (s.empty()) {
            v = 0.0;
            return true;
        }
        if (parse_real_checked(s, v) == RealText::Ok) return true;
        warn(count_, what,
             "COLUMNS " + fmt_i(first, 0) + "-" + fmt_i(last, 0) + " DO NOT HOLD A NUMBER: \"" +
                 std::string(s) + "\"; THE STIFFNESS MATRIX AT THE ORIGIN IS NOT COMPUTED");
        return false;
    }

  private:
    void warn(int line, std::string_view what, const std::string& problem) {
        input_warning(channel_path(kUnit), line, kSection, what, problem);
    }
    std::string line_;
    int count_ = 0;
};

bool read_pile(StiffnessFile& f, int p, bool space) {
    const std::string pile = "PILE " + fmt_i(p, 0);
    auto& S = EQSPR;
    const int m = PPROPS.NSEGP(PILES.IPPROP(p)) + 1;
    PC_ASSERT(2 <= m && m <= kNodeSlots);
    if (!f.skip(2, pile + ", TITLE LINES")) return false;
    const std::string head = pile + ", HEAD VALUES";
    if (!f.next(head) || !f.field(1, 17, head, S.SEQ1(p)) || !f.field(18, 34, head, S.SEQAX(p)))
        return false;
    if (space && !f.field(35, 51, head, S.SEQTR(p))) return false;
    if (!f.skip(1, pile + ", TITLE OF THE VALUES ALONG THE PILE")) return false;
    const std::string seg = pile + ", SEGMENT LENGTH";
    double e = 0.0;
    if (!f.next(seg) || !f.field(7, 22, seg, e)) return false;
    for (int k = 1; k <= m; ++k) {
        const std::string node = pile + ", NODE " + fmt_i(k, 0);
        double y = 0.0;
        if (!f.next(node) || !f.field(23, 39, node, y)) return false;
        if (space) {
            double z = 0.0;
            if (!f.field(40, 56, node, z)) return false;
            if (z > y) y = z;
        }
        S.SEQNOD(p, k) = y;
    }
    // Trapezoidal weights of the segments on both sides of each node.
    S.SEQNOD(p, 1) *= 0.5 * e;
    for (int k = 2; k <= m - 1; ++k)
        S.SEQNOD(p, k) *= e;
    S.SEQNOD(p, m) *= 0.5 * e;
    return true;
}

} // namespace

void PRESRD(int& kread) {
    kread = 0;
    const bool space = CONTRL.IANTYP == 3;
    StiffnessFile f;
    if (!f.skip(2 + (space ? 6 : 3), "EQUIVALENT STIFFNESS MATRIX AT THE ORIGIN")) return;
    for (int p = 1; p <= PILES.NPILE; ++p)
        if (!read_pile(f, p, space)) return;
    kread = 1;
}

} // namespace pc
