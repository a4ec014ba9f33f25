// The RTF and HTML writers and printing through QPrinter, on small documents.
#include "platform/print/Document.h"
#include "platform/print/Export.h"
#include "platform/print/Render.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace print;

namespace {

// Text a user typed, with what markup would otherwise take for its own.
const QString kTricky = QStringLiteral("<b>Smith & {Sons}</b> \\par 5% \u2021 caf\u00E9");

// Two pages: a centred bold title, a table with a shaded heading, a
// right-aligned paragraph, a page break and a second table.
void ComposeSample(Document& doc)
{
    // Set before StartDoc and still expected as the title of the parsed HTML, so StartDoc must not
    // clear it. The & and < > make the HTML writer escape the title as well as the body.
    doc.SetTitle(QStringLiteral("Sample & <Report>"));
    doc.StartDoc();
    doc.SetAlign(Align::Center);
    doc.SetFontBold(true);
    doc.Paragraph(QStringLiteral("TRIAL BALANCE"));
    doc.SetFontBold(false);
    doc.SetAlign(Align::Left);
    doc.StartTable();
    // The result of ParseTableFormat is dereferenced unchecked, so the format has to be valid. The
    // widths are what the RTF cell edges are computed from. "Plain | name" holds the character
    // that separates columns in the format, which must stay plain text in a cell.
    doc.AddTable(*ParseTableFormat(u"<1in|<~1.9375in|>.8125in"), {"Acct Number", "Account Name", "Amount"},
                 {{"A-1", kTricky, "1,234.50"}, {"A-2", "Plain | name", "6.00"}}, QColor(224, 224, 224));
    doc.SetRowBold(0, true);
    doc.EndTable();
    doc.SetAlign(Align::Right);
    doc.Paragraph(QStringLiteral("Total 1,240.50"));
    doc.SetAlign(Align::Left);
    doc.NewPage();
    doc.Paragraph(QStringLiteral("Second page"));
    // An empty heading list gives a table of data rows only, here a single row. This table is
    // added without StartTable and EndTable around it.
    doc.AddTable(*ParseTableFormat(u"<2in|>1in"), {}, {{"Late fee", "12.00"}});
    // With an export target set, this is where the file gets written. The result is dropped, so a
    // test that needs it calls EndDoc again or reads the file.
    doc.EndDoc();
}

// Returns the first of the two names found on the PATH, or an empty string when neither is there,
// which the caller takes as the sign to skip.
QString SofficePath()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

} // namespace

