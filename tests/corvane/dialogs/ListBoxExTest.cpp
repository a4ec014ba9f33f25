// The list-box helper: range selection, search, selection read-back, item
// height, the item under a point and tab stops in dialog units.
#include "corvane/dialogs/CListBoxEx.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Lists : ::testing::Test {
    QListWidget list;
    CListBoxEx ex;
    void SetUp() override
    {
        list.addItems({"Apple", "apricot", "Banana", "apple", "Cherry"});
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.resize(200, 120);
        ex.setCtrl(&list);
        list.show();
        QCoreApplication::processEvents();
    }
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
};

} // namespace

TEST_F(Lists, SelItemRangeToTheEndHandsTheLastIndexBack)
{
    int last = -1;
    EXPECT_EQ(ex.SelItemRange(true, 2, last), 0);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    int to = 3;
    ex.SelItemRange(false, 3, to);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 4}));

    list.setSelectionMode(QAbstractItemView::SingleSelection);
    int any = 1;
    EXPECT_EQ(ex.SelItemRange(true, 0, any), -1);
}

TEST_F(Lists, GetSelectedItemsLeavesTheArrayAloneWhenNothingIsSelected)
{
    std::vector<int> result{7, 8};
    EXPECT_EQ(ex.GetSelectedItems(result), 0);
    EXPECT_EQ(result, (std::vector<int>{7, 8}));
    list.item(1)->setSelected(true);
    list.item(4)->setSelected(true);
    EXPECT_EQ(ex.GetSelectedItems(result), 2);
    EXPECT_EQ(result, (std::vector<int>{1, 4}));
}

TEST_F(Lists, FindStringSearchesAfterTheStartAndWraps)
{
    struct Case { const char* text; int start; bool exact; int found; };
    const Case cases[] = {
        {"ap", -1, false, 0},   // prefix, case ignored, from the top
        {"ap", 0, false, 1},    // after item 0
        {"ap", 3, false, 0},    // wraps round to the top
        {"apple", 0, true, 3},  // exact, case ignored
        {"appl", -1, true, -1}, // exact needs the whole text
        {"zzz", -1, false, -1},
        {"", 1, false, 2},      // an empty prefix matches the next item
    };
    for (const Case& c : cases)
        EXPECT_EQ(ex.FindString(QString::fromLatin1(c.text), c.start, c.exact), c.found)
            << c.text << " from " << c.start;
}

TEST_F(Lists, ItemHeightTakesTheLow16BitsAndSetsVisibleItems)
{
    ex.setItemHeight(0x10000 + 20);
    EXPECT_EQ(ex.itemHeight(), 20);
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), 20);
    EXPECT_EQ(ex.VisibleItems(), list.viewport()->height() / 20);
}

TEST_F(Lists, ItemFromPointGivesTheNearestItemAndWhetherOutside)
{
    ex.setItemHeight(20);
    const QRect second = list.visualItemRect(list.item(1));
    EXPECT_EQ(ex.ItemFromPoint(5, second.center().y()), 1);
    // Below the last item, inside the list: the last item.
    list.resize(200, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(ex.ItemFromPoint(5, 190), 4);
    // Outside the client area: the high half says so.
    EXPECT_EQ(ex.ItemFromPoint(5, 5000) >> 16, 1);
}

TEST_F(Lists, TabStopsAreDialogUnitsAndNegativeOnesAlignRight)
{
    const double unit = QFontMetrics(list.font()).horizontalAdvance(
                            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0 / 4.0;
    ex.SetTabStops({40, -120});
    const QList<int> px = ex.TabStopPixels();
    ASSERT_EQ(px.size(), 2);
    EXPECT_EQ(px[0], int(std::lround(40 * unit)));
    EXPECT_EQ(px[1], -int(std::lround(120 * unit)));

    // A right-aligned column ends at its stop: the amount's last pixel of
    // ink lies just left of the stop, whatever its width.
    list.clear();
    list.addItem(QStringLiteral("A\tB\t1.00"));
    list.addItem(QStringLiteral("A\tB\t12,345.00"));
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.resize(400, 80);
    QCoreApplication::processEvents();
    const QImage img = list.viewport()->grab().toImage();
    auto rightmostInk = [&](int row) {
        const QRect r = list.visualItemRect(list.item(row));
        int right = -1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    const int a = rightmostInk(0), b = rightmostInk(1);
    EXPECT_NEAR(a, b, 2);
    EXPECT_LE(a, std::abs(px[1]) + 8);
    EXPECT_GT(a, std::abs(px[1]) - 8);
}
