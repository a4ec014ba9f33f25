// Text boxes, captions and the program's own dialogs as they show their texts.
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ModalDialogs.h"
#include "support/Readable.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(TextBoxTest, ValuesHoldNoControlCharacters)
{
    struct Case {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        {"BRIGHTWATER MARINE INC", "BRIGHTWATER MARINE INC"},
        {"FIRST LINE\r\nSECOND", "FIRST LINE SECOND"},
        {"FIRST\nSECOND\r", "FIRST SECOND "},
        {"A\tB\x7f" "C", "A B C"},
        {"\x01\x1f", "  "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::TextBoxValue(QString::fromLatin1(c.given)), QString::fromLatin1(c.kept)) << c.given;
    EXPECT_EQ(forms::TextBoxValue(QStringLiteral("A") + QChar(QChar::LineSeparator) + "B"), QStringLiteral("A B"));
}

TEST(TextBoxTest, PastedLineBreakBecomesASpaceAndTypingKeepsItsPlace)
{
    QWidget form;
    auto* e = new QLineEdit(&form);
    form.show();
    e->setFocus();
    QTest::keyClicks(e, "HART");
    EXPECT_EQ(e->text(), "HART");
    EXPECT_EQ(e->cursorPosition(), 4);

    QApplication::clipboard()->setText("WELL\r\nMARINE");
    e->paste();
    EXPECT_EQ(e->text(), "HARTWELL MARINE");
    EXPECT_EQ(e->cursorPosition(), 15);
    QTest::keyClicks(e, " INC");
    EXPECT_EQ(e->text(), "HARTWELL MARINE INC");

    // Code setting a value with a line break: the box holds it as a space too.
    e->setText("ONE\nTWO");
    EXPECT_EQ(e->text(), "ONE TWO");
}

TEST(TextBoxTest, ValueSetByCodeShowsItsStart)
{
    QWidget form;
    auto* before = new QLineEdit(&form);
    before->setText("accounts.payable@brightwatermarine.example"); // set before the box is first shown
    auto* after = new QLineEdit(&form);
    new QVBoxLayout(&form);
    form.layout()->addWidget(before);
    form.layout()->addWidget(after);
    form.show();
    EXPECT_EQ(before->cursorPosition(), 0);
    after->setText("12345 NORTHWEST HARBORVIEW DRIVE, SUITE 1200");
    EXPECT_EQ(after->cursorPosition(), 0);
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    after->setFocus();
    after->end(false);
    QTest::keyClicks(after, "A");
    EXPECT_TRUE(after->text().endsWith("1200A"));
    EXPECT_EQ(after->cursorPosition(), after->text().size());

    // A window refilling its boxes for the next record with their signals
    // blocked sets the same value again, which moves the caret to the end.
    {
        const QSignalBlocker quiet(before);
        before->setText(before->text());
    }
    ASSERT_NE(before->cursorPosition(), 0);
    QCoreApplication::processEvents(); // painted
    EXPECT_EQ(before->cursorPosition(), 0);
}

// Grids size their columns to their heading and their values, whatever the
// form set up: a last column stretched by the form, columns shared alike, and
// rows arriving later with wider values.
TEST(GridTest, ColumnsShowTheirHeadingsAndValuesWhole)
{
    const QStringList names = {"HARTWELL, JONATHAN Q", "BRIGHTWATER MARINE INC", "LEE, AL"};
    for (const auto mode : {QHeaderView::Interactive, QHeaderView::Stretch}) {
        SCOPED_TRACE(int(mode));
        QWidget form;
        form.resize(260, 300);
        auto* grid = new QTableView(&form);
        grid->setGeometry(5, 5, 250, 290);
        QStandardItemModel model(0, 2);
        model.setHorizontalHeaderLabels({"Account Name", "Acct. Number"});
        grid->horizontalHeader()->setSectionResizeMode(mode);
        grid->horizontalHeader()->setStretchLastSection(mode == QHeaderView::Interactive);
        grid->setModel(&model);
        model.appendRow({new QStandardItem("LEE, AL"), new QStandardItem("A1")});
        form.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(testing_support::CutTexts(&form), QStringList());
        // Room left over fills the grid as the form asked.
        EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
        if (mode == QHeaderView::Stretch) {
            EXPECT_LE(std::abs(grid->columnWidth(0) - grid->columnWidth(1)), 1) << "alike";
        }

        for (const QString& name : names)
            model.appendRow({new QStandardItem(name), new QStandardItem("A002486-0001")});
        QCoreApplication::processEvents();
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(names[1]));
        EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the wider grid scrolls sideways";
        // A window that does not give the grid the room is told so: the
        // number column is cut at the grid's edge.
        const QStringList cut = testing_support::CutTexts(&form);
        ASSERT_EQ(cut.size(), 1) << cut.join(" | ").toStdString();
        EXPECT_TRUE(cut[0].endsWith("(column 1)")) << cut[0].toStdString();
    }
}

