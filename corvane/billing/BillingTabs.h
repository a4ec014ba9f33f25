#pragma once
// The controls of the "Billing Info" tab, grouped so that the main window
// inherits them under their form names (txtBInfo(12), cboFreq), with the
// state the billing tabs' handlers share. The "Bills Outstanding" tab is a
// class of its own (BillsOutTab.h).

#include "platform/forms/ControlArray.h"

#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class styledButton;

namespace forms {
class FieldEditing;
}

namespace billing {

struct BillingTabControls
{
    // ---- Tab 4 "Billing Info" ---------------------------------------------------------
    // Element i shows BILLING column i (0..5, 8, 10, 12..18, 20..25).
    forms::ControlArray<QLineEdit> txtBInfo{QStringLiteral("txtBInfo")};
    QComboBox* cboFreq = nullptr;
    QComboBox* cboDueDt = nullptr;
    QCheckBox* chkIntOnly = nullptr;
    QCheckBox* chkInclInt = nullptr;
    QCheckBox* chkChgLtFees = nullptr;
    QLineEdit* txtLstPyDt = nullptr;
    QLineEdit* txtCurrBal = nullptr;
    QLineEdit* txtTotDue = nullptr;
    // Frames "Mailing Information", "Billing Instructions", "Billing Status";
    // the Tag of vseBills[2] holds "|estimated" while Next Payment Due is an estimate.
    std::array<QGroupBox*, 3> vseBills{};
    styledButton* cmdDelBInfo = nullptr;
    styledButton* cmdWizardB = nullptr;
    styledButton* cmdCalcPymt = nullptr;
    // The frequency list index the due-day list was last filled for.
    int LastFreqBuilt = 0;
    // The due-day index the list had when the frequency list got the focus.
    int FreqFocusDueIndex = -1;

    // Field conventions of the tab (Enter, Esc, number and date keys, help).
    forms::FieldEditing* BillEditing = nullptr;
    // The text or list index of the billing control (of either billing tab)
    // that got the focus last.
    QString BillOldText;
};

} // namespace billing
