// The controls of the Preferences dialog: the bottom panel, the tab strip and
// its four pages. Tab order follows the order in which the controls are made.
#include "corvane/dialogs/frmPrefs.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/DialogLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/IndexTab.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/FixedBorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// A twip is 1/1440 inch, so this is about 6 inches, or 577 pixels at 96 dots per inch.
constexpr int kWidthTwips = 8655;
// The form is 5025 twips high; our stand-in fonts run taller than the
// originals, so the billing tab needs a few lines more.
constexpr int kHeightTwips = 5475;

// The shared object name is what the style sheet in BuildWindow matches to colour the caption, so
// frames made elsewhere without it would lose the dark blue. The parent owns the frame.
QGroupBox* Frame(const QString& caption, QWidget* parent)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(u"fraPrefs"_s);
    return f;
}

// The object name gives the note its teal colour and small type. Having no buddy, the label shows
// an ampersand in its text as written, which is why the notes can hold a single one.
QLabel* Note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(u"lblNote"_s);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// With a buddy, the letter after the ampersand becomes an Alt shortcut that moves the focus to
// that control. The buddy therefore has to exist before its caption is made. Without one the text
// is a plain heading.
QLabel* Caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The name may repeat among boxes of one control array; they are told apart by the index given to
// Set, not by name. The tag holds the hint that LateFeeGotFocus shows in the status panel for the
// late-fee controls.
QCheckBox* Check(const char* name, const QString& caption, QWidget* parent, const QString& tag = QString())
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    forms::SetTag(c, tag);
    return c;
}

// The maximum length is set through the forms helper and not directly on the line edit. Callers
// add width, alignment and starting text where they need them.
QLineEdit* Box(const char* name, int maxLength, QWidget* parent, const QString& tag = QString())
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    forms::SetTypedLength(e, maxLength);
    forms::SetTag(e, tag);
    return e;
}

// Constructing the layout with the widget installs it there, and a widget can hold one layout, so
// this is called once per frame.
QVBoxLayout* Column(QWidget* w)
{
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(2);
    return v;
}

} // namespace

// Makes the controls and sets their fixed texts and sizes, without loading preferences or
// connecting handlers. The control arrays and member pointers are filled here, so code that reads
// them, such as FillLateFees and ConnectLateFeeHandlers, has to run afterwards.
void frmPrefs::BuildWindow()
{
    setObjectName(u"Prefs"_s);
    setWindowTitle(u"Program Preferences"_s);
    DialogLook::SetUpWindow(this, DialogLook::FormFont(u"Arial"_s, 8), kWidthTwips, kHeightTwips);
    forms::FixedBorder(this, forms::TitleBar::WithClose);
    // Frame captions dark blue, notes teal.
    // A style sheet sets its own fonts, so the form's font is named here too.
    setStyleSheet(u"QWidget { font-family: Arial; font-size: 8pt; }"
                  "QGroupBox#fraPrefs { color: #000080; } QLabel#lblNote { color: #008080; font-size: 7pt; }"
                  "QLineEdit#txtCompName, QLineEdit#txtCompAddr1, QLineEdit#txtCompAddr2, QLineEdit#txtCompAddr3 "
                  "{ font-weight: bold; }"_s);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 2);
    column->setSpacing(2);

    vsPTab = new forms::IndexTab(this);
    vsPTab->setObjectName(u"vsPTab"_s);
    vsPTab->SetCaptions({u"&General Options"_s, u"&File/Printer Preferences"_s, u"&Transaction Preferences"_s,
                         u"&Billing Preferences"_s});
    // The stretch of 1 gives spare height to the tabs; the button row below keeps its natural
    // height.
    column->addWidget(vsPTab, 1);
    // The page index is the number other code uses to bring a tab forward: 3 is the billing page
    // that the late-fee checks open. Reordering the captions or the build calls would break that
    // link.
    for (int i = 0; i < 4; ++i) {
        vsePref[i] = vsPTab->TabPage(i);
        vsePref[i]->setObjectName(u"vsePref"_s);
        vsePref[i]->setProperty("Index", i);
    }
    // The pages are built in tab strip order and before the bottom buttons, so the focus passes
    // through the page controls first and then on to Save.
    BuildGeneralTab(vsePref[0]);
    BuildFileTab(vsePref[1]);
    BuildTransactionTab(vsePref[2]);
    BuildBillingTab(vsePref[3]);

    auto* panel = new QHBoxLayout;
    panel->setSpacing(4);
    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(u"pnlStatus"_s);
    pnlStatus->setFrameShape(QFrame::StyledPanel);
    pnlStatus->setFrameShadow(QFrame::Sunken);
    pnlStatus->setWordWrap(true);
    pnlStatus->setTextFormat(Qt::PlainText);
    // Hints can be long. The small minimum width lets the layout squeeze and wrap this label
    // instead of widening the dialog.
    pnlStatus->setMinimumWidth(10);
    panel->addWidget(pnlStatus, 1);
    // Makes a bottom button, gives it its hint and appends it to the row, so the order of the
    // calls is both the order from left to right and the Tab order. At 96 dots per inch the size
    // comes to 70 by 25 pixels.
    const auto button = [this, panel](const char* name, const QString& caption, const QString& tag) {
        styledButton* b = DialogLook::NewButton(this, name, caption);
        forms::SetTag(b, tag);
        b->setFixedSize(forms::TwipsToPixels(1050), forms::TwipsToPixels(375));
        panel->addWidget(b);
        return b;
    };
    cmdSave = button("cmdSave", u"&Save"_s, u"Save your current entries as the program defaults"_s);
    cmdHelp = button("cmdHelp", u"&Help"_s, u"Get help on setting up your program preferences and startup defaults"_s);
    cmdReset = button("cmdReset", u"&Reset"_s, u"Reset all Preferences to the original program defaults"_s);
    cmdCancel = button("cmdCancel", u"&Cancel"_s, u"Discard all changes and close this window"_s);
    // Added last, so the panel lies beneath the tabs.
    column->addLayout(panel);
}

