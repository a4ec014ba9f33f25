#pragma once
// The main window as the New Account Wizard's host.

#include "corvane/accounts/WizardHost.h"
#include "corvane/frame/Corvane.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"

class WizardAdapter final : public accounts::WizardHost
{
public:
    explicit WizardAdapter(Corvane& w) : w_(w) {}

    QWidget* Window() override { return &w_; }
    CrvnBas::CustDraft& Cust() override { return w_.AccountTab().Cust(); }
    CrvnBas::ContactDraft& Contact() override { return w_.AccountTab().Contact(); }
    dao::DataControl& Accounts() override { return *w_.dcCust; }
    bool Populating() const override { return w_.Populating; }
    void SetPopulating(bool populating) override { w_.Populating = populating; }
    // The wizard button's Tag carries the answer back to its Click.
    void WizardCancelled() override { forms::SetTag(w_.AccountTab().cmdWizard, QStringLiteral("|CANCEL")); }
    void ShowHelp(int context) override { w_.ShowHelpContext(context); }

private:
    Corvane& w_;
};
