#pragma once
// frmCustomRept: the modal "Customize Report" dialog. The user restricts one
// of four reports (its family) to the records meeting up to four criteria
// and chooses the sort field. The fields come from the settings file's
// [CustomRept] section; the dialog builds no query: it answers in its Tag
// ("GO", "CANCEL", or empty when closed by its frame) and stays loaded while
// the criteria builder and the producer read its rows and sort choice.

#include "corvane/reports/CustomCriteria.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class styledButton;

class frmCustomRept : public QDialog
{
    Q_OBJECT
public:
    // The fixed choices some fields offer, as the main window lists them.
    struct Choices
    {
        QStringList frequencies; // the payment-frequency list, in its order
        QStringList dueDays;     // "1st" to "31st"
        QStringList bases;       // the interest-basis options 0 to 2
    };
    // The lists of the main window `main` (the known texts where it has
    // none yet, or without a window): its account and billing tabs' boxes.
    static Choices MainWindowChoices(const QWidget* main);

    // `family` is the report family; `iniPath` the settings file.
    frmCustomRept(const QString& family, const QString& iniPath, const Choices& choices,
                  QWidget* owner = nullptr);
    ~frmCustomRept() override;

    // The loaded dialog, while one is (the criteria builder reads it).
    static frmCustomRept* Current();

    // ---- Controls ---------------------------------------------------------------------
    QGroupBox* fraCriteria = nullptr;
    // cboSrch[r][0] field list, [1] operator list, [2] value chooser of row r+1.
    std::array<std::array<QComboBox*, 3>, 4> cboSrch{};
    std::array<QLineEdit*, 4> txtSrch{};
    std::array<QFrame*, 3> pnlAndOr{};
    std::array<std::array<QRadioButton*, 2>, 3> optAndOr{}; // [panel][0 AND, 1 OR]
    QComboBox* cboSort = nullptr;
    std::array<styledButton*, 3> cmdCustRept{}; // Continue, Help, Cancel
    QLabel* lblExplain = nullptr;

    // ---- What the caller reads -----------------------------------------------------------
    QString Family() const { return family_; }
    // The rows with a chosen field, in order, as the criteria builder takes them.
    QList<reports::CriteriaRow> Rows() const;
    // The sort entry: its column position (99: age of delinquency) and text.
    int SortPosition() const;
    QString SortText() const;

    // ---- Handlers -----------------------------------------------------------------------
    void ClearCriteria();
    bool FillCombos();
    void Chk4Continue();
    void cboSrch_Click(int row, int index);
    void txtSrch_Change(int row);
    void txtSrch_GotFocus(int row);
    void txtSrch_KeyPress(int row, int& key);
    void cmdCustRept_Click(int index);

    enum class Kind { None, YesNo, Frequency, Basis, Date, DueDay, Plain };
    static Kind KindOf(const QString& caption);
    static QStringList OperatorsFor(Kind kind);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void SetUpRow(int row);
    bool RowComplete(int row) const;
    void AfterChoice(int row, int list);
    void RefuseChoice(int row, int list);
    void SetRowEnabled(int row, bool on);
    void FocusNext(QWidget* from);

    QString family_, iniPath_;
    Choices choices_;
    std::array<Kind, 4> kind_{};
    std::array<QString, 4> yesNoCaption_;
    std::array<QString, 4> entryText_;
    bool swallow_ = false;
    bool filling_ = false;
};
