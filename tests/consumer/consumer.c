/* Calls the installed library's entry with a mode it does not know: nothing may run, and the
   status must be PILECAP_STATUS_BAD_MODE, which is 1. Says what it checked, and exits 0 when it
   passed. */
#include <pilecap/pilecap.h>
#include <stdio.h>

int main(void) {
    const int status = IVARNO(2);
    if (status != 1 || PILECAP_STATUS_BAD_MODE != 1) {
        fprintf(stderr,
                "pilecap " PILECAP_VERSION " consumer: FAILED: IVARNO(2), a mode that the "
                "library does not know, returned %d; expected PILECAP_STATUS_BAD_MODE (1)\n",
                status);
        return 1;
    }
    printf("pilecap " PILECAP_VERSION " consumer: passed: the installed header and library "
           "link, and IVARNO(2), a mode that the library does not know, is refused with "
           "PILECAP_STATUS_BAD_MODE (1)\n");
    return 0;
}
