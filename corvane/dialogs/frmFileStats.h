#pragma once
// Tools > File statistics: the row counts and last-change dates of the open
// file, with its tab-separated columns lined up.

#include <QDialog>

class QGridLayout;

class frmFileStats : public QDialog
{
    Q_OBJECT
public:
    // `text` holds lines whose columns are separated by tabs.
    frmFileStats(const QString& title, const QString& text, QWidget* owner = nullptr);

    QString Text() const { return text_; }
    // The text shown in a cell of the table (empty outside it).
    QString Cell(int row, int column) const;

private:
    QString text_;
    QGridLayout* table_ = nullptr;
};
