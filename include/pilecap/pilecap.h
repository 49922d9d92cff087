#ifndef PILECAP_PILECAP_H
#define PILECAP_PILECAP_H
/* The pilecap analysis library: nonlinear analysis of pile groups joined by a cap.

   A front end writes the run's input data file and the names file "Names.dat" into the working
   directory, then calls IVARNO(1), which runs one whole analysis and returns its status; any
   other mode returns PILECAP_STATUS_BAD_MODE at once. The reports are text files named by the
   names file. One analysis at a time per process. */

#if defined(__GNUC__)
#define PILECAP_EXPORT __attribute__((visibility("default")))
#else
#define PILECAP_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The status that IVARNO returns. Codes not named here are errors of the analysis itself (a soil
   table that does not reach a depth, a curve without the soil values it needs ...); the runtime
   log says which. */
enum {
    PILECAP_STATUS_COMPLETED = 0,
    PILECAP_STATUS_BAD_MODE = 1,              /* a mode other than 1: nothing was run */
    PILECAP_STATUS_PILE_BELOW_LAYERS = 3,     /* a pile reaches below the deepest layer (space) */
    PILECAP_STATUS_STOPPED = 4,               /* the front end asked for a stop */
    PILECAP_STATUS_PILE_BELOW_LAYERS_2D = 13, /* the same in the plane model */
    PILECAP_STATUS_INPUT_UNREADABLE = 37,     /* the input ends early or a value has a wrong type */
    PILECAP_STATUS_INPUT_CAPACITY = 38,       /* a count beyond the capacity of its table */
    PILECAP_STATUS_INPUT_INCONSISTENT = 39,   /* inconsistent or out-of-range input data */
    PILECAP_STATUS_RUN_FILE = 40,             /* a run file not opened or written, or misnamed */
    PILECAP_STATUS_BUSY = 42,                 /* an analysis already runs in this process */
    PILECAP_STATUS_INTERNAL = 43,             /* a fault of the library itself */
    PILECAP_STATUS_SLAB_FAILED = 44,          /* the slab analysis failed (see the slab report) */
    PILECAP_STATUS_NOT_A_NUMBER = 45          /* a result is not a finite number */
    /* 41 is reserved: no run ends with it */
};

/* mode 1: one whole analysis in the working directory; its status. Otherwise 1 at once. */
PILECAP_EXPORT int IVARNO(int mode);

#ifdef __cplusplus
}
#endif

#endif /* PILECAP_PILECAP_H */
