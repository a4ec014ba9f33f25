/*
 * Walks a print file line by line: a marker in the first cell picks a drawing action, and other
 * lines that are not blank collect as table rows. Those rows wait in pending_ until a marker, a
 * blank line or the end of the file makes Flush draw them as one table at the current position.
 * The slot index turns new-bill markers into heights on the page and page breaks; the address and
 * the duplicate stamp are placed from it, not from the text flow. ComposeBills sets up the frame
 * before it opens the file.
 */
#include "corvane/billing/BillsLayout.h"

#include "corvane/app/AppState.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/preview/ReportFrame.h"
#include "corvane/settings/Prefs.h"

#include <algorithm>

namespace billing {

using namespace bills;
using preview::FooterKind;
using preview::FrameLayout;
using preview::ReportFrame;
using preview::SizeRule;
using print::Twips;
using CrvnBas::Prefs;

namespace {

constexpr int kLegalPaper = 5;
constexpr int kSlotsPerPage = 3;

const QString kDefaultFormat = QStringLiteral("<.5in|<3.25in|>3.25in");

QString FormatFor(const QString& marker)
{
    if (marker == billing::kThreeCols)
        return QStringLiteral("<2.33in|^2.67in|>2in");
    if (marker == billing::kFourCols)
        return QStringLiteral("<.5in|<3.25in|>2in|>1.25in¨");
    return kDefaultFormat;
}

// Reads the lines of one print file into the document, as they come.
class BillsComposer
{
public:
    BillsComposer(ReportFrame& frame, BillsPrintReader& lines) : frame_(frame), doc_(frame.Doc()), lines_(lines) {}

    // The closing Flush draws rows still waiting when the file ends without another marker. With
    // two bills on the last page slot_ is 1, so the final cut falls at 2 * 5280 = 10560; a file
    // with no new-bill marker leaves slot_ at -1 and gets no cut.
    void Run()
    {
        doc_.SetCurrentY(doc_.MarginTop());
        while (const std::optional<PrintLine> line = lines_.Next())
            Act(*line);
        Flush();
        // The cut below the last slot, unless the page's edge is the cut.
        const bool legal = doc_.PaperSize() == kLegalPaper;
        if (slot_ >= 0 && (slot_ < kSlotsPerPage - 1 || legal))
            CutMarks((slot_ + 1) * kSlotHeight);
    }

private:
    // The line a marker takes as its data; an empty line at the end of the file.
    PrintLine DataLine() { return lines_.Next().value_or(PrintLine{}); }

    // Before the first new-bill marker slot_ is -1; the clamp makes such lines use the first
    // slot's top instead of a height above the page.
    Twips SlotTop() const { return std::max(slot_, 0) * kSlotHeight; }

    static bool Blank(const PrintLine& line)
    {
        return std::all_of(line.begin(), line.end(), [](const QString& f) { return f.trimmed().isEmpty(); });
    }

    void Act(const PrintLine& line)
    {
        const QString& first = line[0];
        if (first == billing::kNewBill) {
            NextSlot();
        } else if (first == billing::kCenter) {
            Center();
        } else if (first == billing::kRule) {
            Flush();
            doc_.DrawLine(kMarginLeft, doc_.CurrentY(), kMarginLeft + kBodyWidth, doc_.CurrentY());
            doc_.SetCurrentY(doc_.CurrentY() + kRuleGap);
        } else if (first == billing::kTotalRule) {
            Flush();
            doc_.DrawLine(kMarginLeft + kTotalRuleLeft, doc_.CurrentY(), kMarginLeft + kBodyWidth, doc_.CurrentY());
            doc_.SetCurrentY(doc_.CurrentY() + kRuleGap);
        } else if (first == billing::kTwoCols || first == billing::kThreeCols || first == billing::kFourCols) {
            // Waiting rows are drawn before the format changes, since Flush applies format_ to the
            // whole batch.
            Flush();
            format_ = FormatFor(first);
        } else if (first == billing::kAddressBox) {
            AddressBox();
        } else if (first == billing::kLateFeeNotice) {
            LateFeeNotice();
        } else if (Blank(line)) {
            // A line of blank cells spaces the rows by a third of a line of
            // the font: enough to part them, and a notice laid out line by
            // line as its table gives it keeps its total inside its slot at
            // every size the bills print at (10 and 11 points).
            Flush();
            doc_.SetCurrentY(doc_.CurrentY() + doc_.LineHeight() / 3);
        } else {
            pending_.append(QStringList{line[0], line[1], line[2], line[3]});
        }
    }