// Lays out two columns: company and startup on the left, floating rate and descriptive text on the
// right, with the escrow option across the full width below. The left frames are made first, so
// Tab goes down the left side before the right.
void frmPrefs::BuildGeneralTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    QGroupBox* company = Frame(u"Information for you or your company: "_s, page);
    auto* rows = new QGridLayout(company);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setVerticalSpacing(1);
    txtCompName = Box("txtCompName", 30, company,
                      u"Enter name (personal or company) as you want it to appear on reports and printed bills"_s);
    txtCompAddr1 = Box("txtCompAddr1", 30, company,
                       u"Enter your address as you want it to appear on reports and printed bills"_s);
    txtCompAddr2 = Box("txtCompAddr2", 30, company, u"Enter a second address line or your city, state, and zip code"_s);
    txtCompAddr3 = Box("txtCompAddr3", 30, company,
                       u"Enter city, state, and zip code (if not entered above), your phone number, or leave  blank"_s);
    // Pairs each box with its caption; the position in the list is also the grid row, so row 0 is
    // the name and row 3 the last address line.
    const std::array<std::pair<QLineEdit*, QString>, 4> lines = {{{txtCompName, u"&Name:"_s},
                                                                  {txtCompAddr1, u"Address &1:"_s},
                                                                  {txtCompAddr2, u"Address &2:"_s},
                                                                  {txtCompAddr3, u"Address &3 or Phone No.:"_s}}};
    for (int r = 0; r < 4; ++r) {
        rows->addWidget(Caption(lines[r].second, company, lines[r].first), r, 0, Qt::AlignRight);
        rows->addWidget(lines[r].first, r, 1);
    }
    chkFooter = Check("chkFooter", u"&Print above entries as a page footer on reports"_s, company,
                      u"Mark to print your name and address at the bottom of all printed report pages"_s);
    // Row 4 is the first one free below the four address rows; the box spans both columns.
    rows->addWidget(chkFooter, 4, 0, 1, 2);
    grid->addWidget(company, 0, 0);

    QGroupBox* startup = Frame(u"At program startup: "_s, page);
    auto* s = new QGridLayout(startup);
    s->setContentsMargins(6, 2, 6, 2);
    s->setVerticalSpacing(0);
    chkToolTips = Check("chkToolTips", u"Show T&oolTips ('flyover' quick help boxes)"_s, startup,
                        u"Display a Help box when the mouse is positioned over a command button or other control"_s);
    s->addWidget(chkToolTips, 0, 0, 1, 3);
    // Radio buttons with the same parent exclude one another. The sort order and the zoom level
    // therefore get a container each; placed directly in the frame, choosing a zoom level would
    // clear the sort order.
    auto* orderBox = new QWidget(startup);
    auto* order = new QHBoxLayout(orderBox);
    order->setContentsMargins(0, 0, 0, 0);
    order->addWidget(new QLabel(u"Order records by:"_s, orderBox));
    const QString orderTags[2] = {u"Display the records sorted by the Account Name field"_s,
                                  u"Display the records sorted by their Account Number field"_s};
    const QString orderCaptions[2] = {u"Account N&ame"_s, u"Account N&umber"_s};
    // The index is the meaning of the choice: 0 sorts by account name and 1 by account number.
    // Captions and tags are kept in the same order.
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(orderCaptions[i], orderBox);
        forms::SetTag(o, orderTags[i]);
        optOrder.Set(i, o);
        order->addWidget(o);
    }
    order->addStretch(1);
    s->addWidget(orderBox, 1, 0, 1, 3);
    auto* zoomBox = new QWidget(startup);
    auto* zoom = new QGridLayout(zoomBox);
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->setVerticalSpacing(0);
    auto* zoomLabel = new QLabel(u"Initial Print Preview &zoom level:"_s, zoomBox);
    zoom->addWidget(zoomLabel, 0, 0, 1, 4);
    const QString zoomCaptions[4] = {u"Whole page"_s, u"Page width"_s, u"Two pages"_s, u"Thumbnails"_s};
    // The four zoom choices share one row and one hint, under a label that spans their four
    // columns.
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(zoomCaptions[i], zoomBox);
        forms::SetTag(o, u"Select intial 'zoom' setting when Print Preview screen is displayed"_s);
        optZoom.Set(i, o);
        zoom->addWidget(o, 1, i);
    }
    // The buddy can be set only now, because the first zoom button did not exist when the label
    // was made. The label's shortcut then leads to that button.
    zoomLabel->setBuddy(optZoom(0));
    s->addWidget(zoomBox, 2, 0, 1, 3);
    s->addWidget(Note(u"(Note: These startup defaults may be overridden while program is running.)"_s, startup), 3, 0,
                 1, 3);
    grid->addWidget(startup, 1, 0);

    QGroupBox* floating = Frame(u"Floating Rate Index: "_s, page);
    auto* f = Column(floating);
    f->addWidget(Note(u"You can enter an \"index\" rate to be used for loans tied to a \"floating\" rate (bank prime, "
                      "T-Bills, etc.).  If you want to use this option mark the checkbox below:"_s,
                      floating));
    chkRtIndx = Check("chkRtIndx", u"Use Floating Rate Inde&x option"_s, floating,
                      u"Mark this checkbox to enable use of the Floating Rate Index option"_s);
    f->addWidget(chkRtIndx);
    grid->addWidget(floating, 0, 1);

    QGroupBox* descriptive = Frame(u"Descriptive Text: "_s, page);
    auto* d = Column(descriptive);
    d->addWidget(Note(u"If you prefer to use the term \"Loan Number\" (instead of the default \"Account Number\") on "
                      "your printed reports and bills mark the checkbox below:"_s,
                      descriptive));
    chkDescText = Check("chkDescText", u"Use \"Loan Number\" &description"_s, descriptive,
                        u"Mark this box to use the LOAN Number terminology in reports && Bills"_s);
    d->addWidget(chkDescText);
    grid->addWidget(descriptive, 1, 1);

    chkSubtractEscrow = Check("chkSubtractEscrow",
                              u"Subtract balance in Escrow account (if any) when calculating a Payoff amount on the "
                              "Account Info tab"_s,
                              page, u"Mark this option to decrease payoff amount by Escrow account balance"_s);
    grid->addWidget(chkSubtractEscrow, 2, 0, 1, 2);
    // Spare width is shared about 3 to 2, so the left column with the text boxes gets roughly 60
    // percent of it.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
}

