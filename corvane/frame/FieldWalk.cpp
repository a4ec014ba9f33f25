// Enter in edit or add mode: the focus goes on to the next field of the tab in sight.
#include "corvane/frame/Corvane.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"

#include <QFrame>
#include <QLineEdit>
#include <algorithm>

using namespace CrvnBas;

bool RecordModes::EnterNext(QWidget* from)
{
    if (Book().RecMode == RecModeView || from == nullptr)
        return false;
    const auto page = std::find_if(w_.vseMain.begin(), w_.vseMain.end(),
                                   [from](const QWidget* p) { return p != nullptr && p->isAncestorOf(from); });
    if (page == w_.vseMain.end())
        return false;
    // The walk goes the Tab walk's way; an edited transaction keeps its
    // effective and posting dates.
    const bool editing = Book().RecMode == RecModeEdit;
    QWidget* next = forms::NextField(from, *page, [this, editing](const QWidget* w) {
        return !(editing && (w == w_.TranTabs().txtTran(col::LNTRAN::TranDate) ||
                             w == w_.TranTabs().txtTran(col::LNTRAN::PostDate)));
    });
    if (next == nullptr) {
        styledButton* save = w_.cmdEditSave[int(page - w_.vseMain.begin())];
        if (!save->isVisible() || !save->isEnabled())
            return false;
        next = save;
    }
    next->setFocus(Qt::TabFocusReason);
    return true;
}

