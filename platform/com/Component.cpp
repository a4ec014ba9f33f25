/*
 * Keeps an INI-file registry of component classes, interfaces and type libraries, loads the
 * libraries it names and makes objects from them. Creating by class id looks up the library path
 * in the registry, loads that file once, hands it the host's site, then asks its class object for
 * the instance. Registry functions report failure as false or an empty string, while loading and
 * creating throw Error with a Result code. The loaded handles, the offered services and the handed
 * site are shared by the whole module, and the registry's location depends on the application's
 * organisation name.
 */
#include "platform/com/Component.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <cctype>
#include <cstdio>
#include <dlfcn.h>
#include <vector>

namespace com {

std::string ToString(const Guid& id)
{
    // The braced form takes 38 characters and a terminator, so 39 of the 40 bytes are used.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.data1, id.data2, id.data3,
                  id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                  id.data4[7]);
    return buf;
}

bool FromString(std::string_view text, Guid& out)
{
    // On a malformed text `out` is overwritten with the null identity; its former value is not
    // kept.
    out = Guid::Parse(text);
    // The null identity is also what a malformed text gives.
    return !out.IsNull() || text == "{00000000-0000-0000-0000-000000000000}" ||
           text == "00000000-0000-0000-0000-000000000000";
}

Error::Error(Result code, const QString& message) : std::runtime_error(message.toStdString()), code_(code) {}

namespace {

QString IdText(const Guid& id) { return QString::fromStdString(ToString(id)); }

// Registry keys leave the braces out; the INI file stays readable.
QString Key(const char* group, const Guid& id, const char* value)
{
    // The braced text has 38 characters; mid(1, 36) drops the first and last. A class name is thus
    // kept under "Classes/70215EC6-.../Name", and Remove must build the same prefix to find it.
    return QStringLiteral("%1/%2/%3").arg(QLatin1String(group), IdText(id).mid(1, 36), QLatin1String(value));
}

bool Write(const std::initializer_list<std::pair<QString, QString>> values)
{
    QSettings reg(RegistryPath(), QSettings::IniFormat);
    for (const auto& [key, value] : values)
        reg.setValue(key, value);
    // Setting a value only changes memory. The explicit sync writes the file now, so that the
    // status below covers the write itself, such as a read-only file.
    reg.sync();
    return reg.status() == QSettings::NoError;
}

// An absent key reads as an empty string, which callers take to mean "not registered".
QString Read(const QString& key)
{
    QSettings reg(RegistryPath(), QSettings::IniFormat);
    return reg.value(key).toString();
}

// Removes the group of `id` under `group`; with `library` given, only while
// its Library value names that file.
bool Remove(const char* group, const Guid& id, const QString& library)
{
    QSettings reg(RegistryPath(), QSettings::IniFormat);
    const QString base = QStringLiteral("%1/%2").arg(QLatin1String(group), IdText(id).mid(1, 36));
    if (!library.isEmpty()) {
        // Canonical paths are compared so that a symbolic link and its target count as the same
        // file. An entry that is missing or belongs to another library is left alone and reported
        // as success, since the caller has nothing of its own to remove.
        const QString registered = reg.value(base + "/Library").toString();
        if (registered.isEmpty() || QFileInfo(registered).canonicalFilePath() != QFileInfo(library).canonicalFilePath())
            return true;
    }
    reg.remove(base);
    reg.sync();
    return reg.status() == QSettings::NoError;
}

// Handles of the libraries loaded so far, by canonical path; never closed.
void* Load(const QString& library)
{
    static QHash<QString, void*> loaded;
    const QFileInfo info(library);
    if (!info.exists())
        throw Error(kLibraryNotFound, QStringLiteral("The library %1 does not exist.").arg(library));
    // The canonical path is the key, so two spellings of one file share a handle.
    const QString path = info.canonicalFilePath();
    if (void* h = loaded.value(path))
        return h;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded afterwards. A failed load is
    // not stored, so the next request tries again.
    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        throw Error(kLoadFailed,
                    QStringLiteral("The library %1 cannot be loaded: %2").arg(library, QString::fromLocal8Bit(dlerror())));
    loaded.insert(path, h);
    return h;
}

void* Entry(void* handle, const QString& library, const char* name)
{
    void* fn = dlsym(handle, name);
    if (!fn)
        throw Error(kEntryPointMissing,
                    QStringLiteral("The library %1 has no entry point %2.").arg(library, QLatin1String(name)));
    return fn;
}

void RunServerEntry(const QString& library, const char* name)
{
    // Both server entry points have the same signature, so one function type fits either name.
    // Positive results such as kFalse pass as success; a failure keeps the library's own code in
    // the Error, which CreateInstanceRegistering relies on to recognise kRegistryWrite.
    const auto fn = reinterpret_cast<RegisterServerFn>(Entry(Load(library), library, name));
    const Result r = fn();
    if (Failed(r))
        throw Error(r, QStringLiteral("%1 of the library %2 failed (code %3).")
                           .arg(QLatin1String(name), library)
                           .arg(r));
}

struct Offer {
    Guid iid;
    // Not counted: whoever offers the service must keep it alive until the offer is replaced or
    // withdrawn.
    Unknown* service;
};

std::vector<Offer>& Offers()
{
    // Built on first use, so an offer made during static initialisation of another source file
    // finds a ready list.
    static std::vector<Offer> offers;
    return offers;
}

// The host's own site: hands out what was offered in this process.
class OwnSite final : public Unknown
{
public:
    Result QueryInterface(const Guid& iid, void** object) override
    {
        if (!object)
            return kPointer;
        *object = nullptr;
        if (iid == Unknown::kIid) {
            *object = this;
            return kOk;
        }
        // The service answers for itself and so does its own counting; the site adds no reference.
        for (const Offer& o : Offers())
            if (o.iid == iid)
                return o.service->QueryInterface(iid, object);
        return kNoInterface;
    }
    // The site is a static object, so its counts are constants and releasing it frees nothing.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
};

OwnSite g_ownSite;
Unknown* g_handedSite = nullptr; // in a library: its host's site

// Hands a library the host's site when it takes one.
void HandSite(void* handle)
{
    // The export is optional, so a missing symbol is no error here, unlike in Entry. Passing
    // HostSite() means that a library which loads another one hands on the site it was given
    // itself.
    if (const auto fn = reinterpret_cast<SetHostSiteFn>(dlsym(handle, "DllSetHostSite")))
        fn(HostSite());
}

// The program names its organisation at start-up; without one, its own name.
QString Organization()
{
    const QString org = QCoreApplication::organizationName();
    return org.isEmpty() ? QCoreApplication::applicationName() : org;
}

} // namespace