// The path and printer frames stand one above the other on the left; the auto-load frame fills the
// right side beside them, and the escrow option runs below both.
void frmPrefs::BuildFileTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    QGroupBox* path = Frame(u"Default path for saved data files:"_s, page);
    auto* p = new QGridLayout(path);
    p->setContentsMargins(6, 2, 6, 2);
    p->setVerticalSpacing(2);
    Dir1 = DialogLook::NewButton(path, "Dir1", u"Fold&er..."_s);
    forms::SetTag(Dir1, u"Select a default folder for storage or retrieval of Corvane's data files"_s);
    Dir1->setFixedSize(forms::TwipsToPixels(1050), forms::TwipsToPixels(330));
    p->addWidget(Dir1, 0, 0);
    // The path label starts empty. Plain text format keeps a folder name from being read as
    // markup.
    lblCurrPath = new QLabel(path);
    lblCurrPath->setObjectName(u"lblCurrPath"_s);
    lblCurrPath->setTextFormat(Qt::PlainText);
    lblCurrPath->setFrameShape(QFrame::StyledPanel);
    lblCurrPath->setFrameShadow(QFrame::Sunken);
    p->addWidget(lblCurrPath, 0, 1);
    p->addWidget(Note(u"NOTE:  Path may be selected/changed at the Open & Save dialog windows"_s, path), 1, 0, 1, 2);
    // Spare width goes to the path, while the button keeps its fixed size.
    p->setColumnStretch(1, 1);
    grid->addWidget(path, 0, 0);

    QGroupBox* printer = Frame(QString(), page);
    auto* pr = new QGridLayout(printer);
    pr->setContentsMargins(6, 2, 6, 2);
    pr->setVerticalSpacing(1);
    pr->addWidget(new QLabel(u"Printer to use for printed reports & bills:"_s, printer), 0, 0);
    // Both buttons carry the same object name and differ by index: 0 selects the printer, 1 the
    // font. The button is made when the lambda is called, so the calls below also set the Tab
    // order.
    const auto defsButton = [this, printer](int index, const char* caption, const QString& tag) {
        styledButton* b = DialogLook::NewButton(printer, "cmdPrtrDefs", QString::fromLatin1(caption));
        forms::SetTag(b, tag);
        b->setFixedSize(forms::TwipsToPixels(1400), forms::TwipsToPixels(330));
        cmdPrtrDefs.Set(index, b);
        return b;
    };
    // Spans rows 0 and 1, beside both the heading and the printer's name. The font button does the
    // same for rows 2 and 3.
    pr->addWidget(defsButton(0, "Select &Printer...", u"Select a default printer for your reports"_s), 0, 1, 2, 1);
    // The label starts with the text for a system without a printer, so the row is not blank
    // before a name is set.
    lblPrtrName = new QLabel(u"(no printer is attached to this system)"_s, printer);
    lblPrtrName->setObjectName(u"lblPrtrName"_s);
    lblPrtrName->setTextFormat(Qt::PlainText);
    pr->addWidget(lblPrtrName, 1, 0);
    pr->addWidget(new QLabel(u"Standard font to use for printed reports & bills:"_s, printer), 2, 0);
    pr->addWidget(defsButton(1, "Select F&ont...", u"Select a default printer font for your reports"_s), 2, 1, 2, 1);
    lblFontName = new QLabel(u"(none)"_s, printer);
    lblFontName->setObjectName(u"lblFontName"_s);
    lblFontName->setTextFormat(Qt::PlainText);
    pr->addWidget(lblFontName, 3, 0);
    auto* paperRow = new QHBoxLayout;
    // The list is made empty here, and ahead of its caption, which needs it as a buddy.
    cboPgSize = new QComboBox(printer);
    cboPgSize->setObjectName(u"cboPgSize"_s);
    forms::SetTag(cboPgSize, u"Select the default paper size to use with the selected printer"_s);
    paperRow->addWidget(Caption(u"Default paper si&ze:"_s, printer, cboPgSize));
    paperRow->addWidget(cboPgSize, 1);
    // Made directly after the paper size list, so Tab goes from one to the other although their
    // rows are laid out separately.
    txtTopMargin = Box("txtTopMargin", 5, printer,
                       u"Change to allow space for pre-printed logo on first page of SOME reports"_s);
    // The starting text includes the inch sign, so 2 of the 5 characters are in use; code that
    // reads this box has to expect the sign.
    txtTopMargin->setText(u"1\""_s);
    txtTopMargin->setFixedWidth(forms::TwipsToPixels(500));
    pr->addLayout(paperRow, 4, 0, 1, 2);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(Caption(u"Top &margin on first page:"_s, printer, txtTopMargin));
    marginRow->addWidget(txtTopMargin);
    marginRow->addStretch(1);
    pr->addLayout(marginRow, 5, 0, 1, 2);
    pr->addWidget(Note(u"NOTE:  Printer & font defaults can be overidden on the Print Preview screen"_s, printer), 6, 0,
                  1, 2);
    pr->setColumnStretch(0, 1);
    grid->addWidget(printer, 1, 0);

    QGroupBox* autoLoad = Frame(QString(), page);
    auto* a = Column(autoLoad);
    a->addWidget(Note(u"At program startup you can have the last file you used in the previous session automatically "
                      "loaded and ready for use, without using the standard File Open dialog.  (This option is "
                      "especially recommended for users who store all of their Corvane data within a single database "
                      "file.)  Mark the checkbox below to enable this option:"_s,
                      autoLoad));
    ChkAutoLoad = Check("ChkAutoLoad", u"&Auto-load last file used"_s, autoLoad,
                        u"Mark to automatically load (at program startup) the last file you used"_s);
    a->addWidget(ChkAutoLoad);
    // Takes up the spare height, so the note and the check box stay at the top of a frame that is
    // two rows tall.
    a->addStretch(1);
    grid->addWidget(autoLoad, 0, 1, 2, 1);

    // A check box does not wrap its caption, so the line break is written into the text.
    chkHidEscro = Check("chkHidEscro",
                        u"Always hide the 'Escrow' column on printed reports (applicable ONLY if all escrow amounts\n"
                        "in report equal zero)"_s,
                        page,
                        u"Mark to automaticlly hide any 'Escrow' column(s) in print preview/printed reports (if "
                        "amounts = 0)"_s);
    grid->addWidget(chkHidEscro, 2, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
}

