/*
 * Resolves the shared book state to the registered owner, or a static spare.
 */
#include "corvane/records/OpenBook.h"

namespace CrvnBas {

namespace {
OpenBook* g_owner = nullptr;
}

OpenBook& Book()
{
    static OpenBook spare;
    return g_owner != nullptr ? *g_owner : spare;
}

void SetBookOwner(OpenBook* book)
{
    g_owner = book;
}

} // namespace CrvnBas
