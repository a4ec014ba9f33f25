/*
 * Carries traced calls to the tracer library and lets the program run on without it. A guard asks
 * the shared slot whether the tracer is quiet and, only if it is not, enters the procedure and
 * keeps the token whose release ends the call. The slot creates the tracer on first use and falls
 * back on a do-nothing object when creation throws.
 */
#include "corvane/app/Trace.h"

#include "platform/com/Component.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace CrvnBas {

TracerSlot AppTracer;

namespace {

// Stands in when the library cannot be created: records nothing, hands out no
// tokens, and is never freed.
class NullTracer final : public pellum::_Tracer
{
public:
    com::Result QueryInterface(const com::Guid& iid, void** object) override
    {
        return com::QueryOne<pellum::_Tracer>(this, iid, object);
    }
    // The counts are constants: the object is static, so no balance of references may ever bring
    // it to zero.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    com::Result StartTrace(pellum::traLogMode, const char*) override { return com::kOk; }
    pellum::traLogMode LogMode() override { return pellum::traLogModeNone; }
    void LogMode(pellum::traLogMode) override {}
    std::string LogFile() override { return {}; }
    void LogFile(const char*) override {}
    com::Result EnterProc(const char*, const pellum::TraceArg*, std::int32_t, pellum::TraceProc** token) override
    {
        if (token)
            *token = nullptr;
        return com::kOk;
    }
    com::Result LogMessage(const char*) override { return com::kOk; }
    com::Result DumpProcedureStack() override { return com::kOk; }
};

NullTracer g_nullTracer;

} // namespace

QString TracerLibraryPath()
{
    // The link names the running executable, so the library is looked for beside it whatever the
    // working directory is.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(program).absolutePath() + QLatin1Char('/') + QLatin1String(pellum::kLibraryFileName);
}

pellum::_Tracer* TracerSlot::Create()
{
    try {
        tracer_ = com::CreateInstanceRegistering<pellum::_Tracer>(pellum::CLSID_Tracer, TracerLibraryPath());
    } catch (const com::Error& e) {
        qWarning("Tracing is not available: %s", e.what());
        tracer_ = com::Ptr<pellum::_Tracer>(&g_nullTracer);
    }
    return tracer_.Get();
}

QString TraceNumber(double value)
{
    // Fifteen significant digits can give an exponent: 1e15 comes out as "1e+15", is written again
    // with 20 decimals, and loses its zeros and then its point to become "1000000000000000".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 20);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

bool TraceGuard::Recording() { return !AppTracer.Quiet(); }

void TraceGuard::Enter(const char* traceName)
{
    // The token stays null here, so the destructor and SetError do nothing for this call, even if
    // logging starts before it returns.
    if (AppTracer.Quiet())
        return;
    // A refused entry (too deep) leaves no token and so no exit to write.
    if (com::Failed(AppTracer.Get()->EnterProc(traceName, nullptr, 0, &token_)))
        token_ = nullptr;
}

void TraceGuard::Enter(const QString& traceName) { Enter(traceName.toUtf8().constData()); }

void TraceGuard::SetError(long number, const QString& description)
{
    if (token_)
        token_->SetPendingError(static_cast<std::int32_t>(number), description.toUtf8().constData());
}

} // namespace CrvnBas
