/*
 * Exercises the component layer from class ids and the registry file through registration and
 * creation to the services a host lends its libraries. The ComTest cases write to a registry in a
 * temporary folder, so each starts with nothing registered and registers what it needs before
 * creating. Failures arrive as com::Error, which CodeOf turns into a code that can be compared.
 * The registry override, the organisation name, the environment variable and the offered service
 * are process-wide, so they are put back for the tests that follow.
 */
#include "TestComponent.h"
#include "platform/com/Component.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// Both paths come from macros that must expand to string literals. The first library can register
// itself and create objects; the second exists but lacks the entry points.
const QString kComponent = QStringLiteral(COM_TEST_COMPONENT);
const QString kNoEntry = QStringLiteral(COM_TEST_NOENTRY);

// Every test works on a registry file of its own.
class ComTest : public ::testing::Test
{
protected:
    void SetUp() override { com::SetRegistryPath(dir.file("registry.ini")); }
    // An empty path drops the override. This runs before the fixture and its folder are destroyed,
    // so the layer is not left pointing into a removed folder.
    void TearDown() override { com::SetRegistryPath(QString()); }

    // Runs `f` and gives the code of the com::Error it throws (0 when none).
    template <class F>
    static com::Result CodeOf(F&& f, std::string* message = nullptr)
    {
        // Only com::Error is turned into a code; any other exception passes through and fails the
        // test. The message is copied because e.what() is valid only while the exception lives.
        try {
            f();
        } catch (const com::Error& e) {
            if (message)
                *message = e.what();
            return e.code();
        }
        return 0;
    }

    // The framework builds a new fixture for each test, so the folder and the registry file in it
    // are new each time.
    TempDir dir;
};

TEST(ComGuid, ParsesAndPrints)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"{D4018E93-6BD6-11D1-A442-444553540000}", true},
        {"d4018e93-6bd6-11d1-a442-444553540000", true},
        {"{D4018E93-6BD6-11D1-A442-44455354000}", false}, // one digit short
        {"{D4018E93-6BD6-11D1-A442-44455354000G}", false},
        {"{D4018E93+6BD6-11D1-A442-444553540000}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        com::Guid g;
        // The parse result is compared with the expected validity first, so the rejected texts are
        // checked too and g is printed only after a good parse.
        EXPECT_EQ(com::FromString(c.text, g), c.valid) << c.text;
        if (c.valid) {
            // Both valid texts name the same identity, so one expected string serves: the
            // lower-case form without braces also prints in upper case with braces.
            EXPECT_EQ(com::ToString(g), "{D4018E93-6BD6-11D1-A442-444553540000}") << c.text;
        }
    }
    // These run at compile time, which keeps Parse usable for constexpr identities. The two texts
    // differ only in their last digit, so the last byte must be 0x00 in one and 0x01 in the other,
    // proving the text is read to its end.
    static_assert(com::Guid::Parse("{D4018E93-6BD6-11D1-A442-444553540000}").data4[7] == 0x00);
    static_assert(com::Guid::Parse("{D4018E93-6BD6-11D1-A442-444553540001}").data4[7] == 0x01);
}

TEST_F(ComTest, RegistryFileFollowsTheOverride)
{
    EXPECT_EQ(com::RegistryPath(), dir.file("registry.ini"));
    // The override set in SetUp hides the default, so it has to be cleared before the default path
    // can be seen.
    com::SetRegistryPath(QString());
    EXPECT_TRUE(com::RegistryPath().endsWith("/" + QCoreApplication::organizationName() + "/com-registry.ini"));

    // The default and the variable follow the organisation the program names.
    const QString saved = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName("Corvane");
    EXPECT_EQ(com::RegistryVariable(), "CORVANE_COM_REGISTRY");
    EXPECT_TRUE(com::RegistryPath().endsWith("/Corvane/com-registry.ini")) << com::RegistryPath().toStdString();
    // With the variable set, its path replaces the default under the organisation's folder. It is
    // unset again at once because the environment is shared by the whole process.
    qputenv("CORVANE_COM_REGISTRY", QFile::encodeName(dir.file("portable.ini")));
    EXPECT_EQ(com::RegistryPath(), dir.file("portable.ini"));
    qunsetenv("CORVANE_COM_REGISTRY");
    QCoreApplication::setOrganizationName("Lakeside Lending, Inc.");
    // Every character that is not a letter becomes an underscore here: the comma and the space
    // give two, and the final period gives one that meets the underscore opening the suffix.
    EXPECT_EQ(com::RegistryVariable(), "LAKESIDE_LENDING__INC__COM_REGISTRY");
    QCoreApplication::setOrganizationName(saved);
}

