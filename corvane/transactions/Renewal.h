#pragma once
// Renewing a matured loan: the renewal window hands the run a renewal entry
// (session::RenewalEntry), which the renewal controller makes into one write.

#include "corvane/session/RenewalController.h"

namespace transactions {

using session::RenewalDescription;

} // namespace transactions