// A column that keeps room for its widest value has it before any row comes:
// the width the grid needs is the same empty as with a row of that value,
// and a narrower value changes nothing.
TEST(GridTest, AColumnKeepsRoomForItsWidestValueBeforeItsRowsCome)
{
    const QString widest = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
    QWidget form;
    form.resize(600, 300);
    auto* grid = new QTableView(&form);
    grid->setGeometry(5, 5, 590, 290);
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({"Account Name", "Acct. Number"});
    grid->setModel(&model);
    forms::KeepColumnRoomFor(grid, 0, widest);
    forms::KeepColumnRoomFor(grid, 1, "0123456789012");
    grid->verticalHeader()->hide(); // row headings grow with the rows' count
    form.show();
    QCoreApplication::processEvents();
    const int empty = forms::GridWidthNeeded(grid);
    EXPECT_GT(empty, grid->fontMetrics().horizontalAdvance(widest));

    model.appendRow({new QStandardItem("LEE, AL"), new QStandardItem("A1")});
    QCoreApplication::processEvents();
    EXPECT_EQ(forms::GridWidthNeeded(grid), empty) << "a narrower value moved the grid's width";

    model.appendRow({new QStandardItem(widest), new QStandardItem("A2")});
    QCoreApplication::processEvents();
    EXPECT_EQ(forms::GridWidthNeeded(grid), empty) << "the kept room is not the value's width";
    EXPECT_EQ(testing_support::CutTexts(&form), QStringList());
}

// A grid short of room for its headings on one line puts them on two before
// it scrolls sideways; given the room again, they go back to one line.
TEST(GridTest, HeadingsTakeTwoLinesBeforeTheGridScrollsSideways)
{
    QWidget form;
    auto* grid = new QTableView(&form);
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Interest Payment", "Principal Payment", "Late Fee Payment"});
    model.appendRow({new QStandardItem("1.00"), new QStandardItem("2.00"), new QStandardItem("3.00")});
    grid->setModel(&model);
    grid->verticalHeader()->hide();
    const QFontMetrics fm(grid->horizontalHeader()->font());
    int oneLine = 0, twoLines = 0;
    for (const QString h : {"Interest Payment", "Principal Payment", "Late Fee Payment"}) {
        oneLine += fm.horizontalAdvance(h);
        twoLines += std::max(fm.horizontalAdvance(h.section(' ', 0, -2)), fm.horizontalAdvance(h.section(' ', -1)));
    }
    const int frame = 2 * grid->frameWidth();
    form.resize(twoLines + 3 * 24 + frame + 10, 200);
    grid->setGeometry(5, 5, form.width() - 10, 190);
    form.show();
    QCoreApplication::processEvents();
    const int headerOneLine = grid->horizontalHeader()->sizeHint().height();
    EXPECT_EQ(testing_support::CutTexts(&form), QStringList());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(grid->horizontalHeader()->height(), headerOneLine);

    form.resize(oneLine + 3 * 24 + frame + 10, 200);
    grid->setGeometry(5, 5, form.width() - 10, 190);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(testing_support::CutTexts(&form), QStringList());
    EXPECT_EQ(grid->horizontalHeader()->height(), headerOneLine) << "one line again";
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance("Principal Payment"));
}

