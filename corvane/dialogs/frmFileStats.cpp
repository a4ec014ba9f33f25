/*
 * Shows a block of tab-separated text as a table of labels beside an information icon, with an OK
 * button that accepts the dialog. The constructor splits the text into lines and cells and lays
 * them out once; the text is also kept whole. Cell() reads a label back from the same grid.
 */
#include "corvane/dialogs/frmFileStats.h"

#include "platform/forms/ModalDialogs.h"

#include "corvane/dialogs/DialogLook.h"

#include "controls/button/styledButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

frmFileStats::frmFileStats(const QString& title, const QString& text, QWidget* owner)
    : QDialog(owner), text_(text)
{
    setObjectName(u"frmFileStats"_s);
    setWindowTitle(title);
    setFont(DialogLook::FormFont(u"Arial"_s, 8.25));

    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);

    table_ = new QGridLayout;
    table_->setHorizontalSpacing(16);
    table_->setVerticalSpacing(2);
    const QStringList lines = text.split(u'\n');
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(u'\t');
        // A line without tabs (a rule, the bill-run line) spans the table.
        const int span = cells.size() == 1 ? 3 : 1;
        // A line of three cells fills columns 0, 1 and 2; a line of two puts its second cell in
        // column 2 and leaves column 1 empty.
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QLabel(cells[c], this);
            // Keeps Qt from showing a cell that looks like markup as rich text.
            cell->setTextFormat(Qt::PlainText);
            // The heading's second part names the dates, the last column.
            const int at = cells.size() == 2 && c == 1 ? 2 : c;
            table_->addWidget(cell, r, at, 1, span);
        }
    }
    row->addLayout(table_, 1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    styledButton* ok = DialogLook::NewButton(this, "cmdOK", u"&OK"_s);
    ok->setDefault(true);
    connect(ok, &styledButton::Click, this, &QDialog::accept);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // However short its lines, the window shows its whole title.
    setMinimumWidth(forms::TitleRoom(title, windowFlags()));
}

QString frmFileStats::Cell(int row, int column) const
{
    // A line that spans the table answers with its text for columns 0 to 2 alike; an empty
    // position gives an empty string.
    QLayoutItem* item = table_->itemAtPosition(row, column);
    auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label != nullptr ? label->text() : QString();
}
