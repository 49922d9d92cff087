// The library's single exported symbol.
#include "run/run.hpp"

extern "C" __attribute__((visibility("default"))) int IVARNO(int mode) {
    return pc::run_entry(mode);
}
