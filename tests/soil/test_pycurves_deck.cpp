// A whole run of a plane deck without analyses: the input echo ends with Table N, the printed
// p-y curves of the requests (soft clay in both layers, a request below a tip refused), and
// the curve file holds, after its header, each pile's plot block, p-y block and t-z block. With
// nothing to solve the run completes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/status.hpp"
#include "run/run.hpp"
#include "tests/golden.hpp"
#include "tests/support.hpp"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The text from the first line that holds `mark` on.
std::string from_line(const std::string& text, const std::string& mark) {
    const auto lines = test::lines_of(text);
    std::string out;
    bool on = false;
    for (const auto& l : lines) {
        on = on || l.find(mark) != std::string::npos;
        if (on) out += l + "\n";
    }
    EXPECT_FALSE(out.empty()) << "no line with " << mark;
    return out;
}

class CurvesDeck : public test::RunFixture {};

TEST_F(CurvesDeck, PrintedCurvesAndCurveFileOfAPlaneGroup) {
    const fs::path data = test::data_case("pycurves-plane");
    test::write_names_file(test::default_run_names());
    test::write_file(dir() / "input.dat", test::read_file(data / "input.dat"));
    EXPECT_EQ(run_entry(1), 0);

    test::expect_golden(from_line(file("run.echo"), "* TABLE N *"), data / "echo-table-n.golden");
    test::expect_golden(from_line(file("run.plot"), "* GENERATED P-Y CURVES *"),
                        data / "plot.golden");
    test::expect_golden(file("run.curves"), data / "curves.golden");
}

} // namespace
} // namespace pc
