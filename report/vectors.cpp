// Vector copies of the cap solutions for the cap results of a point.
#include "report/report.hpp"

namespace pc {

void NEG6(const double* a, double* b) {
    for (int k = 0; k < 6; ++k)
        b[k] = -a[k];
}

void COPY3(const double* a, double* b) {
    for (int k = 0; k < 3; ++k)
        b[k] = a[k];
}

} // namespace pc
