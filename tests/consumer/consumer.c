/* Calls the installed library's entry with a mode it does not know: nothing may run, and the
   status must be PILECAP_STATUS_BAD_MODE, which is 1. Exits 0 when it is. */
#include <pilecap/pilecap.h>
#include <stdio.h>

int main(void) {
    const int status = IVARNO(2);
    if (status != 1 || PILECAP_STATUS_BAD_MODE != 1) {
        fprintf(stderr, "IVARNO(2) returned %d, expected 1\n", status);
        return 1;
    }
    printf("IVARNO(2) returned 1\n");
    return 0;
}
