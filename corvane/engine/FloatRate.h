#pragma once
// The rate a floating transaction takes from its spread (LNTRAN FloatIndx).

#include <optional>

namespace engine {

struct SpreadInput
{
    double spread = 0.0;           // the spread typed, a signed percentage
    bool newLink = true;           // a transaction being added
    std::optional<double> baseRate; // the file's current base rate; none while none is recorded
    double savedRate = 0.0;        // an existing link's stored TranRate ...
    double savedSpread = 0.0;      // ... and FloatIndx
};

// The rate of a floating loan: the base rate in force plus the spread,
// rounded half up to four places. The one sum of base and spread that every
// window, run and link makes.
double FloatingRate(double baseRate, double spread);

// A new link takes today's base rate plus the spread; nothing while no base
// rate is recorded. An existing link keeps the base its rate was made from:
// its stored rate less its stored spread, plus the new spread, as the
// recalculation re-spreads later links. Rounded to four places.
std::optional<double> SpreadRate(const SpreadInput& in);

} // namespace engine
