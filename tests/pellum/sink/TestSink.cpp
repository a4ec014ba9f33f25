// A log sink under LogMessageSvr's class identity that keeps what it receives.
#include "TestSink.h"
#include "pellum/PellumApi.h"

namespace {

// Filled by LogLine and handed out by TestSinkLines; these globals belong to the library, so every
// sink created from it shares them.
std::vector<SinkLine> g_lines;
bool g_failing = false;
void (*g_onLine)(void*) = nullptr;
void* g_context = nullptr;

class Sink final : public pellum::LogMessageSvr
{
public:
    com::Result QueryInterface(const com::Guid& iid, void** object) override
    {
        return com::QueryOne<pellum::LogMessageSvr>(this, iid, object);
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        if (--refs_ > 0)
            return refs_;
        delete this;
        return 0;
    }
    com::Result LogLine(std::uint32_t threadId, const char* text) override
    {
        // The hook runs before the failure check and before the line is stored, so it also runs
        // for refused lines and cannot yet see the current one in g_lines.
        if (g_onLine)
            g_onLine(g_context);
        if (g_failing)
            return com::kFail;
        // SinkLine holds a std::string, so the text is copied and the caller's buffer need not
        // outlive the call.
        g_lines.push_back({threadId, text});
        return com::kOk;
    }

private:
    // Starts at one because the creator already holds a reference; the matching Release deletes
    // the object.
    std::uint32_t refs_ = 1;
};

com::ClassObject<Sink> g_factory;

} // namespace

COM_EXPORT com::Result DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** object)
{
    *object = nullptr;
    if (*clsid != pellum::CLSID_LogMessageSvr)
        return com::kClassNotAvailable;
    return g_factory.QueryInterface(*iid, object);
}

COM_EXPORT std::vector<SinkLine>* TestSinkLines() { return &g_lines; }
COM_EXPORT void TestSinkSetFailing(bool failing) { g_failing = failing; }
COM_EXPORT void TestSinkSetOnLine(void (*onLine)(void*), void* context)
{
    g_onLine = onLine;
    g_context = context;
}
