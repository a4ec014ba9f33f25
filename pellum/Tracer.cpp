/*
 * Keeps a stack of open procedure calls and writes timed lines about them to a log file, an
 * outside sink or both. EnterProc pushes a stack entry and hands out a token; the token's last
 * Release has ExitProc pop the top entry, so tokens must be released in the reverse order of their
 * calls. Time is taken in laps: GetLapTime gives the time since the last lap and starts a new one,
 * and the lap is credited to the call that was running. Released tokens go to a pool, which the
 * tracer frees at its end.
 */
#include "pellum/Tracer.h"

#include "pellum/Dialog.h"
#include "platform/com/Component.h"
#include "platform/runtime/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <utility>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace pellum::impl {

namespace {

// Counts tracers and handed-out tokens; tokens waiting in a pool are not included.
int g_liveObjects = 0;

// Millisecond counts are 32-bit and wrap; differences and sums wrap with them
// instead of overflowing.
std::int32_t Minus(std::int32_t a, std::int32_t b)
{
    // Across the wrap, -2147483646 minus 2147483646 gives 4, the true distance.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Plus(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::string Decimal(std::int64_t v) { return std::to_string(v); }

// The default text form of a number: up to 15 significant digits, no
// trailing zeros, an exponent only for very large or small values.
std::string NumberText(double v)
{
    // 0.1 gives "0.1", and 1E15 is the first power of ten shown with an exponent, as "1E+15". The
    // longest result fits well within 32 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

std::string ArgumentText(const TraceArg* args, std::int32_t count)
{
    std::string built;
    for (std::int32_t i = 0; i < count; ++i) {
        const TraceArg& a = args[i];
        built += ", ";
        switch (a.kind) {
        case TraceArg::Kind::Missing:
        case TraceArg::Kind::Empty:
            break;
        case TraceArg::Kind::Text:
            built += '"';
            built += a.text ? a.text : "";
            built += '"';
            break;
        case TraceArg::Kind::Integer:
            built += Decimal(a.integer);
            break;
        case TraceArg::Kind::Number:
            built += NumberText(a.number);
            break;
        case TraceArg::Kind::Boolean:
            built += a.boolean ? "True" : "False";
            break;
        }
    }
    // Each argument was put behind ", ", so the first two characters go. The text a, a missing
    // argument and 5 give ("a", , 5). A single missing argument looks like none at all: ().
    return "(" + (built.size() > 2 ? built.substr(2) : std::string()) + ")";
}

// The run-time error of a failed write: 61 when the disk is full, else 57.
com::Result WriteError() { return com::RuntimeError(errno == ENOSPC ? 61 : 57); }

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

} // namespace

// The monotonic clock ignores changes to the system's time. The 32-bit count starts over after
// about 49.7 days.
std::uint32_t SystemMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

int LiveObjects() { return g_liveObjects; }

// Keeps the last eight digits: 1234 gives "[00001234] ", 123456789 gives "[23456789] ".
std::string Stamp(std::int32_t elapsed)
{
    const std::string digits = "00000000" + Decimal(elapsed);
    return "[" + digits.substr(digits.size() - 8) + "] ";
}

// Four characters wide at each depth up to 100: "5-- ", "12- ", "100 ".
std::string DepthMarker(int depth) { return (Decimal(depth) + "--").substr(0, 3) + " "; }

// Indents by one space per level: 1234, depth 2 and "ENTER A()" give "[00001234] 2--   ENTER A()".
std::string FileLine(std::int32_t elapsed, int depth, std::string_view text)
{
    std::string line = Stamp(elapsed) + DepthMarker(depth);
    line.append(static_cast<std::size_t>(depth > 0 ? depth : 0), ' ');
    line += text;
    return line;
}

// ---- TraceProc ----------------------------------------------------------------

com::Result TraceProc::QueryInterface(const com::Guid& iid, void** object)
{
    return com::QueryOne<pellum::TraceProc>(this, iid, object);
}

std::uint32_t TraceProc::AddRef() { return ++refs_; }

std::uint32_t TraceProc::Release()
{
    if (--refs_ > 0)
        return refs_;
    // The reference taken in Init keeps the tracer alive through the next two calls, even when the
    // host has already let go of it.
    Tracer* owner = std::exchange(Owner, nullptr);
    // The exit line has nobody to report a failure to; it is dropped.
    owner->ExitProc(errNumber_, errDescription_);
    owner->Recycle(this);
    owner->Release(); // may delete the tracer and its kept tokens, this one too
    return 0;
}

// A token from the pool still has its last call's values, so they are all set again. The count of
// 1 is the caller's reference.
inline void TraceProc::Init(Tracer* tracer, int level)
{
    Owner = tracer;
    Owner->AddRef();
    Level_ = static_cast<std::int16_t>(level);
    Counter = 0;
    refs_ = 1;
    errNumber_ = 0;
    errDescription_.clear();
}

// Message and Time share the counter: Message(), Time(), Message("x"), Message() show "#1", "#2",
// "x", "#3".
std::string TraceProc::NumberedText(const char* msgText)
{
    if (msgText && *msgText)
        return msgText;
    ++Counter;
    return "#" + Decimal(Counter);
}

com::Result TraceProc::Message(const char* msgText) { return Owner->LogProcMessage(NumberedText(msgText), Level_); }

com::Result TraceProc::Time(const char* msgText) { return Owner->LogProcTime(NumberedText(msgText), Level_); }

com::Result TraceProc::Error(const char* msgText)
{
    return Owner->LogProcError(
        Text(msgText) + " (Code=" + Decimal(errNumber_) + ", Descr=" + errDescription_ + ")", Level_);
}

// The description is copied, so the caller's buffer may go away. A number of 0 withdraws the
// error, and the exit line then carries no ERR part.
void TraceProc::SetPendingError(std::int32_t number, const char* description)
{
    errNumber_ = number;
    errDescription_ = Text(description);
}

// ---- Tracer -------------------------------------------------------------------

Tracer::Tracer(Clock clock) : clock_(clock ? std::move(clock) : Clock(SystemMilliseconds))
{
    ++g_liveObjects;
    // Elapsed times, and so the stamps in the log, count from here.
    StartStamp = static_cast<std::int32_t>(clock_());
}

Tracer::~Tracer()
{
    // Closes the log, and removes it if nothing was written. When Release leads here, the pool
    // holds every token made, since one in use would still hold a reference to the tracer.
    LogFile("");
    while (TraceProc* t = pool_) {
        pool_ = t->next_;
        delete t;
    }
    --g_liveObjects;
}

com::Result Tracer::QueryInterface(const com::Guid& iid, void** object)
{
    return com::QueryOne<_Tracer>(this, iid, object);
}

std::uint32_t Tracer::AddRef() { return ++refs_; }

std::uint32_t Tracer::Release()
{
    if (--refs_ > 0)
        return refs_;
    delete this;
    return 0;
}

std::int32_t Tracer::GetElapsedTime() { return Minus(static_cast<std::int32_t>(clock_()), StartStamp); }

// Also called with the result dropped: that starts a new lap, so the time just spent writing a
// line counts in nobody's own time.
std::int32_t Tracer::GetLapTime()
{
    const std::int32_t now = GetElapsedTime();
    const std::int32_t lap = Minus(now, LapMark);
    LapMark = now;
    return lap;
}

com::Result Tracer::StartTrace(traLogMode mode, const char* file)
{
    // The file comes before the mode: LogFile switches file logging on by itself, and the mode
    // asked for must have the last word. LogMode also picks a default file if no name is set by
    // then.
    if (file)
        LogFile(file);
    LogMode(mode);
    return com::kOk;
}

void Tracer::LogMode(traLogMode newValue)
{
    mode_ = newValue;
    if ((newValue & traLogModeFile) && logFile_.empty())
        LogFile(DefaultLogFile().c_str());
    if (newValue & traLogModeExternal) {
        try {
            Sink = com::CreateInstance<LogMessageSvr>(CLSID_LogMessageSvr);
        } catch (const std::exception&) {
            // Tracing goes on without the sink; WriteLine skips an empty one.
            Sink.Reset();
            ShowMessage("Unable to connect to LogMessageSvr server object", "Tracer Error", MessageIcon::Stop);
        }
    }
}

// The old log is closed before the new one is tried, so a failure leaves none open and is not
// reported. A null or empty name just closes.
void Tracer::LogFile(const char* newValue)
{
    try {
        if (LogFileNumber) {
            // Flushed first, so the size read below includes lines still in the buffer.
            std::fflush(LogFileNumber);
            struct stat st{};
            // Only an empty regular file is removed, never a device the name pointed at.
            const bool empty = fstat(fileno(LogFileNumber), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
            std::fclose(LogFileNumber);
            LogFileNumber = nullptr;
            if (empty)
                std::remove(openPath_.c_str());
        }
        const std::string name = Text(newValue);
        if (name.empty())
            return;
        // Made new: a link or a pipe planted at the log's name gets nothing.
        const int fd = rt::CreateNewFile(QString::fromStdString(name));
        if (fd < 0)
            return;
        // On success the stream owns the descriptor; on failure it is still ours to close.
        std::FILE* f = fdopen(fd, "wb");
        if (!f) {
            ::close(fd);
            return;
        }
        LogFileNumber = f;
        logFile_ = name;
        // Kept as an absolute path, so a later change of the current folder cannot send the
        // removal to another file.
        openPath_ = QFileInfo(QString::fromStdString(name)).absoluteFilePath().toStdString();
        mode_ = static_cast<traLogMode>(mode_ | traLogModeFile);
    } catch (...) {
    }
}

// Finds the library's own file through a function in it; libpellum.so gives "libpellum.LOG" in the
// same folder.
std::string Tracer::DefaultLogFile()
{
    const QFileInfo self(com::ModulePath(reinterpret_cast<const void*>(&SystemMilliseconds)));
    QString folder = self.absolutePath();
    // A read-only program folder sends the log to the user's data folder.
    if (!QFileInfo(folder).isWritable()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Corvane";
        QDir().mkpath(folder);
    }
    return (folder + "/" + self.completeBaseName() + ".LOG").toStdString();
}

// The pool is a list linked through next_; memory is allocated only when it is empty.
inline TraceProc* Tracer::NewToken(int level)
{
    TraceProc* t = pool_;
    if (t)
        pool_ = t->next_;
    else
        t = new TraceProc;
    t->Init(this, level);
    ++g_liveObjects;
    return t;
}

inline void Tracer::Recycle(TraceProc* token)
{
    --g_liveObjects;
    token->next_ = pool_;
    pool_ = token;
}

com::Result Tracer::EnterProc(const char* procname, const TraceArg* args, std::int32_t argCount,
                              pellum::TraceProc** token)
{
    if (!token)
        return com::kPointer;
    *token = nullptr;
    // The stack has levels 0 to 100; a deeper call is refused and changes nothing.
    if (Depth_ >= kMaxDepth)
        return com::RuntimeError(9);
    TraceProc* t;
    try {
        // Taken before the stack changes, so running out of memory leaves it as it was. The level
        // is the one the call is about to get.
        t = NewToken(Depth_ + 1);
    } catch (...) {
        return com::kFail;
    }
    // The lap is taken in every mode, so that own times stay right across a
    // change of mode.
    Stack[Depth_].OwnTime = Plus(Stack[Depth_].OwnTime, GetLapTime());
    ++Depth_;
    *token = t;
    if (mode_ == traLogModeNone)
        return com::kOk;
    // The token is already handed out, so a failure to build or write the line does not fail the
    // call.
    try {
        ProcStackEntry& e = Stack[Depth_];
        e.ArgText = ArgumentText(args, args ? argCount : 0);
        e.ProcName = Text(procname);
        e.StartTime = GetElapsedTime();
        e.OwnTime = 0;
        WriteLine("ENTER " + e.ProcName + e.ArgText);
        // Starts the procedure's first lap after its ENTER line has been written.
        GetLapTime();
    } catch (...) {
    }
    return com::kOk;
}

com::Result Tracer::ExitProc(std::int32_t errNumber, std::string_view errDescription)
{
    if (Depth_ <= 0)
        return com::kOk;
    if (Quiet()) {
        // No line to build: the callee's last lap is dropped all the same, so
        // it never counts in the caller's own time.
        --Depth_;
        GetLapTime();
        return com::kOk;
    }
    com::Result r = com::kOk;
    try {
        const ProcStackEntry& e = Stack[Depth_];
        // Suppose A starts at 0, calls B from 30 to 50 and ends at 90, leaving out the time for
        // writing. A was credited 30 when B entered, and its last lap is 40, so its line ends in
        // [TotalTime=90, ExecTime=70].
        const std::int32_t total = Minus(GetElapsedTime(), e.StartTime);
        std::int32_t exec = Plus(e.OwnTime, GetLapTime());
        // The total is read before the lap, so a clock tick between the two could make the own
        // time the larger one.
        if (exec > total)
            exec = total;
        std::string line = "EXIT " + e.ProcName;
        if (errNumber != 0) {
            line += " (ERR=" + Decimal(errNumber) + " ";
            line += errDescription;
            line += ")";
        }
        line += " [TotalTime=" + Decimal(total) + ", ExecTime=" + Decimal(exec) + "]";
        r = WriteLine(line);
    } catch (...) {
        r = com::kFail;
    }
    // Lowered after the write, since WriteLine takes the depth from here: EXIT then lines up with
    // its ENTER. It is lowered after a failure too.
    --Depth_;
    GetLapTime();
    return r;
}

// The empty string is static, so the returned reference stays valid for a level out of range as
// well.
const std::string& Tracer::NameAt(int level) const
{
    static const std::string none;
    return level >= 0 && level <= kMaxDepth ? Stack[level].ProcName : none;
}

com::Result Tracer::LogProcMessage(std::string_view text, int level)
{
    return WriteLine("MESSAGE " + NameAt(level) + ": " + std::string(text));
}

com::Result Tracer::LogProcTime(std::string_view text, int level)
{
    // Counts from the latest lap, which entering or leaving another procedure also restarts, not
    // just an earlier Time. The lap is added to the own time, or ExecTime would lose it.
    const std::int32_t lap = GetLapTime();
    const std::int32_t own = level >= 0 && level <= kMaxDepth ? Stack[level].OwnTime : 0;
    Stack[Depth_].OwnTime = Plus(own, lap);
    return WriteLine("TIME " + NameAt(level) + ": " + std::string(text) + " [" + Decimal(lap) + "]");
}

com::Result Tracer::LogProcError(std::string_view text, int level)
{
    return WriteLine("ERROR " + NameAt(level) + ": " + std::string(text));
}

// Belongs to no token: the text goes out without a tag or procedure name, at the current depth.
com::Result Tracer::LogMessage(const char* msgText)
{
    try {
        return WriteLine(Text(msgText));
    } catch (...) {
        return com::kFail;
    }
}

com::Result Tracer::WriteLine(std::string_view text)
{
    const bool toFile = (mode_ & traLogModeFile) && LogFileNumber;
    // With nowhere to write, the call counts as a success.
    if (!toFile && !Sink)
        return com::kOk;
    if (toFile) {
        std::string line = FileLine(GetElapsedTime(), Depth_, text);
        line += "\r\n";
        // Cleared so that WriteError judges this write and not an older error.
        errno = 0;
        // Flushed line by line, so what was logged survives a crash of the host. If the write
        // fails, the sink does not get the line.
        if (std::fwrite(line.data(), 1, line.size(), LogFileNumber) != line.size() ||
            std::fflush(LogFileNumber) != 0)
            return WriteError();
    }
    if (Sink) {
        const std::string line = DepthMarker(Depth_) + std::string(text);
        const com::Result r = Sink->LogLine(static_cast<std::uint32_t>(gettid()), line.c_str());
        if (com::Failed(r))
            return r;
    }
    return com::kOk;
}

com::Result Tracer::DumpProcedureStack()
{
    if (mode_ == traLogModeNone)
        return com::kOk;
    // Credits the running call up to now; the lap after the box closes drops the time it stood
    // open. TotalTime still includes that time.
    Stack[Depth_].OwnTime = Plus(Stack[Depth_].OwnTime, GetLapTime());
    std::string text;
    // Lists the outermost call first. Level 0 stands for the time outside any traced call and has
    // no name.
    for (int level = 1; level <= Depth_; ++level)
        text += Stack[level].ProcName + Stack[level].ArgText + "\r\n";
    ShowMessage(text, "Tracer: Dump Procedure Stack", MessageIcon::Information);
    GetLapTime();
    return com::kOk;
}

} // namespace pellum::impl
