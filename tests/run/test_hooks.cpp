// Every folder's table of replaceable calls goes back to this build's routines with
// reset_all_hooks(), whatever a test put in its place: a table or an entry that the reset
// forgets would carry a test double into the next test.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "axial/axial.hpp"
#include "common/file_hooks.hpp"
#include "report/report.hpp"
#include "run/run.hpp"
#include "solve/solve.hpp"
#include "stiffness/stiffness.hpp"

namespace pc {
namespace {

// Proves that test doubles put into the hook tables are gone after a reset. Each row ties one
// table member to the routine expected in it, behind two closures that hide the member's
// signature, so calls of different types fit in one list. The test walks that list in phases:
// routine present, double in, routine gone, reset, routine back.
struct Entry {
    std::string name;
    std::function<void()> replace;
    std::function<bool()> holds_routine;
};

template <class Table, class F, class R>
Entry entry(std::string name, Table& (*table)(), std::function<F> Table::*member, R* routine) {
    using Result = typename std::function<F>::result_type;
    // The double takes arguments of whatever type and returns a value-initialized result, which is
    // also valid for void. The closure calls table() when it runs, so it changes the live table
    // and not a copy.
    return {std::move(name), [=] { table().*member = [](auto&&...) { return Result(); }; },
            [=] {
                // target() gives null unless the stored callable is exactly an R*, so a double, an
                // empty member or a lambda wrapping the routine all count as not holding it.
                const auto* p = (table().*member).template target<R*>();
                return p != nullptr && *p == routine;
            }};
}

TEST(Hooks, ResetAllPutsEveryRoutineBack) {
    // The list is kept by hand: a hook without a row here can be missed by the reset and this test
    // still passes.
    const std::vector<Entry> entries = {
        entry("file write", &file_hooks, &FileHooks::write, &put_to_file),
        entry("file remove_scratch", &file_hooks, &FileHooks::remove_scratch, &remove_scratch_file),
        entry("axial lscurve", &axial_hooks, &AxialHooks::lscurve, &LSCURVE),
        entry("axial trcurve", &axial_hooks, &AxialHooks::trcurve, &TRCURVE),
        entry("axial unitres", &axial_hooks, &AxialHooks::unitres, &UNITRES),
        entry("axial tzfile", &axial_hooks, &AxialHooks::tzfile, &TZFILE),
        entry("axial tqfile", &axial_hooks, &AxialHooks::tqfile, &TQFILE),
        entry("solve capsolv", &solver_hooks, &SolverHooks::capsolv, &CAPSOLV),
        entry("solve capsolv2d", &solver_hooks, &SolverHooks::capsolv2d, &CAPSOLV2D),
        entry("solve redfacy", &solver_hooks, &SolverHooks::redfacy, &REDFACY),
        entry("solve redfacz", &solver_hooks, &SolverHooks::redfacz, &REDFACZ),
        entry("solve fvec2d", &solver_hooks, &SolverHooks::fvec2d, &FVEC2D),
        entry("report envrst", &report_hooks, &ReportHooks::envrst, &ENVRST),
        entry("report envrst2d", &report_hooks, &ReportHooks::envrst2d, &ENVRST2D),
        entry("report envewr", &report_hooks, &ReportHooks::envewr, &ENVEWR),
        entry("report envewr2d", &report_hooks, &ReportHooks::envewr2d, &ENVEWR2D),
        entry("stiffness capkhdr", &stiffness_hooks, &StiffnessHooks::capkhdr, &CAPKHDR),
        entry("stiffness capdof", &stiffness_hooks, &StiffnessHooks::capdof, &CAPDOF),
        entry("stiffness capflex", &stiffness_hooks, &StiffnessHooks::capflex, &CAPFLEX),
        entry("stiffness pushhdr", &stiffness_hooks, &StiffnessHooks::pushhdr, &PUSHHDR),
        entry("stiffness factgt", &stiffness_hooks, &StiffnessHooks::factgt, &FACTGT),
        entry("stiffness captbl", &stiffness_hooks, &StiffnessHooks::captbl, &CAPTBL),
        entry("stiffness presrd", &stiffness_hooks, &StiffnessHooks::presrd, &PRESRD),
        entry("stiffness captstf", &stiffness_hooks, &StiffnessHooks::captstf, &CAPTSTF),
    };
    for (const auto& e : entries)
        EXPECT_TRUE(e.holds_routine()) << e.name << " before any double";
    // All doubles go in before the single reset, so that one call has to restore the whole list.
    for (const auto& e : entries)
        e.replace();
    // Without this check, a replacement that had no effect would let the last loop pass even if
    // the reset did nothing.
    for (const auto& e : entries)
        EXPECT_FALSE(e.holds_routine()) << e.name << " holds its double";
    reset_all_hooks();
    for (const auto& e : entries)
        EXPECT_TRUE(e.holds_routine()) << e.name << " after reset_all_hooks";
}

} // namespace
} // namespace pc
