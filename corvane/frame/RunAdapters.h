#pragma once
// The main window's side of the transaction runs: the hosts of the period
// runs, the year end, the floating-rate runs and the accrual-only
// transaction, written over the window's public members, and the menu
// commands that start the runs.

#include "corvane/transactions/AccrualRun.h"
#include "corvane/transactions/PeriodRuns.h"
#include "corvane/transactions/RateRuns.h"

class Corvane;

namespace session {
class AccountSession;
}

// What every run over the account list asks of the window.
template <class Host>
class AccountRunAdapter : public Host
{
public:
    AccountRunAdapter(Corvane& w, session::AccountSession& session) : w_(w), session_(session) {}

    QWidget* Window() override;
    dao::Database& Db() override;
    session::AccountSession& Session() override { return session_; }
    dao::Recordset& AccountList() override;
    void FocusAccountList() override;
    void SetPopulating(bool on) override;
    int AccountLoads() const override;
    void LoadAccountShown() override;
    void ReturnListTo(const QVariant& position) override;
    void ReadFileStats() override;

protected:
    Corvane& w_;
    session::AccountSession& session_;
};

class PeriodRunAdapter final : public AccountRunAdapter<transactions::YearEndHost>
{
public:
    using AccountRunAdapter::AccountRunAdapter;

    void TrialPrint(const QString& order) override;
    void RestoreFocus() override;
    std::optional<transactions::YearEndBillRun> YearEndBills(const QString& closingDate) override;
    bool PreviewNewBills(const transactions::YearEndBillRun& made) override;
    QString LastBillsMenuPath() override;
    void ReportLastBills() override;
    void ClearBillsHandOver() override;
    void InterestPaidReport(const QString& order, const QString& closingDate, bool zeroing) override;
    void PastDueNotices(int type) override;
    void ClearRunTags(bool billsToo) override;
};

class RateRunAdapter final : public AccountRunAdapter<transactions::RateRunHost>
{
public:
    using AccountRunAdapter::AccountRunAdapter;

    void RefreshRateIndex() override;
    void RefreshTranList() override;
    void PreviewBillsNotices(const QString& fileName, int count, const QString& notPrintedQuestion) override;
};

class AccrualAdapter final : public transactions::AccrualHost
{
public:
    explicit AccrualAdapter(Corvane& w) : w_(w) {}

    session::AccountSession& Session() override;
    CrvnBas::AccountEdits GatherAccountEdits() override;
    dao::DataControl& TranList() override;
    void ShowTransaction() override;
    bool SetPopulating(bool on) override;

private:
    Corvane& w_;
};

// End of Period's commands, Tools > Edit current posting year and Tools >
// View/Update Base Rate index, each run over the window and `session`.
void ConnectTransactionRuns(Corvane& w, session::AccountSession& session);
