// The faults the sanitizer probe commits on demand, in the probe program and
// in the library it loads alike.
#pragma once

#include <cstring>

namespace sanitizer_probe {

// Where a leaking probe drops its only pointer to what it allocated.
inline char* volatile gDropped = nullptr;

// Commits the fault named `what` ("leak", "float-cast"); 0, or 2 when there
// is no such fault.
inline int CommitFault(const char* what)
{
    if (std::strcmp(what, "leak") == 0) {
        gDropped = new char[4096];
        gDropped = nullptr;
        return 0;
    }
    if (std::strcmp(what, "float-cast") == 0) {
        volatile double huge = 1e300;
        volatile long n = static_cast<long>(huge);
        return int(n & 1);
    }
    return 2;
}

} // namespace sanitizer_probe
