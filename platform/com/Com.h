#pragma once
// In-process components: class and interface identities, counted interfaces,
// the entry points a component library exports, and the smart pointer that
// holds a counted interface.
//
// A component library is a shared library built with the same compiler as its
// host; its objects cross the library boundary as pointers to pure abstract
// classes derived from com::Unknown. Calls across the boundary report failures
// as Result codes, never as exceptions.

#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace com {

// ---- Identities -------------------------------------------------------------
// A 128-bit identity written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;

    // Reads the braced or bare form; a malformed text gives the null identity.
    static constexpr Guid Parse(std::string_view text);
    bool IsNull() const { return *this == Guid{}; }
};

// ---- Guid parsing -------------------------------------------------------------
namespace detail {
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// Reads `count` hex digits at `pos`; -1 on a bad digit.
constexpr long long Hex(std::string_view s, std::size_t pos, std::size_t count)
{
    long long v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int d = HexDigit(s[pos + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}
} // namespace detail

constexpr Guid Guid::Parse(std::string_view text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return Guid{};
    Guid g;
    const long long d1 = detail::Hex(text, 0, 8), d2 = detail::Hex(text, 9, 4), d3 = detail::Hex(text, 14, 4);
    if (d1 < 0 || d2 < 0 || d3 < 0)
        return Guid{};
    g.data1 = static_cast<std::uint32_t>(d1);
    g.data2 = static_cast<std::uint16_t>(d2);
    g.data3 = static_cast<std::uint16_t>(d3);
    constexpr std::size_t kPos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i) {
        const long long b = detail::Hex(text, kPos[i], 2);
        if (b < 0)
            return Guid{};
        g.data4[i] = static_cast<std::uint8_t>(b);
    }
    return g;
}

// The braced upper-case form.
std::string ToString(const Guid& id);
// Parses the braced or bare form; false when the text is not an identity.
bool FromString(std::string_view text, Guid& out);

// ---- Results ----------------------------------------------------------------
// Zero and positive values are successes, negative values failures.
using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kFalse = 1;                 // success meaning "no"
inline constexpr Result kFail = -1;                 // unspecified failure
inline constexpr Result kNoInterface = -2;          // the object has no such interface
inline constexpr Result kPointer = -3;              // a required pointer was null
inline constexpr Result kClassNotAvailable = -4;    // the library does not serve the class
inline constexpr Result kRegistryWrite = -5;        // the registry could not be written
inline constexpr Result kNotRegistered = -6;        // the class has no registry entry
inline constexpr Result kLibraryNotFound = -7;      // the registered library file is missing
inline constexpr Result kLoadFailed = -8;           // the library could not be loaded
inline constexpr Result kEntryPointMissing = -9;    // the library lacks an entry point
// A run-time error with its program-level number (9 subscript out of range,
// 57 device I/O error, ...), carried as a failure Result.
constexpr Result RuntimeError(int number) { return -0x10000 - (number & 0xFFFF); }
// The program-level number of a failure made by RuntimeError, else 0.
constexpr int RuntimeErrorNumber(Result r) { return r <= -0x10000 && r > -0x20000 ? -0x10000 - r : 0; }
constexpr bool Succeeded(Result r) { return r >= 0; }
constexpr bool Failed(Result r) { return r < 0; }

// ---- Interfaces -------------------------------------------------------------
// Every interface derives from Unknown and names its identity in kIid.
class Unknown
{
public:
    static constexpr Guid kIid = Guid::Parse("{70215EC6-DF1C-4CED-85EB-1FE60564AB8C}");
    // Hands out another interface of the same object (counted), or kNoInterface.
    virtual Result QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~Unknown() = default;
};

// Makes the objects of one class; handed out by a library's class-object export.
class ClassFactory : public Unknown
{
public:
    static constexpr Guid kIid = Guid::Parse("{4E9B7178-BD12-457A-9277-E7928D899874}");
    virtual Result CreateInstance(const Guid& iid, void** object) = 0;
    // Keeps the library in use while locked.
    virtual Result LockServer(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

// QueryInterface of an object whose only interfaces are I and Unknown: hands
// out `self` (counted) for either identity.
template <class I>
Result QueryOne(I* self, const Guid& iid, void** object)
{
    if (!object)
        return kPointer;
    if (iid == Unknown::kIid || iid == I::kIid) {
        self->AddRef();
        *object = self;
        return kOk;
    }
    *object = nullptr;
    return kNoInterface;
}

// The class object of a library: makes objects of Impl (which start with one
// reference) and lives as long as the library, so its counts free nothing.
template <class Impl>
class ClassObject final : public ClassFactory
{
public:
    Result QueryInterface(const Guid& iid, void** object) override
    {
        return QueryOne<ClassFactory>(this, iid, object);
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    Result CreateInstance(const Guid& iid, void** object) override
    {
        if (!object)
            return kPointer;
        *object = nullptr;
        Impl* created = new (std::nothrow) Impl;
        if (!created)
            return kFail;
        const Result r = created->QueryInterface(iid, object);
        created->Release();
        return r;
    }
    Result LockServer(bool lock) override
    {
        locks_ += lock ? 1 : -1;
        return kOk;
    }
    int Locks() const { return locks_; }

private:
    int locks_ = 0;
};

// ---- Library entry points ---------------------------------------------------
// A component library exports these with C linkage:
//   Result DllRegisterServer();      writes its classes into the registry
//   Result DllUnregisterServer();    removes them
//   Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** object);
//   Result DllCanUnloadNow();        kOk when no object of it is alive, else kFalse
// and may export
//   void DllSetHostSite(Unknown* site);   takes the services its host offers
//                                          (com::SetHostSite), before its first object is made
using RegisterServerFn = Result (*)();
using UnregisterServerFn = Result (*)();
using GetClassObjectFn = Result (*)(const Guid* clsid, const Guid* iid, void** object);
using CanUnloadNowFn = Result (*)();
using SetHostSiteFn = void (*)(Unknown* site);

#define COM_EXPORT extern "C" __attribute__((visibility("default")))

// ---- Counted pointer --------------------------------------------------------
template <class T>
class Ptr
{
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    // Takes over a reference the caller already owns.
    static Ptr Adopt(T* p)
    {
        Ptr r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    explicit Ptr(T* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ptr& operator=(Ptr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ptr() { Reset(); }

    void Reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    // Releases the held reference and gives the slot for an out parameter.
    T** Put()
    {
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Asks the object for interface U; empty when it does not have it.
    template <class U>
    Ptr<U> As() const
    {
        Ptr<U> r;
        if (p_)
            p_->QueryInterface(U::kIid, r.PutVoid());
        return r;
    }

private:
    T* p_ = nullptr;
};

} // namespace com