TEST(ExportRtf, CarriesTablesBoldAlignmentPagesAndEscapedText)
{
    Document doc;
    ComposeSample(doc);
    ASSERT_EQ(doc.PageCount(), 2);
    const QByteArray rtf = RtfText(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // Braces balance once the escaped ones are left out.
    int depth = 0;
    // A backslash takes the next character with it, so \{ and \} don't count, and in \\{ the
    // second backslash can't hide a real brace. In a control word such as \b only a letter is
    // skipped, which changes nothing.
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // Checked at each step because a stray closing brace can be evened out later: "}{" ends at
        // depth 0 but is not a valid group.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_TRUE(rtf.contains("\\qc"));
    EXPECT_TRUE(rtf.contains("\\qr"));
    EXPECT_TRUE(rtf.contains("\\b TRIAL BALANCE"));
    EXPECT_TRUE(rtf.contains("\\trhdr"));
    // \cellx gives the right edge of a cell in twips, 1440 to the inch, measured from the row's
    // start and not from the previous cell. The second column is 1.9375 * 1440 = 2790 wide, so its
    // edge adds the first column's 1440.
    EXPECT_TRUE(rtf.contains("\\cellx1440"));
    EXPECT_TRUE(rtf.contains("\\cellx4230")); // 1440 + 2790
    EXPECT_TRUE(rtf.contains("\\page"));
    EXPECT_TRUE(rtf.contains("\\red224\\green224\\blue224"));
    EXPECT_TRUE(rtf.contains("<b>Smith & \\{Sons\\}</b> \\\\par 5% \\u8225? caf\\u233?"));
    // Three rows in the first table, heading included, and one in the second. A \trowd is not
    // counted, since its backslash is followed by t.
    EXPECT_EQ(rtf.count("\\row"), 4);
}

TEST(ExportRtf, ARealReaderGetsTheText)
{
    const QString soffice = SofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF was not checked by a real reader";
    Document doc;
    ComposeSample(doc);
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath(QStringLiteral("sample.rtf"));
    {
        // The inner scope closes the file, which flushes it to disk before the other process opens
        // it.
        QFile f(rtfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(WriteRtf(doc, f));
    }
    QProcess p;
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from an office already open, which could otherwise take over the job. UTF-8 output is needed
    // for the non-ASCII characters in kTricky.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                      QStringLiteral("--outdir"), dir.path(), rtfPath});
    // The limit is two minutes, in milliseconds. The exit code is not looked at: a failed
    // conversion shows up below as a missing sample.txt, reported with what soffice wrote to
    // stderr.
    ASSERT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
    QFile txt(dir.filePath(QStringLiteral("sample.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(txt.readAll());
    for (const QString& want : {QStringLiteral("TRIAL BALANCE"), QStringLiteral("Acct Number"), kTricky,
                                QStringLiteral("Plain | name"), QStringLiteral("1,234.50"),
                                QStringLiteral("Total 1,240.50"), QStringLiteral("Second page"),
                                QStringLiteral("Late fee")}) {
        // Only the presence of each text is checked, because how tables and pages are laid out in
        // plain text is up to the reader.
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n--- got:\n" << text.toStdString();
    }
}

TEST(ExportHtml, ParsesBackWithTablesBoldAlignmentAndTheTextAsWritten)
{
    Document doc;
    ComposeSample(doc);
    const QByteArray html = HtmlText(doc);
    EXPECT_FALSE(html.contains("<b>Smith")); // escaped, not markup
    EXPECT_TRUE(html.contains("page-break-after"));

    QTextDocument parsed;
    // Qt's own HTML parser undoes the escaping, so the checks below compare with the text as typed
    // and not with entities.
    parsed.setHtml(QString::fromUtf8(html));
    EXPECT_EQ(parsed.metaInformation(QTextDocument::DocumentTitle), "Sample & <Report>");
    const QString plain = parsed.toPlainText();
    EXPECT_TRUE(plain.contains(kTricky)) << plain.toStdString();
    EXPECT_TRUE(plain.contains("Plain | name"));

    QList<QTextTable*> tables;
    // Only direct children of the root frame are looked at. A QTextTable is a kind of QTextFrame,
    // and the cast gives null for the other frames.
    for (QTextFrame* f : parsed.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            tables.append(t);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0]->rows(), 3);
    EXPECT_EQ(tables[0]->columns(), 3);
    EXPECT_EQ(tables[0]->format().headerRowCount(), 1);
    // Row 0 is the heading, so (1, 1) is the account name of the first data row. Comparing the
    // whole first block also catches text that was split into several paragraphs.
    EXPECT_EQ(tables[0]->cellAt(1, 1).firstCursorPosition().block().text(), kTricky);
    EXPECT_EQ(tables[0]->cellAt(0, 0).format().background().color(), QColor(224, 224, 224));
    EXPECT_EQ(tables[1]->rows(), 1);

    // The title paragraph: centred and bold; the total: right-aligned.
    bool sawTitle = false, sawTotal = false;
    // The format checks run only when a paragraph's text matches exactly, so the two flags are
    // needed: without them a missing paragraph would pass unnoticed.
    for (QTextBlock b = parsed.begin(); b.isValid(); b = b.next()) {
        if (b.text() == "TRIAL BALANCE") {
            sawTitle = true;
            EXPECT_TRUE(b.blockFormat().alignment() & Qt::AlignHCenter);
            EXPECT_EQ(b.begin().fragment().charFormat().fontWeight(), QFont::Bold);
        }
        if (b.text() == "Total 1,240.50") {
            sawTotal = true;
            EXPECT_TRUE(b.blockFormat().alignment() & Qt::AlignRight);
        }
    }
    EXPECT_TRUE(sawTitle);
    EXPECT_TRUE(sawTotal);
}

TEST(ExportFiles, EndDocWritesTheExportFileAndReportsAFailure)
{
    QTemporaryDir dir;
    Document doc;
    // The target has to be set before ComposeSample, whose EndDoc does the writing.
    doc.SetExport(dir.filePath(QStringLiteral("out.html")), Document::ExportFormat::Html);
    ComposeSample(doc);
    QFile f(dir.filePath(QStringLiteral("out.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), HtmlText(doc));

    // The same document is started again with a new target. The folder does not exist and the
    // export is expected to fail, not to create it.
    doc.SetExport(dir.filePath(QStringLiteral("no/such/folder/out.rtf")), Document::ExportFormat::Rtf);
    doc.StartDoc();
    doc.Paragraph(QStringLiteral("x"));
    EXPECT_FALSE(doc.EndDoc());
    EXPECT_EQ(doc.Error(), deExportFailed);
}

// An export goes only to a regular file or a new one. A device node (a copy
// of the "full" device, made as root only), a pipe and a folder are refused
// with a message, and so is a link, whatever it leads to (a regular file of
// someone else's among them), naming where it leads: each is left as it was.
TEST(Export, IsWrittenOnlyToARegularFile)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    // Opening a pipe for writing blocks until someone reads from it, so the export has to look at
    // the kind of file before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    // mknod fails without the needed privilege. The flag then turns off the checks that involve
    // "full", and the rest of the test still runs.
    const bool device = ::mknod(QFile::encodeName(at("full")).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    QFile old(at("report.rtf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();
    // Each link points to a full path, which is why the expected messages name the target in full.
    // "nothing" is never created, so to-nothing.rtf is a dangling link.
    for (const char* to : {"full", "pipe", "folder", "nothing"})
        QFile::link(at(to), at((QByteArray("to-") + to + ".rtf").constData()));
    QFile::link(at("report.rtf"), at("to-report.rtf"));
    struct Refused
    {
        const char* name;
        QString why;
    };
    const auto kind = [&](const char* name, const char* what) {
        return QString("%1 is %2, not a regular file; nothing was written to it.").arg(at(name), what);
    };
    const auto link = [&](const char* name, const char* to) {
        return QString("%1 is a link to %2, not a regular file; nothing was written to it or through it.")
            .arg(at(name), at(to));
    };
    for (const Refused& r : {Refused{"to-full.rtf", link("to-full.rtf", "full")}, Refused{"full", kind("full", "a device")},
                             Refused{"to-pipe.rtf", link("to-pipe.rtf", "pipe")}, Refused{"pipe", kind("pipe", "a pipe")},
                             Refused{"to-folder.rtf", link("to-folder.rtf", "folder")},
                             Refused{"folder", kind("folder", "a folder")},
                             Refused{"to-nothing.rtf", link("to-nothing.rtf", "nothing")},
                             Refused{"to-report.rtf", link("to-report.rtf", "report.rtf")}}) {
        // Matches both "full" and "to-full.rtf". Without the node the first would be a new file,
        // which may be written.
        if (!device && QByteArray(r.name).contains("full"))
            continue; // a device node is made by root only
        SCOPED_TRACE(r.name);
        // A fresh document for each case, so an error left by the previous one can't make this one
        // pass.
        Document doc;
        doc.SetExport(at(r.name), Document::ExportFormat::Rtf);
        ComposeSample(doc);
        // ComposeSample has already ended the document once. A repeated EndDoc has to report the
        // failure too.
        EXPECT_FALSE(doc.EndDoc());
        EXPECT_EQ(doc.Error(), deExportFailed);
        EXPECT_EQ(doc.ExportProblem(), r.why);
    }
    if (device) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(at("full")).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device node stays a device node";
    }
    EXPECT_TRUE(QFileInfo(at("to-full.rtf")).isSymLink() || !device);
    EXPECT_TRUE(QFileInfo(at("pipe")).exists() && !QFileInfo(at("pipe")).isFile());
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(at("nothing")));
    EXPECT_TRUE(QFileInfo(at("to-report.rtf")).isSymLink());
    QFile kept(at("report.rtf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old report");

    // A regular file: the export takes its place.
    Document doc;
    doc.SetExport(at("report.rtf"), Document::ExportFormat::Rtf);
    ComposeSample(doc);
    EXPECT_TRUE(doc.EndDoc());
    EXPECT_TRUE(doc.ExportProblem().isEmpty());
    QFile written(at("report.rtf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("{\\rtf1"));
}

TEST(Printing, APdfOfAThreePageDocumentHasThreePages)
{
    Document doc;
    doc.StartDoc();
    doc.StartTable();
    QList<QStringList> rows;
    // The row count is tied to the layout: 130 rows make three pages only while a page holds about
    // 44 to 64 of them, so a change of font or margins can break the count below.
    for (int i = 0; i < 130; ++i)
        rows.append({QString::number(i), QStringLiteral("Account %1").arg(i)});
    doc.AddTable(*ParseTableFormat(u"<1in|<3in"), {"No", "Name"}, rows, QColor(224, 224, 224));
    doc.EndTable();
    doc.SetTitle(QStringLiteral("Loan Trial Balance"));
    doc.EndDoc();
    ASSERT_EQ(doc.PageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(PrintDocument(doc, printer));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The lookahead leaves out /Type /Pages, the node of the page tree, which would add to the
    // count. Reading the bytes as Latin-1 keeps one character per byte, so binary streams do no
    // harm.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    EXPECT_EQ(QString::fromLatin1(bytes).count(page), 3);
    // The job carries the report's title (the PDF keeps it as UTF-16).
    QByteArray title("\xfe\xff");
    // Big-endian after the FE FF mark: "L" becomes 00 4C. The title has no parentheses or
    // backslash, which a PDF string would escape, so a plain byte search finds it.
    for (const QChar c : QStringLiteral("Loan Trial Balance"))
        title += char(c.unicode() >> 8), title += char(c.unicode() & 0xff);
    EXPECT_TRUE(bytes.contains(title));

    // A range prints just those pages; one outside the document prints nothing.
    printer.setOutputFileName(dir.filePath(QStringLiteral("two.pdf")));
    // Pages count from 1 and both ends are included, so {2, 3} gives two pages. {2, 4} is refused
    // as a whole, not cut down to the pages that exist.
    ASSERT_TRUE(PrintDocument(doc, printer, {2, 3}));
    QFile two(dir.filePath(QStringLiteral("two.pdf")));
    ASSERT_TRUE(two.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(two.readAll()).count(page), 2);
    EXPECT_FALSE(PrintDocument(doc, printer, {2, 4}));
}