TEST_F(ComTest, CreatesARegisteredClassByItsIdentity)
{
    com::RegisterServer(kComponent);
    // Canonical paths are compared because the registered path and the build's path may spell the
    // same file differently, for instance through a link.
    EXPECT_EQ(QFileInfo(com::ClassLibrary(comtest::CLSID_Adder)).canonicalFilePath(),
              QFileInfo(kComponent).canonicalFilePath());
    EXPECT_EQ(com::ClassName(comtest::CLSID_Adder), "ComTest.Adder");
    EXPECT_TRUE(QFile::exists(dir.file("registry.ini")));

    const auto adder = com::CreateInstance<comtest::Adder>(comtest::CLSID_Adder);
    ASSERT_TRUE(adder);
    EXPECT_EQ(adder->Add(2, 3), 5);
    // Asking for an interface the object lacks yields an empty pointer, not an exception.
    EXPECT_FALSE(adder.As<comtest::Other>());
    EXPECT_TRUE(adder.As<com::Unknown>());
}

TEST_F(ComTest, LibrariesReachTheServicesTheirHostOffers)
{
    // The library has its own copy of this layer; only the site handed over
    // at creation leads it to what the host offered.
    class HostOffset final : public comtest::Offset
    {
    public:
        com::Result QueryInterface(const com::Guid& iid, void** object) override
        {
            return com::QueryOne<comtest::Offset>(this, iid, object);
        }
        // Fixed counts, since the object lives on the stack: Release never reaches zero and must
        // not delete it.
        std::uint32_t AddRef() override { return 2; }
        std::uint32_t Release() override { return 1; }
        int Value() override { return 40; }
    } offset;

    com::RegisterServer(kComponent);
    const auto adder = com::CreateInstance<comtest::Adder>(comtest::CLSID_Adder);
    ASSERT_TRUE(adder);
    EXPECT_EQ(adder->HostOffset(), -1) << "nothing offered yet";
    // The adder was created before this offer and still finds the service, because it looks it up
    // on each HostOffset call.
    com::OfferHostService(comtest::Offset::kIid, &offset);
    EXPECT_EQ(adder->HostOffset(), 40);
    EXPECT_EQ(com::HostService<comtest::Offset>()->Value(), 40) << "the host reaches its own offers too";
    // Offering null withdraws the service. It must happen before `offset` goes out of scope, or
    // the process-wide offer would point to a dead object.
    com::OfferHostService(comtest::Offset::kIid, nullptr);
    EXPECT_EQ(adder->HostOffset(), -1) << "withdrawn";
    EXPECT_FALSE(com::HostService<comtest::Offset>());
}

