#include "corvane/frame/Corvane.h"

#include "platform/forms/Forms.h"

// Stands in until the trial balance report replaces it.
void Corvane::TrialPrint(const QString&) { forms::Beep(); }
