#pragma once
// What the New Account Wizard asks of the window it runs over: the account
// tabs' drafts it fills, the account list it checks new numbers and names
// against, the window's loading flag, the word that it was cancelled, and its
// help topic. The frame implements it.

class QWidget;

namespace CrvnBas {
struct CustDraft;
struct ContactDraft;
}

namespace dao {
class DataControl;
}

namespace accounts {

class WizardHost
{
public:
    virtual ~WizardHost() = default;

    // The window the wizard stands over.
    virtual QWidget* Window() = 0;
    // The account tabs' drafts of the account and its contact: the wizard
    // starts from their working rows and leaves its entries in them.
    virtual CrvnBas::CustDraft& Cust() = 0;
    virtual CrvnBas::ContactDraft& Contact() = 0;
    // The account list's rows.
    virtual dao::DataControl& Accounts() = 0;
    // The window fills its tabs: its field handlers do nothing meanwhile.
    virtual bool Populating() const = 0;
    virtual void SetPopulating(bool populating) = 0;
    // The user cancelled the wizard: the account tabs keep what they had.
    virtual void WizardCancelled() = 0;
    // Shows help topic `context`.
    virtual void ShowHelp(int context) = 0;
};

} // namespace accounts
