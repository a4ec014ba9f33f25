#include "platform/forms/PrinterDialogs.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialog>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <vector>

namespace forms {
namespace {

// The paper list of the toolkit's page settings.
QComboBox* PaperList(const QWidget* root)
{
    return root->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
}

bool SamePaper(const QPageSize& a, const QPageSize& b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    if (a.id() != QPageSize::Custom || b.id() != QPageSize::Custom)
        return a.id() == b.id();
    return a.sizePoints() == b.sizePoints();
}

// Makes `paper` the choice of the page settings under `root`, where they
// offer it.
void ShowPaper(const QWidget* root, const QPageSize& paper)
{
    QComboBox* list = PaperList(root);
    if (list == nullptr)
        return;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant data = list->itemData(i);
        if (data.canConvert<QPageSize>() && SamePaper(data.value<QPageSize>(), paper)) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

// The print dialog makes the page settings of the chosen printer a window of
// their own, when the user asks for them or, at the latest, on OK. Each is
// made to show the paper the user last confirmed; one that was never shown
// leaves that paper as it was.
class PaperKeeper : public QObject
{
public:
    PaperKeeper(QDialog& dialog, QPrinter& printer)
        : dialog_(dialog), printer_(printer), paper_(printer.pageLayout().pageSize())
    {
        dialog.installEventFilter(this);
    }

    // After OK.
    void Finish()
    {
        if (!paper_.isValid())
            return;
        for (const QDialog* settings : dialog_.findChildren<QDialog*>()) {
            if (PaperList(settings) == nullptr)
                continue;
            const bool seen = std::any_of(seen_.begin(), seen_.end(),
                                          [&](const QPointer<QDialog>& s) { return s.data() == settings; });
            if (!seen)
                printer_.setPageSize(paper_);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &dialog_ && e->type() == QEvent::ChildAdded) {
            // Still being made: its kind is known when it is shown.
            QObject* child = static_cast<QChildEvent*>(e)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        } else if (watched != &dialog_ && e->type() == QEvent::Show) {
            if (auto* settings = qobject_cast<QDialog*>(watched); settings != nullptr && PaperList(settings) != nullptr)
                Shown(settings);
        }
        return false;
    }

private:
    void Shown(QDialog* settings)
    {
        ShowPaper(settings, paper_);
        for (const QPointer<QDialog>& s : seen_)
            if (s.data() == settings)
                return;
        seen_.emplace_back(settings);
        connect(settings, &QDialog::accepted, this, [this, settings] {
            if (QComboBox* list = PaperList(settings); list != nullptr && list->currentData().canConvert<QPageSize>())
                paper_ = list->currentData().value<QPageSize>();
        });
        // The window puts back the paper it started with: the printer's own.
        connect(settings, &QDialog::rejected, this, [this, settings] { ShowPaper(settings, paper_); });
    }

    QDialog& dialog_;
    QPrinter& printer_;
    QPageSize paper_;
    std::vector<QPointer<QDialog>> seen_;
};

} // namespace

bool ExecPrinterDialog(QPrinter& printer, bool pageSetup, QWidget* parent, const QString& title)
{
    std::unique_ptr<QDialog> dialog;
    if (pageSetup)
        dialog = std::make_unique<QPageSetupDialog>(&printer, parent);
    else
        dialog = std::make_unique<QPrintDialog>(&printer, parent);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    // The page set-up dialog holds its page settings itself, made with it.
    if (pageSetup)
        ShowPaper(dialog.get(), printer.pageLayout().pageSize());
    PaperKeeper keeper(*dialog, printer);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok && !pageSetup)
        keeper.Finish();
    return ok;
}

} // namespace forms
