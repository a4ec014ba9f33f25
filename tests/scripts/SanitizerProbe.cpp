// A stand-in for a program whose child fails where nobody looks: as "parent
// MODE" it starts itself as the child MODE, drops the child's output and exit
// code, and ends well. The child leaks, converts a float out of range (itself,
// or in the library it loads with "module-" before the fault), writes a report
// where the sanitizers are told to write theirs, or ends with 3.
#include "ProbeFaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The last log_path of ASAN_OPTIONS, as a sanitizer reads its options.
std::string LogPath()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string all = options ? options : "";
    const std::string key = "log_path=";
    const size_t at = all.rfind(key);
    if (at == std::string::npos)
        return {};
    const size_t end = all.find(':', at);
    return all.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

int Child(const std::string& mode)
{
    if (mode == "clean")
        return 0;
    if (mode == "fail")
        return 3;
    const std::string module = "module-";
    if (mode.starts_with(module)) {
        void* library = dlopen(SANITIZER_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return 2;
        auto fault = reinterpret_cast<int (*)(const char*)>(dlsym(library, "sanitizer_probe_fault"));
        return fault ? fault(mode.substr(module.size()).c_str()) : 2;
    }
    if (mode == "report") {
        const std::string path = LogPath();
        if (path.empty())
            return 2;
        FILE* f = std::fopen((path + "." + std::to_string(getpid())).c_str(), "w");
        if (!f)
            return 2;
        std::fputs("child report\n", f);
        std::fclose(f);
        return 0;
    }
    return sanitizer_probe::CommitFault(mode.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "parent") == 0) {
        const pid_t pid = fork();
        if (pid < 0)
            return 2;
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(argv[0], argv[0], argv[2], static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return 0;
    }
    return argc == 2 ? Child(argv[1]) : 2;
}
