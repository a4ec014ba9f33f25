#pragma once
// Controls of the outside log sink the tests load in place of LogMessageSvr;
// the test finds these functions in the loaded sink library.

#include <cstdint>
#include <string>
#include <vector>

struct SinkLine
{
    std::uint32_t threadId;
    std::string text;
};

using SinkLinesFn = std::vector<SinkLine>* (*)();
using SinkSetFailingFn = void (*)(bool failing);
// `onLine` runs for every line received (a test advances its clock there).
using SinkSetOnLineFn = void (*)(void (*onLine)(void* context), void* context);
