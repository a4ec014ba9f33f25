#pragma once
// The engine's tests write an amount as the engine sums it: C(12.34).
#include "platform/runtime/Cents.h"

namespace engine_test {

inline rt::Cents C(double amount)
{
    return rt::Cents::Of(amount);
}

} // namespace engine_test
