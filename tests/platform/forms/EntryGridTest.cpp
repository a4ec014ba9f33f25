// The entry grid over a small model whose cells refuse negative numbers:
// the refusal is told once the editor is closed (answered through a real
// message window, which takes the focus from the editor), the user is back in
// the cell with what was typed, an untouched editor hands nothing over, and
// Enter walks the columns given.
#include "platform/forms/EntryGrid.h"
#include "platform/forms/Modal.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::Exact;
using testing_support::ModalScript;
using testing_support::QuestionsShowTheirWindows;

namespace {

// The model doubles as the rule book: MakeEntryGrid is given only the view and the columns, so the
// refusal can reach the grid only through the view's model. Cell (r, c) starts as r * 10 + c, so
// (0, 1) holds "1" and (1, 0) holds "10".
class NoNegatives : public QStandardItemModel, public forms::CellRules
{
public:
    NoNegatives() : QStandardItemModel(2, 4)
    {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    }
    std::optional<forms::CellRefusal> RefuseEntry(const QModelIndex&, const QString& entry) const override
    {
        if (entry.startsWith('-'))
            return forms::CellRefusal{entry + " is below 0.", "Refused"};
        return std::nullopt;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Counted before the rule is asked, so a refused write counts too; a count of 0 therefore
        // means that nothing was handed over at all.
        ++writes;
        return RefuseEntry(index, value.toString()) ? false : QStandardItemModel::setData(index, value, role);
    }
    int writes = 0;
};

struct GridWindow
{
    // Declared before the view, so that the view is destroyed first and never outlives its model.
    NoNegatives model;
    QTableView view;
    GridWindow()
    {
        view.setModel(&model);
        view.setEditTriggers(QAbstractItemView::AllEditTriggers);
        // Column 2 is left out on purpose, so that a walk by Enter can be seen to skip it.
        forms::MakeEntryGrid(&view, {0, 1, 3});
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        QCoreApplication::processEvents();
    }
    QLineEdit* Editor() const
    {
        // A closed editor is hidden at once but deleted later, so it can still be found among the
        // children; only a visible one counts as open.
        for (QLineEdit* e : view.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    void Click(int row, int col)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(row, col)).center());
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key)
    {
        // Keys go to whatever holds the focus, which is the editor while one is open. Some widget
        // must have the focus here.
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void Type(const QString& text)
    {
        for (const QChar ch : text) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    std::pair<int, int> At() const { return {view.currentIndex().row(), view.currentIndex().column()}; }
};

} // namespace

TEST(EntryGridTest, ARefusalIsToldOnceTheEditorIsClosed)
{
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "a click on another cell");
        GridWindow g;
        g.Click(0, 1);
        {
            QuestionsShowTheirWindows real;
            ModalScript script;
            script.MsgBox("Refused", Exact("-5 is below 0."), forms::vbOK);
            g.Type("-5");
            if (byEnter)
                g.Key(Qt::Key_Return);
            else
                g.Click(1, 3);
            script.Verify();
        }
        EXPECT_EQ(g.model.index(0, 1).data().toString(), "1");
        EXPECT_EQ(g.At(), std::make_pair(0, 1));
        ASSERT_NE(g.Editor(), nullptr);
        // The refused text comes back wholly selected, so the "7" typed next replaces it instead
        // of making "-57".
        EXPECT_EQ(g.Editor()->selectedText(), "-5");
        g.Type("7");
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.model.index(0, 1).data().toString(), "7");
        // Enter from column 1 goes on to column 3, the next one listed.
        EXPECT_EQ(g.At(), std::make_pair(0, 3));
    }
}

TEST(EntryGridTest, EnterWalksTheColumnsAndAnUntouchedCellHandsNothingOver)
{
    GridWindow g;
    ModalScript none;
    g.Click(0, 0);
    // From (0, 3) Enter wraps to the first listed column of the next row. On the last row there is
    // no next one, so (1, 3) goes back to (1, 0).
    const std::pair<int, int> walk[] = {{0, 1}, {0, 3}, {1, 0}, {1, 1}, {1, 3}, {1, 0}};
    for (const auto& next : walk) {
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.At(), next);
    }
    EXPECT_EQ(g.model.writes, 0);
    // What is typed replaces the value the editor opened with.
    g.Type("42");
    g.Key(Qt::Key_Return);
    EXPECT_EQ(g.model.index(1, 0).data().toString(), "42");
    EXPECT_EQ(g.model.writes, 1);
}