// The function key table takes the left side and the listing option the right, below a note that
// spans both.
void frmPrefs::BuildTransactionTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    grid->addWidget(Note(u"Enter the on-screen description and text to be used with the respective function keys "
                         "when adding or editing Transactions"_s,
                         page),
                    0, 0, 1, 2);

    // A bare container gives the table its own grid, so its columns do not have to line up with
    // those of the page.
    auto* keys = new QWidget(page);
    auto* k = new QGridLayout(keys);
    k->setContentsMargins(0, 0, 0, 0);
    k->setVerticalSpacing(1);
    k->addWidget(Caption(u"Short Description {9 chars. max.}"_s, keys), 0, 1);
    k->addWidget(Caption(u"Text to be inserted in DESCRIPTION field {30 characters maximum}"_s, keys), 0, 2);
    // At this point the two headings are the only labels in the container. If this loop ran after
    // the next one, it would also turn on wrapping for the function key captions.
    for (QLabel* heading : keys->findChildren<QLabel*>())
        heading->setWordWrap(true);
    // Eight rows stand for F2 to F9: index 0 is F2 and index 7 is F9. Code that maps a key to
    // these arrays has to subtract 2 from the key's number.
    for (int i = 0; i < 8; ++i) {
        // The limits of 9 and 30 characters are also stated in the headings above, so both must
        // change together. Short and long box are made in turn, which makes Tab go across a row
        // before it goes down.
        auto* shortText = Box("txtFShort", 9, keys);
        auto* longText = Box("txtFLong", 30, keys);
        shortText->setFixedWidth(forms::TwipsToPixels(1200));
        txtFShort.Set(i, shortText);
        txtFLong.Set(i, longText);
        // The digit is the shortcut: with i at 0 the caption is F2 and Alt+2 goes to the short
        // text. Rows start at 1 because the headings occupy row 0.
        k->addWidget(Caption(u"F&%1 ="_s.arg(i + 2), keys, shortText), i + 1, 0);
        k->addWidget(shortText, i + 1, 1);
        k->addWidget(longText, i + 1, 2);
    }
    // Row 9 is the first empty row after the last key in row 8. It takes the spare height, so the
    // table stays packed at the top.
    k->setRowStretch(9, 1);
    grid->addWidget(keys, 1, 0);

    QGroupBox* listing = Frame(u"Transaction Listing: "_s, page);
    auto* l = Column(listing);
    l->addWidget(Note(u"When the Transaction Listing is first displayed for a selected account the program "
                      "automatically scrolls to the most recent Transaction (latest calendar date) as a default.  "
                      "If you prefer that the Listing be initially displayed showing the oldest Transaction first "
                      "unmark the checkbox below:"_s,
                      listing));
    chkLastFirst = Check("chkLastFirst",
                         u"Scroll to &most recent transaction when first displaying\nthe account Transaction Listing"_s,
                         listing,
                         u"Go to the latest entries when displaying an Account's transactions on the Transactions "
                         "tabs"_s);
    l->addWidget(chkLastFirst);
    l->addStretch(1);
    grid->addWidget(listing, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
}

