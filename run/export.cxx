// The library's single exported symbol, defined against its public declaration.
#include "pilecap/pilecap.h"

#include "common/status.hpp"
#include "run/run.hpp"

// The public codes are the library's own.
static_assert(PILECAP_STATUS_COMPLETED == pc::kStatusOk);
// IVARNO returns the status untranslated, so a number changed on one side only must stop the build
// here. A code added later is checked only if it gets its own line.
static_assert(PILECAP_STATUS_PILE_BELOW_LAYERS == pc::kStatusPileBelowLayers);
static_assert(PILECAP_STATUS_STOPPED == pc::kStatusStop);
static_assert(PILECAP_STATUS_PILE_BELOW_LAYERS_2D == pc::kStatusPileBelowLayers2D);
static_assert(PILECAP_STATUS_INPUT_UNREADABLE == pc::kStatusInputUnreadable);
static_assert(PILECAP_STATUS_INPUT_CAPACITY == pc::kStatusInputCapacity);
static_assert(PILECAP_STATUS_INPUT_INCONSISTENT == pc::kStatusInputInconsistent);
static_assert(PILECAP_STATUS_RUN_FILE == pc::kStatusRunFile);
static_assert(PILECAP_STATUS_BUSY == pc::kStatusBusy);
static_assert(PILECAP_STATUS_INTERNAL == pc::kStatusInternal);
static_assert(PILECAP_STATUS_SLAB_FAILED == pc::kStatusSlabFailed);
// The two names differ but must share one number; ENDRUN sets it only where the status was still
// 0.
static_assert(PILECAP_STATUS_NOT_A_NUMBER == pc::kStatusNotFinite);

// C linkage keeps the symbol name unmangled, so callers can link to or look up plain IVARNO.
extern "C" PILECAP_EXPORT int IVARNO(int mode) { return pc::run_entry(mode); }
