// What the account list asks of the main window (accounts::ListHost),
// answered from the window's members, and the making of the list.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/accounts/AccountList.h"
#include "corvane/accounts/ListHost.h"
#include "corvane/records/OpenBook.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"

#include <QAction>
#include <QFrame>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using CrvnBas::Book;

namespace {

// Adapter that keeps no copy of the window's state: each answer is read from the window at the
// moment of the call. It is a QObject with the window as parent, so Qt deletes it along with the
// window's other children.
class AccountListAdapter : public QObject, public accounts::ListHost
{
public:
    explicit AccountListAdapter(Corvane& w) : QObject(&w), w_(w) {}

    bool HasFile() const override { return !Book().DataFileName.isEmpty(); }
    int RecMode() const override { return Book().RecMode; }
    bool Enabled() const override { return w_.isEnabled(); }
    bool Populating() const override { return w_.Populating; }
    // The open state is kept as text in the tag of the File Open menu action, so it ends as soon
    // as that tag is given another value.
    bool Opening() const override { return forms::Tag(w_.mnuFileOpen) == u"opening"_s; }

    int CurrentTab() const override { return w_.CurTab; }
    int ShownTab() const override { return w_.vsIndexTab1->currentIndex(); }
    bool TabEnabled(int tab) const override { return w_.vsIndexTab1->isTabEnabled(tab); }
    // Moving the tab widget comes first. When the index really changes, Qt runs directly connected
    // slots inside setCurrentIndex, and these still find the previous tab in CurTab.
    void ShowTab(int tab) override
    {
        w_.vsIndexTab1->setCurrentIndex(tab);
        w_.CurTab = tab;
    }
    void FocusTab(int tab) override { accounts::FocusTabControl(&w_, tab); }
    QWidget* TabControl(const QString& name) const override { return w_.findChild<QWidget*>(name); }
    // Picks the rows a search group runs over. Accounts leaves the switch and shares the final
    // return with any value not listed, so the customer list is the fallback.
    dao::DataControl& GroupRows(Search::Group group) override
    {
        switch (group) {
        case Search::Group::Transactions:
            return *w_.dcTran;
        case Search::Group::Billing:
            return w_.BillInfo().BillingList();
        case Search::Group::BillsOut:
            return *w_.dcBillOut;
        case Search::Group::Accounts:
            break;
        }
        return *w_.dcCust;
    }

    void SetStatusText(const QString& text) override { w_.SetStatusText(text); }
    QWidget* FocusCtl() const override { return w_.Modes().FocusCtl; }
    void SetFocusCtl(QWidget* control) override { w_.Modes().FocusCtl = control; }

private:
    Corvane& w_;
};

} // namespace

void Corvane::BuildAccountList()
{
    // The host has to exist before the list, whose constructor takes it by reference.
    listHost_ = new AccountListAdapter(*this);
    list_ = new accounts::AccountList(pnlSortSrch, vsListLeft, *listHost_, Session(), *dcCust);
}
