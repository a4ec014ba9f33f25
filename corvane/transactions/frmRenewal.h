#pragma once
// frmRenewal: the modal "Loan Renewal Form". It shows what is billed and due
// on the account, takes the new maturity, the renewal posting's date and the
// amounts paid with it (typed, copied from the billed amounts, chosen with
// Bill Post or split by Autopost) and the billing instructions that continue
// after it. Okay (after its checks) and Cancel hide it with the Tag "OKAY" or
// "CANCEL"; the opener then reads Entries().
//
//   frmRenewal window(info, mainWindow);
//   forms::ShowModal(window);
//   if (forms::Tag(&window) == "OKAY") RenewLoan(window.Entries());
//
// Each entry box holds the value its rule accepted: the leave check turns the
// text into a value once, values the window works out are shown and held as
// they are, and a text the rule refused holds none (Okay then names the box).

#include "corvane/transactions/BillPayment.h"
#include "corvane/transactions/Renewal.h"

#include "platform/forms/ControlArray.h"
#include "platform/forms/EntrySnapshot.h"
#include "platform/forms/FieldEditing.h"
#include "platform/runtime/Cents.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <map>
#include <vector>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class styledButton;

namespace transactions {

// What the window starts from: the account, its billing record and its
// outstanding bills as the session holds them.
struct RenewalLoadInfo
{
    QString acctNum, acctName;
    QDate maturity;                      // BILLING MatyDate
    std::vector<OutstandingBill> bills;  // in the order of their positions
    std::vector<CrvnBas::Bill> read;     // the same bills as read, for the payment's check of its chosen bills
    // The old loan's final bill among them (its id), the one the renewal
    // drops; none when the bill run made none.
    std::optional<long long> finalBill;
    // The billing row as read: the renewal writes what the user changes over
    // the row as it stands then.
    CrvnBas::BillingRow billingRead;
    int billFreq = 0, dueDay = 0;        // BILLING BillFreq and DueDate: one period on from Next Due
    QDate lastUpdt;                      // LNCUST LastUpdt
    rt::Cents accrued, currBal, otherDue; // LNCUST UnpdInt, CurrBal, OtherDue
    bool escrowAccount = false;
    bool lateFeesOn = false;
    bool toolTips = false;
    QString freqText, dueDayText;        // the billing frequency and due day, as the billing tab lists them
    // The billing record's amounts.
    rt::Cents perPymt, insEscro, taxEscro, othEscro;
    QDate nextDue;                       // the next regular due date the run worked out
    QDate lastDue;
    bool intOnly = false, inclInt = false, chgLtFees = false;
    QDate today;                         // for the bill chooser's late-fee column
};

} // namespace transactions

class frmRenewal : public QDialog
{
    Q_OBJECT
public:
    explicit frmRenewal(const transactions::RenewalLoadInfo& info, QWidget* owner = nullptr);
    ~frmRenewal() override;

    // ---- Controls ---------------------------------------------------------------
    // Elements 0..12: the account, what is billed and due, the total paid.
    // The Tag of 0..11 is the caption shown beside it; the Tag of 12 holds the
    // bills chosen with Bill Post ("|0;2").
    forms::ControlArray<QLabel> lblAcctInfo{QStringLiteral("lblAcctInfo")};
    QLabel* lblTotPdRenewal = nullptr;
    // 0 new maturity, 1 effective date, 2..6 interest, principal, other,
    // late fees and escrow paid.
    forms::ControlArray<QLineEdit> txtRenew{QStringLiteral("txtRenew")};
    QGroupBox* vseBillInfo = nullptr;
    // Numbered as BILLING columns: 10, 12, 13, 14, 20..24.
    forms::ControlArray<QLineEdit> txtBInfo{QStringLiteral("txtBInfo")};
    QCheckBox* chkIntOnly = nullptr;
    QCheckBox* chkInclInt = nullptr;
    QCheckBox* chkChgLtFees = nullptr;
    QLabel* lblPayFreq = nullptr;
    forms::ControlArray<styledButton> cmdRenew{QStringLiteral("cmdRenew")};
    styledButton* cmdBilled2Paid = nullptr;
    styledButton* cmdBT = nullptr;
    styledButton* cmdPost = nullptr;
    forms::ControlArray<styledButton> cmdCalndr{QStringLiteral("cmdCalndr")};

