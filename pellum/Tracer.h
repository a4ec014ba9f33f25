#pragma once
// The tracer behind the Tracer class: the procedure stack, the timing of each
// call (total, and own time without traced callees and without the tracer's
// own work), the line format, the log file and the outside sink.

#include "pellum/PellumApi.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace pellum::impl {

// The system's millisecond counter, wrapping at 2^32.
using Clock = std::function<std::uint32_t()>;
std::uint32_t SystemMilliseconds();

// ---- Line format ------------------------------------------------------------
// "[" + the last eight digits of the elapsed milliseconds + "] ".
std::string Stamp(std::int32_t elapsed);
// The first three characters of the depth followed by "--", then a blank.
std::string DepthMarker(int depth);
// Stamp, depth marker, one blank a level, then the text (without line end).
std::string FileLine(std::int32_t elapsed, int depth, std::string_view text);

// Live objects of the library (tracers and tokens handed out).
int LiveObjects();

struct ProcStackEntry
{
    std::string ProcName;
    std::string ArgText;
    std::int32_t StartTime = 0;
    std::int32_t OwnTime = 0;
};

class Tracer;

class TraceProc final : public pellum::TraceProc
{
public:
    com::Result QueryInterface(const com::Guid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    com::Result Message(const char* msgText) override;
    com::Result Time(const char* msgText) override;
    com::Result Error(const char* msgText) override;
    void SetPendingError(std::int32_t number, const char* description) override;

    // Binds a fresh or recycled token to its call.
    inline void Init(Tracer* tracer, int level);
    int Level() const { return Level_; }

private:
    std::string NumberedText(const char* msgText);

    friend class Tracer;
    Tracer* Owner = nullptr;     // counted while the token is alive
    TraceProc* next_ = nullptr; // next kept token while released
    std::int16_t Level_ = 0;
    std::int32_t Counter = 0;
    std::uint32_t refs_ = 0;
    std::int32_t errNumber_ = 0;
    std::string errDescription_;
};

class Tracer final : public _Tracer
{
public:
    static constexpr int kMaxDepth = 100;

    explicit Tracer(Clock clock = {});
    ~Tracer();
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;

    com::Result QueryInterface(const com::Guid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    com::Result StartTrace(traLogMode LogMode, const char* LogFile) override;
    traLogMode LogMode() override { return mode_; }
    void LogMode(traLogMode newValue) override;
    std::string LogFile() override { return logFile_; }
    void LogFile(const char* newValue) override;
    com::Result EnterProc(const char* procname, const TraceArg* args, std::int32_t argCount,
                          pellum::TraceProc** token) override;
    com::Result LogMessage(const char* msgText) override;
    com::Result DumpProcedureStack() override;

    // Members only the library calls.
    com::Result ExitProc(std::int32_t errNumber, std::string_view errDescription);
    com::Result LogProcMessage(std::string_view text, int level);
    com::Result LogProcTime(std::string_view text, int level);
    com::Result LogProcError(std::string_view text, int level);
    std::int32_t GetElapsedTime();
    std::int32_t GetLapTime();

    int Depth() const { return Depth_; }
    const ProcStackEntry& StackEntry(int level) const { return Stack.at(level); }
    // The log file used when file mode starts without one: beside the library,
    // named after it with ".LOG".
    static std::string DefaultLogFile();

private:
    friend class TraceProc;
    com::Result WriteLine(std::string_view text);
    // Nothing to record and nobody to tell: the calls only count the nesting
    // and take their laps.
    bool Quiet() const { return mode_ == traLogModeNone && !Sink; }
    inline TraceProc* NewToken(int level);
    inline void Recycle(TraceProc* token);
    const std::string& NameAt(int level) const;

    std::uint32_t refs_ = 1;
    Clock clock_;
    std::array<ProcStackEntry, kMaxDepth + 1> Stack;
    std::int16_t Depth_ = 0;
    std::int32_t StartStamp = 0;
    std::int32_t LapMark = 0;
    traLogMode mode_ = traLogModeNone;
    std::string logFile_;
    std::string openPath_; // absolute path of the open file, for its deletion
    std::FILE* LogFileNumber = nullptr;
    com::Ptr<LogMessageSvr> Sink;
    TraceProc* pool_ = nullptr; // released tokens kept for reuse, a linked list
};

} // namespace pellum::impl
