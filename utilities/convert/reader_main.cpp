// ConvertReader: reads a Jet file whole and writes its tables to the output,
// for Convert, which runs it as a child process. Its memory is limited here
// and its time by Convert, so a damaged file that makes the Jet library loop
// or crash ends this process, never the window.
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Error.h"

#include <QFile>
#include <sys/resource.h>

namespace {

constexpr rlim_t kMemoryLimit = rlim_t(1) << 30; // far above what a sound book of the old version needs

void LimitMemory()
{
    // The sanitizers reserve address space far beyond any limit worth setting.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit limit{kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    LimitMemory();
    try {
        const auto reader = convert::OpenJetInProcess(QFile::decodeName(argv[1]));
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return 3;
        convert::WriteTables(out, *reader);
        out.flush();
        return 0;
    } catch (const dao::Error&) {
        return 1;
    } catch (const std::bad_alloc&) {
        return 4;
    }
}
