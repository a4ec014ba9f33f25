#pragma once
// Not built: the include check's sample of what a rule must not include.
#include "corvane/engine/Chain.h"
#include "corvane/transactions/TranTabs.h"

#include <vector>