void OfferHostService(const Guid& iid, Unknown* service)
{
    std::vector<Offer>& offers = Offers();
    // Dropping the old offer first keeps one service per identity; a null service therefore just
    // withdraws the offer.
    std::erase_if(offers, [&](const Offer& o) { return o.iid == iid; });
    if (service)
        offers.push_back({iid, service});
}

Unknown* HostSite() { return g_handedSite ? g_handedSite : &g_ownSite; }

void SetHostSite(Unknown* site) { g_handedSite = site; }

QByteArray RegistryVariable()
{
    // An organisation called "My App" gives MY_APP_COM_REGISTRY. Characters outside Latin-1 become
    // '?' in the conversion and then '_' in the loop.
    QByteArray name = Organization().toUpper().toLatin1();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_COM_REGISTRY";
}

QString RegistryPath()
{
    // Looked up afresh on each call, so a changed variable or organisation name takes effect at
    // the next registry access.
    const QString overridden = qEnvironmentVariable(RegistryVariable().constData());
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + Organization() +
           QStringLiteral("/com-registry.ini");
}

// The path is kept in the environment rather than in a variable here, so libraries in this process
// with their own copy of this code, and child processes started later, see it too. An empty path
// returns to the default location.
void SetRegistryPath(const QString& path)
{
    if (path.isEmpty())
        qunsetenv(RegistryVariable().constData());
    else
        qputenv(RegistryVariable().constData(), QFile::encodeName(path));
}

bool RegisterClass(const Guid& clsid, const QString& name, const QString& library)
{
    return Write({{Key("Classes", clsid, "Name"), name}, {Key("Classes", clsid, "Library"), library}});
}

bool RegisterInterface(const Guid& iid, const QString& name) { return Write({{Key("Interfaces", iid, "Name"), name}}); }

bool RegisterTypeLib(const Guid& libid, const QString& name, const QString& version, const QString& helpText,
                     const QString& library)
{
    return Write({{Key("TypeLibs", libid, "Name"), name},
                  {Key("TypeLibs", libid, "Version"), version},
                  {Key("TypeLibs", libid, "HelpText"), helpText},
                  {Key("TypeLibs", libid, "Library"), library}});
}