TEST_F(ComTest, ClearErrorsWhenAClassCannotBeCreated)
{
    // Registered under an identity the library does not serve, and under a
    // library file that is gone.
    ASSERT_TRUE(com::RegisterClass(comtest::CLSID_Missing, "ComTest.Missing", kComponent));
    struct Case
    {
        const char* what;
        // Runs just before the creation attempt, so each case can change the registry left by the
        // one before it.
        std::function<void()> setUp;
        com::Guid clsid;
        com::Result code;
        const char* mentions;
    };
    // The order matters: the first case needs the Adder class unregistered, while the last two
    // register it, each replacing the library path on record.
    const Case cases[] = {
        {"unregistered", [] {}, comtest::CLSID_Adder, com::kNotRegistered, "is not registered"},
        {"not served", [] {}, comtest::CLSID_Missing, com::kClassNotAvailable, "does not serve class"},
        {"library gone",
         [&] { com::RegisterClass(comtest::CLSID_Adder, "ComTest.Adder", dir.file("gone.so")); },
         comtest::CLSID_Adder, com::kLibraryNotFound, "gone.so"},
        {"no entry points", [] { com::RegisterClass(comtest::CLSID_Adder, "ComTest.Adder", kNoEntry); },
         comtest::CLSID_Adder, com::kEntryPointMissing, "DllGetClassObject"},
    };
    for (const Case& c : cases) {
        c.setUp();
        std::string message;
        EXPECT_EQ(CodeOf([&] { com::CreateInstance<comtest::Adder>(c.clsid); }, &message), c.code) << c.what;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << c.what << ": " << message;
        // The missing entry point is reported by its own name, so only the other failures are
        // required to name the class.
        if (c.code != com::kEntryPointMissing) {
            EXPECT_NE(message.find(com::ToString(c.clsid)), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST_F(ComTest, RefusesAnInterfaceTheClassLacks)
{
    com::RegisterServer(kComponent);
    // A non-null start value makes the final check meaningful: the pointer can be null afterwards
    // only if the failed call cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CodeOf([&] { com::CreateInstance(comtest::CLSID_Adder, comtest::Other::kIid, &object); }),
              com::kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ComTest, RegistrationOfALibraryWithoutEntryPointsFails)
{
    EXPECT_EQ(CodeOf([] { com::RegisterServer(kNoEntry); }), com::kEntryPointMissing);
    EXPECT_EQ(CodeOf([&] { com::RegisterServer(dir.file("gone.so")); }), com::kLibraryNotFound);
    // This file exists but cannot be loaded, which must give a different code from a file that is
    // absent.
    const QString garbage = dir.write("garbage.so", "not a library");
    EXPECT_EQ(CodeOf([&] { com::RegisterServer(garbage); }), com::kLoadFailed);
}

TEST_F(ComTest, UnregistrationRemovesOnlyItsOwnEntries)
{
    com::RegisterServer(kComponent);
    com::UnregisterServer(kComponent);
    EXPECT_TRUE(com::ClassLibrary(comtest::CLSID_Adder).isEmpty());
    // The library registers its interface along with its class, so unregistering has to take both
    // away.
    EXPECT_TRUE(com::InterfaceName(comtest::Adder::kIid).isEmpty());
    EXPECT_EQ(CodeOf([] { com::CreateInstance<comtest::Adder>(comtest::CLSID_Adder); }), com::kNotRegistered);

    // Another copy registered since keeps its entry.
    const QString other = dir.file("copy.so");
    // A byte-for-byte copy, so the two registrations differ only in their path, and the path alone
    // decides whose entry it is.
    ASSERT_TRUE(QFile::copy(kComponent, other));
    ASSERT_TRUE(com::RegisterClass(comtest::CLSID_Adder, "ComTest.Adder", other));
    com::UnregisterServer(kComponent);
    EXPECT_EQ(com::ClassLibrary(comtest::CLSID_Adder), other);
}

TEST_F(ComTest, RegistersOnFirstUseWhenMissingOrStale)
{
    // Not registered: registers the given library and creates from it.
    auto adder = com::CreateInstanceRegistering<comtest::Adder>(comtest::CLSID_Adder, kComponent);
    ASSERT_TRUE(adder);
    EXPECT_FALSE(com::ClassLibrary(comtest::CLSID_Adder).isEmpty());

    // Registered to a file that is gone: registered again from the given one.
    com::RegisterClass(comtest::CLSID_Adder, "ComTest.Adder", dir.file("gone.so"));
    // Without the registering variant, a path to a missing file would end in kLibraryNotFound, as
    // the error cases above show.
    adder = com::CreateInstanceRegistering<comtest::Adder>(comtest::CLSID_Adder, kComponent);
    ASSERT_TRUE(adder);
    EXPECT_EQ(QFileInfo(com::ClassLibrary(comtest::CLSID_Adder)).canonicalFilePath(),
              QFileInfo(kComponent).canonicalFilePath());

    // Registered to another build's copy of the library: replaced by the host's own.
    const QString other = dir.file("other-build.so");
    // The copy would load and work, so the replacement below follows from the differing path and
    // not from a failed load.
    ASSERT_TRUE(QFile::copy(kComponent, other));
    com::RegisterClass(comtest::CLSID_Adder, "ComTest.Adder", other);
    adder = com::CreateInstanceRegistering<comtest::Adder>(comtest::CLSID_Adder, kComponent);
    ASSERT_TRUE(adder);
    EXPECT_EQ(QFileInfo(com::ClassLibrary(comtest::CLSID_Adder)).canonicalFilePath(),
              QFileInfo(kComponent).canonicalFilePath());

    // A registry that cannot be written does not keep the class from being made.
    const QString blocker = dir.write("blocker", "a file where a folder should be");
    // A path beneath a regular file can be neither created nor opened, whatever rights the user
    // running the test has.
    com::SetRegistryPath(blocker + "/registry.ini");
    adder = com::CreateInstanceRegistering<comtest::Adder>(comtest::CLSID_Adder, kComponent);
    ASSERT_TRUE(adder);
    EXPECT_EQ(adder->Add(1, 1), 2);
    // Explicit registration against the same path does report the write failure, which shows that
    // the creation above succeeded in spite of it.
    EXPECT_EQ(CodeOf([] { com::RegisterServer(kComponent); }), com::kRegistryWrite);
}

TEST_F(ComTest, LibraryCanUnloadOnlyWithoutLiveObjects)
{
    com::RegisterServer(kComponent);
    // RTLD_NOLOAD gives a handle only if the library is already in memory, so this asks about the
    // copy RegisterServer loaded and never loads one itself. The handle still counts as a
    // reference, hence the dlclose at the end.
    void* handle = dlopen(QFile::encodeName(kComponent).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const auto canUnload = reinterpret_cast<com::CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    {
        // The inner scope releases the adder before the second query, taking the library's count
        // of live objects from one back to zero.
        const auto adder = com::CreateInstance<comtest::Adder>(comtest::CLSID_Adder);
        EXPECT_EQ(canUnload(), com::kFalse);
    }
    EXPECT_EQ(canUnload(), com::kOk);
    dlclose(handle);
}

} // namespace
