#pragma once
// Pellum, the trace and profile library: the interfaces its host calls.
//
// The host creates the Tracer by its class identity (com::CreateInstance) and
// calls it through _Tracer; it never links the library. Every traced
// procedure calls EnterProc first and holds the returned TraceProc token until
// it returns; releasing the token writes the procedure's exit line.

#include "platform/com/Com.h"

#include <cstdint>
#include <string>

namespace pellum {

// ---- Identities ---------------------------------------------------------------
// Type library "Pellum", help text "Trace and Profile Objects", version 4.0.
inline constexpr com::Guid LIBID_Pellum = com::Guid::Parse("{D4018DC9-6BD6-11D1-A442-444553540000}");
inline constexpr com::Guid CLSID_Tracer = com::Guid::Parse("{D4018E93-6BD6-11D1-A442-444553540000}");
inline constexpr com::Guid IID__Tracer = com::Guid::Parse("{D4018E92-6BD6-11D1-A442-444553540000}");
inline constexpr com::Guid IID_TraceProc = com::Guid::Parse("{D4018E90-6BD6-11D1-A442-444553540000}");
inline constexpr com::Guid TYPEID_traLogMode = com::Guid::Parse("{D4018E94-6BD6-11D1-A442-444553540000}");
// The optional outside log sink; it lives outside this system.
inline constexpr com::Guid CLSID_LogMessageSvr = com::Guid::Parse("{F94B7508-6BD6-11D1-A442-444553540000}");
inline constexpr com::Guid IID_LogMessageSvr = com::Guid::Parse("{F94B7507-6BD6-11D1-A442-444553540000}");

// File name of the library in the program folder.
inline constexpr char kLibraryFileName[] = "libpellum.so";

// ---- Types ------------------------------------------------------------------
// Log modes, 32-bit bit flags.
enum traLogMode : std::int32_t {
    traLogModeNone = 0,     // nothing is recorded or written; only the nesting and laps are kept
    traLogModeDebug = 1,    // entries are recorded and lines built, but written nowhere
    traLogModeFile = 2,     // lines go to the log file
    traLogModeExternal = 4, // the outside sink is connected and gets every line
};

// One element of EnterProc's argument list: a text is shown between double
// quotes, any other value in its default text form, a left-out argument as
// nothing.
struct TraceArg
{
    enum class Kind : std::int32_t { Missing, Empty, Text, Integer, Number, Boolean };
    Kind kind = Kind::Missing;
    const char* text = nullptr; // UTF-8, Text only
    std::int64_t integer = 0;
    double number = 0;
    bool boolean = false;

    static TraceArg MissingArg() { return {}; }
    static TraceArg EmptyArg() { return {Kind::Empty}; }
    static TraceArg Text(const char* t) { return {Kind::Text, t}; }
    static TraceArg Integer(std::int64_t v) { return {Kind::Integer, nullptr, v}; }
    static TraceArg Number(double v) { return {Kind::Number, nullptr, 0, v}; }
    static TraceArg Boolean(bool v) { return {Kind::Boolean, nullptr, 0, 0, v}; }
};

// ---- Interfaces -------------------------------------------------------------
// The token of one traced call; only the tracer makes it. Texts are UTF-8;
// a null text counts as empty.
class TraceProc : public com::Unknown
{
public:
    static constexpr com::Guid kIid = IID_TraceProc;
    // "MESSAGE <proc>: <text>"; without text the line is numbered "#1", "#2", ...
    virtual com::Result Message(const char* msgText = nullptr) = 0;
    // "TIME <proc>: <text> [<ms since the last lap>]", numbered like Message.
    virtual com::Result Time(const char* msgText = nullptr) = 0;
    // "ERROR <proc>: <text> (Code=<n>, Descr=<description>)" for the pending error.
    virtual com::Result Error(const char* msgText = nullptr) = 0;
    // The run-time error pending in the host (0 for none): the host's error
    // state is not visible to the library, so the host hands it over before
    // Error or before releasing the token, whose exit line then carries it.
    virtual void SetPendingError(std::int32_t number, const char* description) = 0;

protected:
    ~TraceProc() = default;
};

// The default interface of the Tracer class.
class _Tracer : public com::Unknown
{
public:
    static constexpr com::Guid kIid = IID__Tracer;
    // Sets LogFile when one is given (non-null), then LogMode.
    virtual com::Result StartTrace(traLogMode LogMode = traLogModeFile, const char* LogFile = nullptr) = 0;
    virtual traLogMode LogMode() = 0;
    virtual void LogMode(traLogMode newValue) = 0;
    virtual std::string LogFile() = 0;
    virtual void LogFile(const char* newValue) = 0;
    // Opens a traced call and hands back its token in *token. Fails with run-time
    // error 9 and changes nothing when 100 calls are already open.
    virtual com::Result EnterProc(const char* procname, const TraceArg* args, std::int32_t argCount,
                                  TraceProc** token) = 0;
    virtual com::Result LogMessage(const char* msgText) = 0;
    // Shows the open calls in a message box.
    virtual com::Result DumpProcedureStack() = 0;

protected:
    ~_Tracer() = default;
};

// The outside log sink. The tracer calls only LogLine, with the calling
// thread's identifier and the line without its stamp and indentation.
class LogMessageSvr : public com::Unknown
{
public:
    static constexpr com::Guid kIid = IID_LogMessageSvr;
    virtual com::Result LogLine(std::uint32_t threadId, const char* text) = 0;

protected:
    ~LogMessageSvr() = default;
};

} // namespace pellum