bool UnregisterClass(const Guid& clsid, const QString& library) { return Remove("Classes", clsid, library); }
// Interface entries record no library, so the empty name makes Remove delete the entry without an
// ownership check.
bool UnregisterInterface(const Guid& iid) { return Remove("Interfaces", iid, QString()); }
bool UnregisterTypeLib(const Guid& libid, const QString& library) { return Remove("TypeLibs", libid, library); }

QString ClassLibrary(const Guid& clsid) { return Read(Key("Classes", clsid, "Library")); }
QString ClassName(const Guid& clsid) { return Read(Key("Classes", clsid, "Name")); }
QString InterfaceName(const Guid& iid) { return Read(Key("Interfaces", iid, "Name")); }
QString TypeLibName(const Guid& libid) { return Read(Key("TypeLibs", libid, "Name")); }

// Finds the file that holds the given address, so a library can pass one of its own functions to
// learn its path. The result is empty when the address belongs to no loaded file.
QString ModulePath(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

void RegisterServer(const QString& library) { RunServerEntry(library, "DllRegisterServer"); }
void UnregisterServer(const QString& library) { RunServerEntry(library, "DllUnregisterServer"); }

void CreateInstanceFrom(const QString& library, const Guid& clsid, const Guid& iid, void** object)
{
    if (!object)
        throw Error(kPointer, QStringLiteral("No place was given for the new object."));
    *object = nullptr;
    void* handle = Load(library);
    const auto getClassObject = reinterpret_cast<GetClassObjectFn>(Entry(handle, library, "DllGetClassObject"));
    // The site goes over before the class object is requested, so it is in place when the first
    // object is constructed.
    HandSite(handle);
    Ptr<ClassFactory> factory;
    Result r = getClassObject(&clsid, &ClassFactory::kIid, factory.PutVoid());
    if (Failed(r) || !factory)
        throw Error(Failed(r) ? r : kClassNotAvailable,
                    QStringLiteral("The library %1 does not serve class %2.").arg(library, IdText(clsid)));
    // A success code with a null object is also treated as a failure, reported as kNoInterface.
    // The factory is released on leaving the function, which is fine even after a throw because
    // the library stays loaded.
    r = factory->CreateInstance(iid, object);
    if (Failed(r) || !*object) {
        *object = nullptr;
        throw Error(Failed(r) ? r : kNoInterface, QStringLiteral("Class %1 of the library %2 cannot be created with "
                                                                 "interface %3 (code %4).")
                                                      .arg(IdText(clsid), library, IdText(iid))
                                                      .arg(r));
    }
}

void CreateInstance(const Guid& clsid, const Guid& iid, void** object)
{
    const QString library = ClassLibrary(clsid);
    if (library.isEmpty())
        throw Error(kNotRegistered,
                    QStringLiteral("Class %1 is not registered in %2.").arg(IdText(clsid), RegistryPath()));
    // Checked before loading so that the message can name the class whose entry is stale.
    if (!QFileInfo::exists(library))
        throw Error(kLibraryNotFound, QStringLiteral("The library %1 registered for class %2 does not exist.")
                                          .arg(library, IdText(clsid)));
    CreateInstanceFrom(library, clsid, iid, object);
}

void CreateInstanceRegistering(const Guid& clsid, const QString& library, const Guid& iid, void** object)
{
    // The host's own library wins: another build's copy registered for the
    // same class (an older install, a build tree) is replaced. Without a
    // library of its own the host takes the registered one.
    const QString registered = ClassLibrary(clsid);
    // The registered file is used when it exists and is either the same file as `library` or the
    // only one present. If it is gone, or both exist and differ, registration runs again. If
    // neither exists, RegisterServer throws kLibraryNotFound, which passes to the caller.
    if (!registered.isEmpty() && QFileInfo::exists(registered)
        && (!QFileInfo::exists(library)
            || QFileInfo(registered).canonicalFilePath() == QFileInfo(library).canonicalFilePath()))
        return CreateInstanceFrom(registered, clsid, iid, object);
    try {
        RegisterServer(library);
    } catch (const Error& e) {
        // A read-only registry must not keep the program from its own library.
        if (e.code() != kRegistryWrite)
            throw;
    }
    // Takes the path directly instead of reading the registry, so it works even when the
    // registration above could not be written.
    CreateInstanceFrom(library, clsid, iid, object);
}

} // namespace com
