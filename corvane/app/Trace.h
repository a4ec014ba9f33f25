#pragma once
// Tracing of Corvane's procedures through Pellum's tracer.
//
// A traced procedure starts with one line that holds a TraceGuard until it
// returns:
//     CrvnBas::TraceGuard trace("CrvnBas!Sub Main");
//     CrvnBas::TraceGuard trace("CrvnBas!Func SaveCustRec", mode, showMsg, errNum);
//     CrvnBas::TraceGuard trace(*this, "!Sub Form_Load");
// The guard enters AppTracer with the procedure's trace name and, when it goes,
// releases the token, which writes the exit line. While tracing records nothing
// (mode none) no name is built: only the nesting is counted.

#include "pellum/PellumApi.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <string>
#include <type_traits>

namespace CrvnBas {

// The program's one tracer: created by its class identity on first use, in
// mode none, and released by ShutDown. When the library cannot be created, a
// tracer that records nothing stands in, so traced code runs the same.
class TracerSlot
{
public:
    pellum::_Tracer* Get() { return tracer_ ? tracer_.Get() : Create(); }
    // A use from outside may change the log mode, so the slot forgets it.
    pellum::_Tracer* operator->()
    {
        modeKnown_ = false;
        return Get();
    }
    // Drops the program's reference; tokens still alive keep the tracer (and its
    // log file) until they go. A later use creates a new tracer.
    void Release()
    {
        tracer_.Reset();
        modeKnown_ = false;
    }
    // Puts a tracer in place (tests).
    void Reset(com::Ptr<pellum::_Tracer> tracer)
    {
        tracer_ = std::move(tracer);
        modeKnown_ = false;
    }
    bool Exists() const { return static_cast<bool>(tracer_); }
    // True while the tracer records nothing (log mode none). Traced procedures
    // then leave the tracer alone, which keeps an untraced run at the cost of
    // one test a call; the program starts its log before any such procedure.
    bool Quiet()
    {
        if (!modeKnown_) {
            quiet_ = Get()->LogMode() == pellum::traLogModeNone;
            modeKnown_ = true;
        }
        return quiet_;
    }

private:
    pellum::_Tracer* Create();
    com::Ptr<pellum::_Tracer> tracer_;
    bool modeKnown_ = false;
    bool quiet_ = false;
};

extern TracerSlot AppTracer;

// The tracer library beside the program, registered and loaded from there when
// the class is not registered yet.
QString TracerLibraryPath();

// A value as a trace name shows it: texts as they are, numbers in plain decimal
// form, yes/no values as "True" or "False".
QString TraceNumber(double value);
template <class T>
QString TraceValue(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return QString::number(static_cast<long long>(value));
    else if constexpr (std::is_floating_point_v<T>)
        return TraceNumber(static_cast<double>(value));
    else if constexpr (std::is_same_v<T, std::string>)
        return QString::fromStdString(value);
    else
        return QString(value);
}

// "(" + the values joined by ", " + ")".
template <class... A>
QString TraceArgs(const A&... values)
{
    QString text = QStringLiteral("(");
    bool first = true;
    ((text += (first ? QString() : QStringLiteral(", ")) + TraceValue(values), first = false), ...);
    return text + QLatin1Char(')');
}

class TraceGuard
{
public:
    explicit TraceGuard(const char* traceName) { Enter(traceName); }

    // The trace name followed by the argument list "(a, b, c)".
    template <class A0, class... A>
    TraceGuard(const char* traceName, const A0& first, const A&... rest)
    {
        if (Recording())
            Enter(QString::fromUtf8(traceName) + TraceArgs(first, rest...));
        else
            Enter(traceName);
    }

    // A form's procedure: the form's name at run time, then `rest` ("!Sub Form_Load").
    TraceGuard(const QObject& form, const char* rest)
    {
        if (Recording())
            Enter(form.objectName() + QString::fromUtf8(rest));
        else
            Enter(rest);
    }

    // A trace name made by `build` (giving a QString), called only while the
    // tracer records: `TraceGuard trace([&] { return "Corvane!Func LoadDataFiles : " + DataFileName; });`
    template <std::invocable F>
    explicit TraceGuard(F&& build)
    {
        if (Recording())
            Enter(QString(build()));
        else
            Enter("");
    }

    ~TraceGuard()
    {
        if (token_)
            token_->Release();
    }
    TraceGuard(const TraceGuard&) = delete;
    TraceGuard& operator=(const TraceGuard&) = delete;

    // Marks the error the procedure's handler caught: the exit line then
    // carries " (ERR=" + number + " " + description + ")".
    // Number 0 clears it (the handler recovered).
    void SetError(long number, const QString& description);

private:
    static bool Recording();
    void Enter(const char* traceName);
    void Enter(const QString& traceName);

    pellum::TraceProc* token_ = nullptr;
};

} // namespace CrvnBas
