/*
 * Both kinds of link end in the same rounded sum; they differ only in where the base comes from.
 */
#include "corvane/engine/FloatRate.h"

#include "platform/runtime/Runtime.h"

namespace engine {

double FloatingRate(double baseRate, double spread)
{
    return rt::RoundHalfUp(baseRate + spread, 4);
}

std::optional<double> SpreadRate(const SpreadInput& in)
{
    // A saved rate of 7.25 with spread 2 gives back base 5.25; a new spread of 2.5 then makes
    // 7.75.
    if (!in.newLink)
        return FloatingRate(in.savedRate - in.savedSpread, in.spread);
    if (!in.baseRate)
        return std::nullopt;
    return FloatingRate(*in.baseRate, in.spread);
}

} // namespace engine
