#pragma once
// The per-user registry of component classes and the creation of a class by
// its identity: the registry maps a class identity to the shared library that
// serves it; creating the class loads that library and asks its class object.
//
// The registry is an INI file, by default
// "<config folder>/<organisation>/com-registry.ini", the organisation being the
// one the program names at start-up (QCoreApplication::organizationName, else
// its application name); the environment variable "<ORGANISATION>_COM_REGISTRY"
// (upper case, other characters than letters and digits as "_") names another
// file (tests, portable installs). Both are read at every use, from the one Qt
// the library shares with its host, so that a component library, which carries
// its own copy of this code, sees the same file as its host.
//
// Libraries stay loaded until the process ends, so an object never outlives
// its code.

#include "platform/com/Com.h"

#include <QString>
#include <stdexcept>

namespace com {

// The name of the environment variable that overrides the registry file.
QByteArray RegistryVariable();

// A failed registration or creation, with its Result code and a message that
// names the class and the library.
class Error : public std::runtime_error
{
public:
    Error(Result code, const QString& message);
    Result code() const { return code_; }

private:
    Result code_;
};

// ---- Registry ---------------------------------------------------------------
QString RegistryPath();
// Points this process and the libraries it loads at another registry file;
// an empty path returns to the default.
void SetRegistryPath(const QString& path);

// Entries written by a library's registration entry point. Each returns false
// when the registry file cannot be written.
bool RegisterClass(const Guid& clsid, const QString& name, const QString& library);
bool RegisterInterface(const Guid& iid, const QString& name);
bool RegisterTypeLib(const Guid& libid, const QString& name, const QString& version, const QString& helpText,
                     const QString& library);
// Removal by a library's unregistration entry point: a class or type library
// entry is removed only while it still names `library`, so that unregistering
// one copy leaves another copy's registration alone.
bool UnregisterClass(const Guid& clsid, const QString& library);
bool UnregisterInterface(const Guid& iid);
bool UnregisterTypeLib(const Guid& libid, const QString& library);

// The library registered for `clsid`; empty when the class is not registered.
QString ClassLibrary(const Guid& clsid);
// The registered name of a class, interface or type library; empty when none.
QString ClassName(const Guid& clsid);
QString InterfaceName(const Guid& iid);
QString TypeLibName(const Guid& libid);

// The file of the shared library (or program) that holds `address`; a
// library finds its own file this way.
QString ModulePath(const void* address);

// ---- Libraries --------------------------------------------------------------
// Loads `library` and runs its registration or unregistration entry point.
// Throws Error when the library cannot be loaded, lacks the entry point or the
// entry point fails.
void RegisterServer(const QString& library);
void UnregisterServer(const QString& library);

// Creates an object of class `clsid` from its registered library and asks it
// for interface `iid`; throws Error when the class is not registered, its
// library is missing or cannot be loaded, or it does not serve the class or
// the interface.
void CreateInstance(const Guid& clsid, const Guid& iid, void** object);
// Creates the class from `library` directly, without the registry.
void CreateInstanceFrom(const QString& library, const Guid& clsid, const Guid& iid, void** object);

template <class T>
Ptr<T> CreateInstance(const Guid& clsid)
{
    Ptr<T> p;
    CreateInstance(clsid, T::kIid, p.PutVoid());
    return p;
}

// For a library that ships beside its host and registers itself on first use:
// creates `clsid` from `library`; when the class is not registered, its
// registered file is gone or is another file than an existing `library`
// (another build's copy), registers `library` first (and creates from the file
// directly when the registry cannot be written).
template <class T>
Ptr<T> CreateInstanceRegistering(const Guid& clsid, const QString& library);
void CreateInstanceRegistering(const Guid& clsid, const QString& library, const Guid& iid, void** object);

// ---- Host services ----------------------------------------------------------
// The services a host offers the component libraries it loads (its modal
// seam, ...), so that a library asks through the host's one implementation
// instead of carrying a copy of its own. The host offers each service under its
// interface identity; creating a class hands the library the host's site, from
// which the library's HostService<T>() takes the service.

// Offers `service` (not counted: it must live as long as the process) under
// `iid`; nullptr withdraws the offer.
void OfferHostService(const Guid& iid, Unknown* service);
// The site whose QueryInterface hands out the offered services: the host's own,
// or in a library the one its host handed over.
Unknown* HostSite();
// In a library's DllSetHostSite: keeps the host's site (not counted: the host
// outlives the library's objects).
void SetHostSite(Unknown* site);

// The service of interface T, empty when the host offers none.
template <class T>
Ptr<T> HostService()
{
    Ptr<T> p;
    HostSite()->QueryInterface(T::kIid, p.PutVoid());
    return p;
}

template <class T>
Ptr<T> CreateInstanceRegistering(const Guid& clsid, const QString& library)
{
    Ptr<T> p;
    CreateInstanceRegistering(clsid, library, T::kIid, p.PutVoid());
    return p;
}

} // namespace com
