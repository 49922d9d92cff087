/*
 * Tests a built curve for spread in its movements and words the refusal; the test only answers, so
 * the caller must itself call the refusal and then stop on the status.
 */
#include "axial/curve_check.hpp"

#include <cstddef>
#include <string>

#include "common/blocks.hpp"
#include "common/files.hpp"
#include "common/fortran_format.hpp"
#include "common/status.hpp"

namespace pc {

bool has_two_movements(const double* z, int n, int stride) {
    // Comparing with the first point is enough, since values that all equal it are all alike; with
    // n below 2 the loop never runs and the answer is false.
    for (int i = 1; i < n; ++i)
        if (z[static_cast<std::ptrdiff_t>(i) * stride] != z[0]) return true;
    return false;
}

void refuse_flat_curve(int pp, int j, std::string_view curve, int& status) {
    const int xs = PSECT.ISECXS(pp, j);
    input_warning(run_file_name(kChInput), 0, "8, PILE PROPERTIES",
                  "PILE PROPERTY " + fmt_i(pp, 0) + ", SECTION " + fmt_i(j, 0) +
                      " (CROSS SECTION " + fmt_i(xs, 0) + "), DIAMETER",
                  std::string(curve) +
                      " OF THE PILE SCALE THEIR MOVEMENTS BY THIS DIAMETER, WHICH IS 0: THEY "
                      "WOULD HAVE NO TWO DISTINCT MOVEMENTS");
    status = kStatusInputInconsistent;
}

} // namespace pc
