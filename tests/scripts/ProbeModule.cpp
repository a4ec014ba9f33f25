// A library the sanitizer probe loads at run time, as the program loads its
// components: its faults go through the runtime the host program carries.
#include "ProbeFaults.h"

extern "C" __attribute__((visibility("default"))) int sanitizer_probe_fault(const char* what)
{
    return sanitizer_probe::CommitFault(what);
}