// The bill options run across the top, with late fees on the left and payments on the right below
// them. This is the page that holds the controls of the late-fee code.
void frmPrefs::BuildBillingTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    QGroupBox* bills = Frame(u"When generating bills... "_s, page);
    auto* b = new QGridLayout(bills);
    b->setContentsMargins(6, 0, 6, 2);
    b->setVerticalSpacing(0);
    b->setHorizontalSpacing(4);
    // Two columns of options, each walked from top to bottom.
    auto* leftColumn = new QWidget(bills);
    auto* rightColumn = new QWidget(bills);
    auto* l = new QVBoxLayout(leftColumn);
    auto* r = new QVBoxLayout(rightColumn);
    for (QVBoxLayout* column : {l, r}) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    // Creation order alone would not give the walk down each column: the past due controls of the
    // left column are made after the check boxes of the right one. Marking both containers as walk
    // columns settles the order.
    forms::SetWalkColumn(leftColumn);
    forms::SetWalkColumn(rightColumn);
    // Tied to chkLateFee(0): while late fees are charged, the click handlers put this mark back if
    // it is cleared.
    chkCompAtty = Check("chkCompAtty", u"&Include any 'Other Amount Due' when printing bills"_s, leftColumn,
                        u"Mark to include any 'other' fees or costs due on generated bills"_s);
    chkHistory = Check("chkHistory", u"&Maintain a History file of Bills generated/printed"_s, leftColumn,
                       u"Mark to maintain a Bills history file for future reference or later re-printing of an old "
                       "bill"_s);
    l->addWidget(chkCompAtty);
    l->addWidget(chkHistory);
    auto* overriden = new QLabel(u"The following 3 options can be overriden within the program:"_s, rightColumn);
    overriden->setWordWrap(true);
    r->addWidget(overriden);
    chkDupBill = Check("chkDupBill", u"Print d&uplicate copies of each bill"_s, rightColumn,
                       u"Mark to print 2 copies of each bill generated"_s);
    chkPrtRept = Check("chkPrtRept", u"Generate r&eport listing all new bills printed"_s, rightColumn,
                       u"Mark to print a report of bills generated (each time)"_s);
    chkPrtMask = Check("chkPrtMask", u"Print a 'mask' for page &alignment"_s, rightColumn,
                       u"Mark to print an 'alignment mask' for top of form (not needed for Laser or Ink Jet "
                       "printers)"_s);
    r->addWidget(chkDupBill);
    r->addWidget(chkPrtRept);
    r->addWidget(chkPrtMask);
    r->addWidget(Note(u"(normally used only for continuous form paper)"_s, rightColumn), 0, Qt::AlignTop);
    r->addStretch(1);
    auto* pastDue = new QHBoxLayout;
    // Three characters allow up to 999 days.
    txtPDDays = Box("txtPDDays", 3, leftColumn,
                    u"How many days after the due date is a payment considered delinquent?"_s);
    txtPDDays->setFixedWidth(forms::TwipsToPixels(450));
    txtPDDays->setAlignment(Qt::AlignRight);
    pastDue->addWidget(Caption(u"Bills c&onsidered past due"_s, leftColumn, txtPDDays));
    pastDue->addWidget(txtPDDays);
    pastDue->addWidget(new QLabel(u"days after due date"_s, leftColumn));
    pastDue->addStretch(1);
    l->addLayout(pastDue);
    chkPrtPDBills = Check("chkPrtPDBills", u"Automatically generate &Past Due notices"_s, leftColumn,
                          u"Mark to print any Past Due notices EVERY time you generate bills"_s);
    l->addWidget(chkPrtPDBills);
    // The stretch at the end of each column keeps the options at the top when the other column is
    // taller.
    l->addStretch(1);
    b->addWidget(leftColumn, 0, 0);
    b->addWidget(rightColumn, 0, 1);
    b->addWidget(Note(u"Mark the above checkbox if you want Past Due Notices generated & printed every time you "
                      "generate NEW bills.  (Note:  A new bill WILL include amounts previously billed & unpaid ... "
                      "this option will also print notices for those delinquent accounts that are not yet due for a "
                      "new billing.)"_s,
                      bills),
                 1, 0, 1, 2);
    grid->addWidget(bills, 0, 0, 1, 2);

    QGroupBox* lateFees = Frame(u"Assessing Late Fees... "_s, page);
    // Built before the payments frame, so Tab passes through the late-fee controls first and then
    // reaches the clearing amount.
    BuildLateFeeFrame(lateFees);
    grid->addWidget(lateFees, 1, 0);

    QGroupBox* posting = Frame(u"When posting payments... "_s, page);
    auto* p = Column(posting);
    auto* clearRow = new QHBoxLayout;
    // Four characters leave room for an amount such as 1.00. This box is also where the late-fee
    // key handling goes when it leaves its group.
    txtCompPstDu = Box("txtCompPstDu", 4, posting,
                       u"Enter a 'less than' amount to automatically clear from billed due (or past due) status "
                       "(normally $1)"_s);
    txtCompPstDu->setFixedWidth(forms::TwipsToPixels(600));
    txtCompPstDu->setAlignment(Qt::AlignRight);
    // The caption is long, so it wraps and takes the spare width; the amount box keeps its own.
    auto* clearLabel = Caption(u"Automatically c&lear unpaid billed amounts less than: $"_s, posting, txtCompPstDu);
    clearLabel->setWordWrap(true);
    clearRow->addWidget(clearLabel, 1);
    clearRow->addWidget(txtCompPstDu);
    p->addLayout(clearRow);
    chkCompDel = Check("chkCompDel", u"Automatically &delete outstanding bills when paid   "_s, posting,
                       u"Mark to automatically delete outstanding bills when they are paid in full (recommended)"_s);
    p->addWidget(chkCompDel);
    // The third member of the late-fee check boxes stands in this frame, not in the late-fee one.
    // It still follows chkLateFee(0), and ApplyLateFeeState greys it when late fees are off.
    auto* asInterest = Check("chkLateFee", u"Consider Late Fees as ADDITIONAL INTEREST paid"_s, posting,
                             u"Mark to include amount of Late Fees paid YTD in the Interest paid YTD report"_s);
    chkLateFee.Set(2, asInterest);
    p->addWidget(asInterest);
    p->addWidget(Note(u"(Marking this option will automatically include any Late Fees paid YTD in the 'Interest "
                      "paid YTD' report)"_s,
                      posting));
    p->addStretch(1);
    grid->addWidget(posting, 1, 1);
    // Spare height goes to the bill options, and the two frames in the lower row share the width
    // equally.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// Makes the late-fee controls apart from the interest option. Nothing is checked or disabled here;
