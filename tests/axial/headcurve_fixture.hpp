#pragma once
// The axial model with the reports of the pile-head curve generation on memory channels.
#include "axial/axial.hpp"
#include "common/run_files.hpp"
#include "input/input.hpp"
#include "run/run.hpp"
#include "tests/axial/axial_fixture.hpp"

namespace pc::test {

class HeadCurveModel : public AxialModel {
  protected:
    void SetUp() override {
        AxialModel::SetUp();
        CONSTS.PI = 3.141592653589793;
        for (const int ch : {kChAxial, kChAxList, kChLSDump})
            open_memory(ch);
        UNITLB(1, 1);
        LSTAB.NLSPT = 19;
    }

    // Both branches of the load-settlement curve of property 1 from pile 1, as the echo calls.
    static void
    ls_both(int& status, BranchPoints& f1, BranchPoints& u1, BranchPoints& f2, BranchPoints& u2) {
        int n = 0;
        LSCURVE(1, 1, 1, 1, status, n, f1, u1);
        if (status == 0) LSCURVE(1, 2, 1, 1, status, n, f2, u2);
    }
};

} // namespace pc::test