// A totals row under a grid keeps each total under its column, as the
// columns are sized.
TEST(GridTest, FooterLabelsStayUnderTheirColumns)
{
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* grid = new QTableView(&form);
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Due Date", "Billed Interest", "Billed Principal"});
    model.appendRow({new QStandardItem("12/01/2026"), new QStandardItem("1,031.04"), new QStandardItem("184.28")});
    grid->setModel(&model);
    lay->addWidget(grid);
    auto* caption = new QLabel("Totals Due: ");
    auto* interest = new QLabel("1,031.04");
    auto* principal = new QLabel("184.28");
    lay->addWidget(forms::NewColumnFooter(grid, {{0, caption}, {1, interest}, {2, principal}}, &form));
    form.resize(500, 200);
    form.show();
    QCoreApplication::processEvents();
    const auto columnSpan = [&](int c) {
        const QPoint left = grid->viewport()->mapTo(&form, QPoint(grid->columnViewportPosition(c), 0));
        return std::pair{left.x(), left.x() + grid->columnWidth(c)};
    };
    const auto labelSpan = [&](QLabel* l) {
        const QPoint left = l->mapTo(&form, QPoint(0, 0));
        return std::pair{left.x(), left.x() + l->width()};
    };
    EXPECT_EQ(labelSpan(caption), columnSpan(0));
    EXPECT_EQ(labelSpan(interest), columnSpan(1));
    EXPECT_EQ(labelSpan(principal), columnSpan(2));
    grid->horizontalHeader()->resizeSection(0, grid->columnWidth(0) + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelSpan(interest), columnSpan(1));
    EXPECT_EQ(labelSpan(principal), columnSpan(2));
}

TEST(CaptionTest, LabelsShowAmpersandsAsThemselves)
{
    struct Case {
        const char* caption;
        const char* shown;
    };
    for (const Case c : {Case{"P&&I", "P&I"}, Case{"P&I", "P&I"}, Case{"&Close", "&Close"}, Case{"A && B && C", "A & B & C"},
                         Case{"", ""}})
        EXPECT_EQ(forms::LabelText(QString::fromLatin1(c.caption)), QString::fromLatin1(c.shown)) << c.caption;
}

TEST(PlacementTest, CentreOnScreenPutsTheWindowInTheMiddleOfTheFreeArea)
{
    QWidget w;
    w.resize(300, 200);
    forms::CentreOnScreen(&w);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(w.geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(w.geometry().center().y(), area.center().y(), 1);
    // Larger than the screen: its top left corner stays on it.
    w.resize(area.width() + 100, area.height() + 100);
    forms::CentreOnScreen(&w);
    EXPECT_EQ(w.pos(), area.topLeft());
}

// A long prompt as the conversion asks for a posting year.
const QString kLongPrompt = QStringLiteral(
    "The data file being converted holds transactions posted in more than one year. Enter the year that is to be "
    "the current posting year of the new file (the year whose interest, late fees and other amounts paid make up the "
    "year-to-date totals of each account), for example 2026, or click Cancel to stop the conversion and leave "
    "the old data file as it is.");

TEST(DialogTextTest, LongInputBoxPromptWrapsAndTheBoxFitsTheScreen)
{
    forms::ModalRequest r;
    r.kind = forms::ModalKind::InputBox;
    r.title = QStringLiteral("Posting year");
    r.text = kLongPrompt;
    r.defaultText = QStringLiteral("2026");
    std::unique_ptr<QDialog> box(forms::NewInputBox(r));
    const QStringList problems = testing_support::Unreadable(box.get(), QStringLiteral("input box"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box->width(), area.width());
    EXPECT_LE(box->height(), area.height());
    EXPECT_EQ(box->findChild<QLineEdit*>("InputText")->text(), "2026");
    EXPECT_TRUE(box->findChild<QLabel*>("InputPrompt")->wordWrap());
    testing_support::Shoot(box.get(), QStringLiteral("input-box"));
}

TEST(DialogTextTest, LongMessageBoxTextFitsTheScreen)
{
    forms::ModalRequest r;
    r.kind = forms::ModalKind::MessageBox;
    r.title = QStringLiteral("Please confirm");
    r.text = kLongPrompt + QStringLiteral("\n\n") + kLongPrompt;
    r.style = forms::vbYesNoCancel | forms::vbQuestion;
    std::unique_ptr<QDialog> box(forms::NewMsgBox(r));
    const QStringList problems = testing_support::Unreadable(box.get(), QStringLiteral("message box"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box->width(), area.width());
    testing_support::Shoot(box.get(), QStringLiteral("message-box"));
}

} // namespace

namespace {

// A short text under a long title: the box is as wide as its title needs, so
// the window manager shows the title whole.
TEST(DialogTextTest, AShortTextKeepsItsTitleWhole)
{
    struct Case {
        const char* name;
        forms::ModalKind kind;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"message", forms::ModalKind::MessageBox, "End of Day Update", "3 accounts."},
        {"question", forms::ModalKind::MessageBox, "Print Past Due Notices - Please confirm", "Go on?"},
        {"input", forms::ModalKind::InputBox, "End of Month Update - date of the closing", "Date:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::ModalRequest r;
        r.kind = c.kind;
        r.title = QString::fromLatin1(c.title);
        r.text = QString::fromLatin1(c.text);
        r.style = forms::vbInformation;
        std::unique_ptr<QDialog> box(c.kind == forms::ModalKind::InputBox ? forms::NewInputBox(r)
                                                                             : forms::NewMsgBox(r));
        const QStringList problems = testing_support::Unreadable(box.get(), QString::fromLatin1(c.name));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_GE(box->width(), QFontMetrics(QApplication::font()).horizontalAdvance(r.title) + 80);
    }
}

} // namespace

namespace {

// The file dialogs' list shows each file's size, type and date whole, and all
// its columns within the list's width: none is cut or needs scrolling sideways.
TEST(DialogTextTest, FileDialogsShowTheirColumnsWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"Sample.mdb", "A book with a rather long name of its own.mdb", "Notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(123456, 'x'));
    }
    for (const forms::ModalKind kind : {forms::ModalKind::OpenFile, forms::ModalKind::SaveFile}) {
        SCOPED_TRACE(int(kind));
        forms::ModalRequest r;
        r.kind = kind;
        r.title = QStringLiteral("Open");
        r.defaultText = dir.path();
        r.filter = QStringLiteral("All Files (*.*)");
        std::unique_ptr<QFileDialog> box(forms::NewFileDialog(r));
        box->show();
        auto* model = box->findChild<QFileSystemModel*>();
        auto* view = box->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(model && view);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(dir.path())) == 3; }));
        QTest::qWait(50);
        ASSERT_TRUE(view->isVisible());
        const QHeaderView* h = view->header();
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            // The width the list itself measures for the values in sight.
            const int needs = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c);
            EXPECT_GE(h->sectionSize(c), needs)
                << "column " << c << " '" << model->headerData(c, Qt::Horizontal).toString().toStdString() << "'";
        }
        EXPECT_LE(h->length(), view->viewport()->width()) << "the columns scroll sideways";
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().width(), area.width());
        testing_support::Shoot(box.get(), QStringLiteral("file-dialog"));
    }
}

} // namespace