// FillLateFees does that later, and it relies on the indexes given to Set.
void frmPrefs::BuildLateFeeFrame(QGroupBox* frame)
{
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(6, 0, 6, 2);
    g->setVerticalSpacing(0);
    g->setHorizontalSpacing(4);
    chkLateFee.Set(0, Check("chkLateFee", u"Charge a late fee for past due payments:"_s, frame,
                            u"Mark to charge  late fees on delinquent bills"_s));
    g->addWidget(chkLateFee(0), 0, 0, 1, 3);
    // Makes an amount box under its index: 0 flat, 1 percentage, 2 minimum. Unlike Box it gives no
    // object name. Ten characters are enough for 1234567.89.
    const auto amount = [this, frame](int index, const QString& text, const QString& tag) {
        auto* e = new QLineEdit(text, frame);
        forms::SetTypedLength(e, 10);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(forms::TwipsToPixels(700));
        forms::SetTag(e, tag);
        txtLtFeeAmt.Set(index, e);
        return e;
    };
    // Both option buttons have the frame as parent and so exclude each other. MarkedLateFeeState
    // relies on this when it looks at button 1 alone.
    const auto option = [this, frame](int index, const QString& caption, const QString& tag) {
        auto* o = new QRadioButton(caption, frame);
        forms::SetTag(o, tag);
        optLtFeeType.Set(index, o);
        return o;
    };
    // From here on the controls are made from top to bottom, which gives the Tab order: option,
    // its amount, next option, its amount, the two bases, then the minimum.
    g->addWidget(option(0, u"Flat dollar amount when delinquent:"_s,
                        u"Mark to charge a 'flat' dollar amount as a late fee"_s),
                 1, 0, 1, 2);
    g->addWidget(amount(0, u"0.00"_s, u"Enter the 'flat' dollar amount to be charged as a late fee"_s), 1, 2);
    g->addWidget(option(1, u"Percent of billed amounts (below) due:"_s,
                        u"Mark to charge a percentage of the marked billed amounts as a late fee"_s),
                 2, 0, 1, 2);
    // A starting text in the format the hint asks for; FillLateFees replaces it with the stored
    // percentage or with 0.0000.
    g->addWidget(amount(1, u"00.0000"_s, u"Enter the percentage amount (use xx.xxxx format) to be charged as a late "
                                         "fee"_s),
                 2, 2);
    // Principal is 0 and interest 1, as LateFeesFromBoxes reads them. Interest also has to come
    // second in Tab order, because chkLFInclude_LostFocus tests for a missing base when that box
    // is left.
    chkLFInclude.Set(0, Check("chkLFInclude", u"Billed principal"_s, frame,
                              u"Mark to charge a pecentage Late Fee on delinquent principal amount"_s));
    chkLFInclude.Set(1, Check("chkLFInclude", u"Billed interest"_s, frame,
                              u"Mark to charge a pecentage Late Fee on delinquent interest amount"_s));
    auto* include = new QHBoxLayout;
    include->addWidget(chkLFInclude(0));
    include->addWidget(chkLFInclude(1));
    include->addStretch(1);
    // Starts in column 1, so the bases are indented under the percentage option they belong to.
    g->addLayout(include, 3, 1, 1, 2);
    chkLateFee.Set(1, Check("chkLateFee", u"Minimum late fee amount:"_s, frame,
                            u"Mark to charge a minimum amount when a 'percentage' Late Fee method is used"_s));
    g->addWidget(chkLateFee(1), 4, 0, 1, 2);
    g->addWidget(amount(2, u"0.00"_s, u"Enter the MINIMUM amount to be charged as a late fee"_s), 4, 2);
    // Column 0 is the indent, held at 16 pixels even though nothing sits in it alone; column 1
    // takes the spare width, so the amounts line up at the right.
    g->setColumnMinimumWidth(0, 16);
    g->setColumnStretch(1, 1);
}
