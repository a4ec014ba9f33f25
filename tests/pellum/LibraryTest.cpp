// The built library, registered and created through its class identity.
#include "TracerTest.h"
#include "pellum/PellumApi.h"
#include "platform/com/Component.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The registry path is redirected into this test's temporary folder before anything registers, and
// reset in TearDown, which runs before the folder member is destroyed.
class PellumLibrary : public ::testing::Test
{
protected:
    void SetUp() override { com::SetRegistryPath(dir.file("registry.ini")); }
    void TearDown() override { com::SetRegistryPath(QString()); }
    testing_support::TempDir dir;
};

TEST_F(PellumLibrary, RegistersItselfAndTracesThroughItsInterface)
{
    com::RegisterServer(PELLUM_LIBRARY);
    EXPECT_EQ(QFileInfo(com::ClassLibrary(pellum::CLSID_Tracer)).canonicalFilePath(),
              QFileInfo(PELLUM_LIBRARY).canonicalFilePath());
    EXPECT_EQ(com::TypeLibName(pellum::LIBID_Pellum), "Pellum");
    EXPECT_EQ(com::InterfaceName(pellum::IID__Tracer), "_Tracer");
    EXPECT_EQ(com::InterfaceName(pellum::IID_TraceProc), "TraceProc");

    // RTLD_NOLOAD loads nothing: a non-null handle proves that the library is already in the
    // process. It also holds a reference until the dlclose at the end, so the canUnload pointer
    // stays valid after unregistration.
    void* handle = dlopen(PELLUM_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const auto canUnload = reinterpret_cast<com::CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);

    const QString log = dir.file("CVNTrace.log");
    {
        auto tracer = com::CreateInstance<pellum::_Tracer>(pellum::CLSID_Tracer);
        ASSERT_TRUE(tracer);
        EXPECT_EQ(tracer->LogMode(), pellum::traLogModeNone);
        // One live tracer is enough to keep the library from reporting that it can be unloaded;
        // the same call gives kOk once the block below has released token and tracer.
        EXPECT_EQ(canUnload(), com::kFalse);
        tracer->StartTrace(pellum::traLogModeFile, log.toUtf8().constData());
        // Declared after the tracer and so destroyed before it: the token's release writes the
        // EXIT line, with the pending error, while the tracer still has its log.
        com::Ptr<pellum::TraceProc> token;
        ASSERT_EQ(tracer->EnterProc("Corvane!Sub PopCust(1)", nullptr, 0, token.Put()), com::kOk);
        tracer->LogMessage("hello");
        token->SetPendingError(3021, "No current record.");
    }
    EXPECT_EQ(canUnload(), com::kOk);
    const auto lines = pellum_test::LogLines(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(QRegularExpression(R"(^\[\d{8}\] 1--  ENTER Corvane!Sub PopCust\(1\)\(\)$)")
                    .match(QString::fromStdString(lines[0]))
                    .hasMatch())
        << lines[0];
    // The library runs on the real clock, so stamps and times are matched as digits or skipped.
    // Here substr(10) drops the bracketed eight-digit stamp.
    EXPECT_EQ(lines[1].substr(10), " 1--  hello");
    EXPECT_TRUE(QRegularExpression(R"(^\[\d{8}\] 1--  EXIT Corvane!Sub PopCust\(1\) \(ERR=3021 No current record\.\))"
                                   R"( \[TotalTime=\d+, ExecTime=\d+\]$)")
                    .match(QString::fromStdString(lines[2]))
                    .hasMatch())
        << lines[2];

    com::UnregisterServer(PELLUM_LIBRARY);
    EXPECT_TRUE(com::ClassLibrary(pellum::CLSID_Tracer).isEmpty());
    EXPECT_TRUE(com::TypeLibName(pellum::LIBID_Pellum).isEmpty());
    // A class that is not registered shows up as a thrown com::Error, not as an empty pointer.
    try {
        com::CreateInstance<pellum::_Tracer>(pellum::CLSID_Tracer);
        ADD_FAILURE() << "created after unregistration";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.code(), com::kNotRegistered);
    }
    dlclose(handle);
}

TEST_F(PellumLibrary, AsksThroughTheHostsModalSeam)
{
    // The library has no forms layer of its own: its message boxes are the
    // host's, answered here by the test's script.
    com::RegisterServer(PELLUM_LIBRARY);
    testing_support::ModalScript script;
    script.MsgBox("Tracer: Dump Procedure Stack", testing_support::Exact("Corvane!Sub Main()\n"), forms::vbOK)
        .MsgBox("Tracer Error", testing_support::Exact("Unable to connect to LogMessageSvr server object"), forms::vbOK);
    auto tracer = com::CreateInstance<pellum::_Tracer>(pellum::CLSID_Tracer);
    ASSERT_TRUE(tracer);
    // A mode other than none is needed before entering, so that the tracer keeps the procedure's
    // name for the dump.
    tracer->LogMode(pellum::traLogModeDebug);
    {
        com::Ptr<pellum::TraceProc> token;
        ASSERT_EQ(tracer->EnterProc("Corvane!Sub Main", nullptr, 0, token.Put()), com::kOk);
        EXPECT_EQ(tracer->DumpProcedureStack(), com::kOk);
    }
    tracer->LogMode(pellum::traLogModeExternal); // no sink is registered
    ASSERT_EQ(script.asked().size(), 2u);
    // The script matched title and text; the button and icon flags are checked here from what it
    // recorded.
    EXPECT_EQ(script.asked()[0].style, forms::vbOKOnly | forms::vbInformation);
    EXPECT_EQ(script.asked()[1].style, forms::vbOKOnly | forms::vbCritical);
}

} // namespace
