#include "corvane/engine/FloatRate.h"

#include "platform/runtime/Runtime.h"

namespace engine {

std::optional<double> SpreadRate(const SpreadInput& in)
{
    if (!in.newLink)
        return rt::RoundHalfUp(in.savedRate - in.savedSpread + in.spread, 4);
    if (!in.baseRate)
        return std::nullopt;
    return rt::RoundHalfUp(*in.baseRate + in.spread, 4);
}

} // namespace engine
