#pragma once
// A data file made from the template with one account made the session's
// current one, for the controllers' tests.
#include "corvane/records/Tables.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/TranController.h"

#include "platform/dao/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

inline CrvnBas::Cents C(double amount)
{
    return CrvnBas::Cents::Of(amount);
}

class SessionBook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("Book.mdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_APPDIR "/Blank5.cvn"), path_));
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        db_ = dao::Database::Open(path_);
        session_.CurrPostYr = 2007;
        Current(QStringLiteral("W1"));
    }

    // A new account of 10,000.00 at 9 % on 365/360, accrued to 05/12/2007
    // (an escrow account with `escrow`), made the session's current one.
    void Current(const QString& acct, bool escrow = false)
    {
        const QDate from(2007, 5, 12);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'WORKED, EXAMPLE', "
                    "10000, 10000, 9, 9, 1, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, ?, 0)",
                    {acct, from, from, from, from, escrow});
        session_.CurAcctNum = acct;
        session_.LoadAccount(db_, acct);
    }

    // New payment `entry` saved on `today` with its pass over the bills (paid
    // bills deleted with `deletePaid`); `between` runs after the plan, before
    // the write. The plan goes to `plan`.
    engine::WriteOutcome SavePayment(const session::PaymentEntry& entry, const QDate& today, bool deletePaid,
                                     session::BillPaymentPlan* plan = nullptr,
                                     const std::function<void()>& between = {})
    {
        session::TransactionController controller(session_, db_);
        auto prepared = controller.Prepare(entry, QDateTime(today, QTime(12, 0)));
        auto* request = std::get_if<engine::LinkSave>(&prepared);
        if (request == nullptr) {
            ADD_FAILURE() << "refused: " << std::get<session::Refusal>(prepared).message.toStdString();
            return {};
        }
        session::BillSettings settings;
        settings.deletePaid = deletePaid;
        settings.today = today;
        const session::BillPaymentPlan planned = controller.PlanBillPayment(*request, entry, settings, nullptr);
        if (plan != nullptr)
            *plan = planned;
        if (between)
            between();
        return controller.Save(*request, QDateTime(today, QTime(12, 0)));
    }

    CrvnBas::Account Stored() { return *CrvnBas::tables::ReadAccount(db_, session_.CurAcctNum); }
    std::vector<CrvnBas::Link> Chain() { return CrvnBas::tables::ReadChain(db_, session_.CurAcctNum); }

    QTemporaryDir dir_;
    QString path_;
    dao::Database db_;
    session::AccountSession session_;
};