    // Flush must come before the page break and the format reset, so the previous bill's last rows
    // stay on its own page with its own columns. A fourth bill raises slot_ to 3, which starts a
    // new page and returns it to 0; a second bill gets its cut at 5280 and its first line at 6180.
    void NextSlot()
    {
        ++slot_;
        Flush();
        if (slot_ == kSlotsPerPage) {
            // Three slots end at 11 inches, which is inside a legal sheet, so the third slot needs
            // a cut there too.
            if (doc_.PaperSize() == kLegalPaper)
                CutMarks(kSlotsPerPage * kSlotHeight);
            doc_.NewPage();
            slot_ = 0;
        } else if (slot_ > 0) {
            CutMarks(slot_ * kSlotHeight);
        }
        doc_.SetCurrentY(SlotTop() + kFirstLine);
        format_ = kDefaultFormat;
        frame_.Step();
    }

    void CutMarks(Twips y)
    {
        doc_.DrawLine(kMarginLeft - kCutMark, y, kMarginLeft, y);
        doc_.DrawLine(kMarginLeft + kBodyWidth, y, kMarginLeft + kBodyWidth + kCutMark, y);
    }

    // The line after the marker is taken as text even if it looks like a marker. A duplicate stamp
    // goes one blank line below the slot's top, not bold; the saved position and report weight are
    // then restored, and a blank paragraph takes the stamp's place in the flow.
    void Center()
    {
        Flush();
        doc_.SetAlign(print::Align::Center);
        const QString text = DataLine()[0];
        if (text == billing::kDuplicateStamp) {
            const Twips y = doc_.CurrentY();
            doc_.SetFontBold(false);
            doc_.SetCurrentY(SlotTop());
            doc_.Paragraph(billing::kBlank);
            doc_.Paragraph(text);
            doc_.SetCurrentY(y);
            doc_.SetFontBold(ReportBold());
            doc_.Paragraph(billing::kBlank);
        } else {
            doc_.Paragraph(text.isEmpty() ? billing::kBlank : text);
        }
        doc_.SetAlign(print::Align::Left);
    }

    void AddressBox()
    {
        Flush();
        doc_.SetAlign(print::Align::Left);
        const PrintLine parts = DataLine();
        QString text;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i == 0)
                text = parts[0];
            else if (!parts[i].isEmpty())
                text += QStringLiteral("\r\n") + parts[i];
        }
        if (!text.isEmpty())
            doc_.TextBox(text, kMarginLeft + kAddressLeft, SlotTop() + kAddressTop, kAddressWidth);
    }

    // The notice is set small at the right, then the position goes back so that one blank line at
    // the normal size decides where the next text starts, however tall the notice was.
    void LateFeeNotice()
    {
        Flush();
        const Twips y = doc_.CurrentY();
        const double size = doc_.Font().size;
        doc_.SetFontSize(8);
        doc_.SetAlign(print::Align::Right);
        doc_.Paragraph(DataLine()[0]);
        doc_.SetAlign(print::Align::Left);
        doc_.SetFontSize(size);
        doc_.SetCurrentY(y);
        doc_.Paragraph(billing::kBlank);
    }

    void Flush()
    {
        if (pending_.isEmpty())
            return;
        // Rows of blank cells still take their lines.
        const auto format = print::ParseTableFormat(format_);
        // A format that does not parse falls back to a default TableFormat, so the rows are still
        // handed to the document.
        doc_.AddTable(format.value_or(print::TableFormat{}), {}, pending_);
        pending_.clear();
    }

    static bool ReportBold() { return Prefs.RptFontWeight == QLatin1String("Bold"); }

    ReportFrame& frame_;
    print::Document& doc_;
    BillsPrintReader& lines_;
    int slot_ = -1;
    QString format_ = kDefaultFormat;
    QList<QStringList> pending_;
};

} // namespace

void ComposeBills(ReportFrame& frame)
{
    FrameLayout layout;
    layout.orientation = print::orPortrait;
    layout.marginLeft = QStringLiteral(".75in");
    layout.marginRight = QStringLiteral(".75in");
    layout.marginTop = QStringLiteral(".25in");
    // A plain number of twips: practically no bottom margin, so the third
    // slot's rows are never pushed onto the next page.
    layout.marginBottom = QStringLiteral(".25");
    layout.sizeRule = SizeRule::Below8Becomes10;
    layout.footer = FooterKind::Empty;
    frame.Prologue(layout);

    const QString path = billing::BillsFilePath(frame.request.code, CrvnBas::App.DataDir, CrvnBas::App.AppDir);
    BillsPrintReader lines;
    if (!lines.Open(path)) {
        frame.Fail();
        return;
    }
    BillsComposer(frame, lines).Run();
}

void InstallBillsLayout()
{
    // The static's initializer runs on the first call alone, so later calls do not replace the
    // composer again; the comma operator discards what ReplaceComposer returns.
    static const bool installed = (preview::ReplaceComposer("ComposeBills", &ComposeBills), true);
    (void)installed;
}

} // namespace billing
