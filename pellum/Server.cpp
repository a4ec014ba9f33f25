// The library's entry points: self-registration and the class object of Tracer.
#include "pellum/Tracer.h"
#include "platform/com/Component.h"

namespace {

// The one class object: DllGetClassObject hands it out, and its locks help decide whether the
// library may be unloaded.
com::ClassObject<pellum::impl::Tracer> g_factory;

// The function's own address lies in this library, which lets ModulePath find the library's file.
QString SelfPath() { return com::ModulePath(reinterpret_cast<const void*>(&SelfPath)); }

} // namespace

COM_EXPORT com::Result DllRegisterServer()
{
    const QString self = SelfPath();
    // The chain stops at the first failure, and what was registered before it stays registered.
    const bool ok =
        com::RegisterTypeLib(pellum::LIBID_Pellum, "Pellum", "4.0", "Trace and Profile Objects", self) &&
        com::RegisterClass(pellum::CLSID_Tracer, "Pellum.Tracer", self) &&
        com::RegisterInterface(pellum::IID__Tracer, "_Tracer") &&
        com::RegisterInterface(pellum::IID_TraceProc, "TraceProc");
    return ok ? com::kOk : com::kRegistryWrite;
}

COM_EXPORT com::Result DllUnregisterServer()
{
    const QString self = SelfPath();
    // As in registration, a failed step leaves the later ones undone.
    const bool ok = com::UnregisterClass(pellum::CLSID_Tracer, self) &&
                    com::UnregisterTypeLib(pellum::LIBID_Pellum, self) &&
                    com::UnregisterInterface(pellum::IID__Tracer) && com::UnregisterInterface(pellum::IID_TraceProc);
    return ok ? com::kOk : com::kRegistryWrite;
}

COM_EXPORT com::Result DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** object)
{
    if (!clsid || !iid || !object)
        return com::kPointer;
    *object = nullptr;
    if (*clsid != pellum::CLSID_Tracer)
        return com::kClassNotAvailable;
    return g_factory.QueryInterface(*iid, object);
}

// The host's services, its modal seam among them.
COM_EXPORT void DllSetHostSite(com::Unknown* site) { com::SetHostSite(site); }

COM_EXPORT com::Result DllCanUnloadNow()
{
    // LiveObjects counts tracers and tokens in use, so a token still held keeps the library
    // loaded, as does a lock on the factory.
    return pellum::impl::LiveObjects() == 0 && g_factory.Locks() == 0 ? com::kOk : com::kFalse;
}
