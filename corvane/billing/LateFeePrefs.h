#pragma once
// The late-fee rule's options as the preferences hold them now.

#include "corvane/engine/LateFeeRule.h"

namespace billing {

engine::LateFeeOptions LateFeeOptionsFromPrefs();

} // namespace billing