namespace {

// A prompt written in lines (the period runs' date prompts) shows each line
// whole, where the screen has the room: no line breaks before its end.
TEST(DialogTextTest, APromptWrittenInLinesKeepsEachLineWhole)
{
    forms::ModalRequest r;
    r.kind = forms::ModalKind::InputBox;
    r.title = QStringLiteral("End of Month Update");
    r.text = QStringLiteral("Enter quarter-end date ... interest will be accrued/updated through this date for\r\n"
                            "all accounts in file.\r\n\r\n(Use mm/dd/yy or mm/dd/yyyy format)");
    r.defaultText = QStringLiteral("12/31/2026");
    std::unique_ptr<QDialog> box(forms::NewInputBox(r));
    box->show();
    QCoreApplication::processEvents();
    const QLabel* prompt = box->findChild<QLabel*>(QStringLiteral("InputPrompt"));
    ASSERT_TRUE(prompt);
    const QFontMetrics fm(prompt->font());
    for (const QString& line : r.text.split(QStringLiteral("\r\n")))
        EXPECT_LE(fm.horizontalAdvance(line), prompt->contentsRect().width()) << line.toStdString();
    const QStringList problems = testing_support::Unreadable(box.get(), QStringLiteral("input box"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

} // namespace

namespace {

// A grid the window cannot make wide enough: the column that gives way (a
// name) narrows, so the one beside it (the account number) shows whole
// without scrolling sideways; the name column keeps its heading.
TEST(GridTest, AColumnThatGivesWayKeepsItsNeighbourWhole)
{
    QWidget form;
    form.resize(260, 300);
    auto* grid = new QTableView(&form);
    grid->setGeometry(5, 5, 250, 290);
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({"Account Name", "Acct. Number"});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setModel(&model);
    forms::KeepColumnRoomFor(grid, 1, "012345678901234");
    forms::LetColumnGiveWay(grid, 0);
    for (const char* name : {"BRIGHTWATER MARINE SUPPLY INC", "HARTWELL, JAMES & MARY"})
        model.appendRow({new QStandardItem(name), new QStandardItem("A002486-0001")});
    form.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QHeaderView* h = grid->horizontalHeader();
    EXPECT_LE(h->length(), grid->viewport()->width()) << "the grid scrolls sideways";
    EXPECT_GE(grid->columnWidth(1), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(1));
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(grid->columnWidth(0), 0);
}

} // namespace