    // ---- Window variables -------------------------------------------------------
    bool Loading = false;
    bool SkipCheck = false;
    QString OldFieldText;
    QWidget* FocusCtl = nullptr;

    // ---- Procedures ----------------------------------------------------------------
    void Form_Load();
    void GetLoadInfo();
    void SetToolTips();
    void UpdtTotPaid();
    void cmdBilled2Paid_Click();
    void cmdBT_Click();
    void cmdPost_Click();
    void cmdCalndr_Click(int Index);
    void cmdCalndr_GotFocus(int Index);
    void cmdRenew_Click(int Index);
    void txtRenew_GotFocus(int Index);
    void txtRenew_LostFocus(int Index);
    void txtBInfo_GotFocus(int Index);
    void txtBInfo_LostFocus(int Index);
    void chk_GotFocus(QCheckBox* box);
    void chkIntOnly_LostFocus();
    void chkChgLtFees_GotFocus();

    // The window's entries for the renewal run, each box's value as its rule
    // accepted it (none for a text it refused).
    session::RenewalEntry Entries() const;
    // The bills Bill Post chose (their ids); none: oldest first.
    const std::vector<long long>& ChosenBills() const { return chosenBills_; }
    // The value amount box `box` holds: the one its rule accepted for the
    // text it shows, or the one the window showed in it; none while it shows
    // a text the rule refuses. An empty box holds 0.00.
    std::optional<rt::Cents> Held(const QLineEdit* box) const;
    // The sum of the billed amounts (element 11).
    rt::Cents BilledTotal() const { return billedTotal_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildControls();
    void BindEvents();
    bool IsPaidField(const QWidget* w) const;
    void ShowPostButtons(bool shown);
    void RecomputeEscrow();
    // A field taking the focus shows its value in "Fixed" format.
    void ShowFixed(QLineEdit* field);
    // What `box` holds by the one checked reader of amount boxes
    // (CrvnBas::EnteredAmount); "N/A" in Scheduled Prin Bal is no scheduled
    // balance (0.00) on an interest-only loan.
    session::Entered<rt::Cents> Reading(const QLineEdit* box) const;
    // Next Due on or before an outstanding bill that stays after the
    // renewal: asked as the billing tab asks, each Yes one period on. False
    // (the focus in Next Due) when the user keeps it.
    bool NextDueAfterTheBills();
    // Shows `value` in `box` ("Standard") and holds it.
    void ShowAmount(QLineEdit* box, rt::Cents value);
    // The box's rule run on its text now; what it gives is held.
    std::optional<rt::Cents> TakeAmount(QLineEdit* box);
    // Held() with a box whose rule refused its text counted as 0.00: for the
    // totals shown while the user is typing.
    rt::Cents Shown(const QLineEdit* box) const { return Held(box).value_or(rt::Cents()); }
    session::Entered<rt::Cents> AmountEntered(const QLineEdit* box) const;
    session::Entered<QDate> DateEntered(const QLineEdit* box) const;
    void ZeroPayments(bool escrowToo);
    // Leaving a field: false when its checks are not to run.
    bool LeaveChecksRun(QLineEdit* field);
    bool CheckDateField(QLineEdit* field);
    void Fail(QLineEdit* field);
    void Refuse(const QString& text, const QString& title, QLineEdit* focus);
    // A Yes/No question; No puts the focus in `focusOnNo`.
    bool Confirm(const QString& text, const QString& title, QLineEdit* focusOnNo);

    transactions::RenewalLoadInfo info_;
    rt::Cents billed_[5];     // billed interest, principal, other, late fees and escrow, as shown
    std::vector<long long> chosenBills_; // the bills Bill Post chose, by their ids
    rt::Cents billedTotal_;
    // The text each amount box showed when its value was taken, and the value.
    struct HeldAmount
    {
        QString text;
        std::optional<rt::Cents> value;
        QString why; // why the reader refused the text
    };
    std::map<const QLineEdit*, HeldAmount> held_;
    forms::FieldEditing* editing_ = nullptr;
    forms::TagToolTips toolTips_;
    std::vector<QLabel*> captions_; // the captions of lblAcctInfo 0..11
    bool shown_ = false;
    forms::EntrySnapshot entries_; // as loaded: Cancel asks when an entry differs
};
