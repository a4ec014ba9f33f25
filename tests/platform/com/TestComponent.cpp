// A small self-registering component library for the tests.
#include "TestComponent.h"
#include "platform/com/Component.h"

namespace {

// Counts live AdderImpl objects through their constructor and destructor; DllCanUnloadNow answers
// from it.
int g_alive = 0;

QString Self()
{
    // The address of a function in this library identifies the module, so a copy of the file
    // registers under its own path.
    return com::ModulePath(reinterpret_cast<const void*>(&Self));
}

class AdderImpl final : public comtest::Adder
{
public:
    AdderImpl() { ++g_alive; }
    ~AdderImpl() { --g_alive; }
    com::Result QueryInterface(const com::Guid& iid, void** object) override
    {
        return com::QueryOne<comtest::Adder>(this, iid, object);
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return refs_;
    }
    int Add(int a, int b) override { return a + b; }
    int HostOffset() override
    {
        // Looked up on every call and not kept, so a service offered or withdrawn after creation
        // takes effect at once.
        const auto offset = com::HostService<comtest::Offset>();
        return offset ? offset->Value() : -1;
    }

private:
    std::uint32_t refs_ = 1;
};

com::ClassObject<AdderImpl> g_factory;

} // namespace

COM_EXPORT com::Result DllRegisterServer()
{
    // The interface is registered only if the class was; either failure is reported as a registry
    // write error.
    return com::RegisterClass(comtest::CLSID_Adder, "ComTest.Adder", Self()) &&
                   com::RegisterInterface(comtest::Adder::kIid, "Adder")
               ? com::kOk
               : com::kRegistryWrite;
}

COM_EXPORT com::Result DllUnregisterServer()
{
    // Passing the library's own path lets an entry that now belongs to another copy stay.
    return com::UnregisterClass(comtest::CLSID_Adder, Self()) && com::UnregisterInterface(comtest::Adder::kIid)
               ? com::kOk
               : com::kRegistryWrite;
}

COM_EXPORT com::Result DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** object)
{
    *object = nullptr;
    if (*clsid != comtest::CLSID_Adder)
        return com::kClassNotAvailable;
    return g_factory.QueryInterface(*iid, object);
}

// This library has its own copy of the component layer, so the host's site must be stored here
// before HostService can reach the host's offers.
COM_EXPORT void DllSetHostSite(com::Unknown* site) { com::SetHostSite(site); }

COM_EXPORT com::Result DllCanUnloadNow() { return g_alive == 0 ? com::kOk : com::kFalse; }
