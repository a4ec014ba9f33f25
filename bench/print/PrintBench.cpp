// Composing and painting a 1,000-page table report with the document engine,
// beside bare QPainter drawing the same cells at fixed places.
#include "platform/print/Document.h"
#include "platform/print/Metrics.h"
#include "platform/print/Render.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace print;

namespace {

// Six columns, 7 inches in all; kHeader and each row from Rows must also have six entries, because
// the bare drawing loops index the parsed columns by cell position.
const char* kFormat = "<2.5in|^1in|^.5in|^.5in|>1.125in|<1.375in";

// Row numbers start at 1: row 6 gives "Account holder 6", "A100006", "N" (divisible by 3), "N"
// (even), "7407.00" and the fixed last cell.
QList<QStringList> Rows(int n)
{
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("Account holder %1").arg(i), QStringLiteral("A%1").arg(100000 + i),
                     i % 3 ? QStringLiteral("Y") : QStringLiteral("N"), i % 2 ? QStringLiteral("Y") : QStringLiteral("N"),
                     QString::number(i * 1234.5, 'f', 2), QStringLiteral("Main / JD")});
    return rows;
}

const QStringList kHeader = {"Account Name", "Acct Number", "Bill?", "Sec?", "Current Balance", "Branch / Officer"};

void Compose(Document& doc, const QList<QStringList>& rows)
{
    doc.StartDoc();
    doc.SetFont({QStringLiteral("Arial"), 10, false, false});
    doc.StartTable();
    doc.AddTable(*ParseTableFormat(QString::fromLatin1(kFormat)), kHeader, rows, QColor(224, 224, 224));
    doc.SetRowBold(0, true);
    doc.EndTable();
    doc.EndDoc();
}

// Body rows that fill one page, so that the report has exactly 1,000 pages.
int RowsPerPage()
{
    // Counted once by composing 200 rows and looking at page 1 alone. Only the first column's text
    // starts with the prefix set in Rows, so each row counts once and the heading not at all;
    // changing that prefix in one place would break the count. A page holding more than 200 rows
    // would be counted as 200.
    static const int n = [] {
        Document doc;
        Compose(doc, Rows(200));
        int rows = 0;
        for (const DrawItem& item : doc.PageAt(1).items)
            rows += item.kind == DrawItem::Text && item.text.startsWith(QStringLiteral("Account holder ")) ? 1 : 0;
        return rows;
    }();
    return n;
}

const QList<QStringList>& ReportRows()
{
    // Built on first use and then shared; the benchmarks fetch it before their loops, so making
    // the strings is not timed.
    static const QList<QStringList> rows = Rows(RowsPerPage() * 1000);
    return rows;
}

QImage& Sheet()
{
    static QImage img(816, 1056, QImage::Format_RGB32); // a letter page at 96 dpi
    return img;
}

void BM_Compose1000Pages(benchmark::State& state)
{
    const QList<QStringList>& rows = ReportRows();
    int pages = 0;
    for (auto _ : state) {
        Document doc;
        Compose(doc, rows);
        pages = doc.PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Compose1000Pages)->Unit(benchmark::kMillisecond);

void BM_ComposeAndPaint1000Pages(benchmark::State& state)
{
    const QList<QStringList>& rows = ReportRows();
    QImage& img = Sheet();
    for (auto _ : state) {
        Document doc;
        Compose(doc, rows);
        // Every page is painted over the same image. The painter lives for one iteration, since an
        // image takes only one active painter at a time.
        QPainter p(&img);
        for (int i = 1; i <= doc.PageCount(); ++i)
            RenderPage(doc.PageAt(i), p, QRectF(0, 0, img.width(), img.height()));
    }
}
BENCHMARK(BM_ComposeAndPaint1000Pages)->Unit(benchmark::kMillisecond);

// The same cells, shade and heading drawn with QPainter at places worked out
// once: no wrapping, no measuring, no page objects.
void BM_BareQPainter1000Pages(benchmark::State& state)
{
    const QList<QStringList>& rows = ReportRows();
    const int perPage = RowsPerPage();
    QImage& img = Sheet();
    // The layout unit is 1/1440 inch: 816 / 12240 is 1/15 pixel a unit, so the 1440 start of x and
    // y lands 96 pixels, one inch, in.
    const double scale = img.width() / 12240.0;
    const TableFormat format = *ParseTableFormat(QString::fromLatin1(kFormat));
    const FontSpec body{QStringLiteral("Arial"), 10, false, false};
    const FontSpec bold{QStringLiteral("Arial"), 10, true, false};
    const double lh = Metrics::Of(body).lineSpacing() + 40;
    for (auto _ : state) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont bodyFont = Metrics::QtFont(body, img.logicalDpiY());
        const QFont boldFont = Metrics::QtFont(bold, img.logicalDpiY());
        for (int page = 0; page < 1000; ++page) {
            // Without the reset the scale would compound, making the second page 1/225. The white
            // fill is in pixels, so it has to come before the scale.
            p.resetTransform();
            p.fillRect(img.rect(), Qt::white);
            p.scale(scale, scale);
            double y = 1440;
            p.fillRect(QRectF(1440, y, format.Width(), lh), QColor(224, 224, 224));
            p.setFont(boldFont);
            double x = 1440;
            for (int c = 0; c < kHeader.size(); ++c) {
                // The point given to drawText is the text's baseline, hence the 180 added below
                // the 20 of top padding.
                p.drawText(QPointF(x + 60, y + 20 + 180), kHeader[c]);
                x += format.columns[c].width;
            }
            y += lh;
            p.setFont(bodyFont);
            // Page 0 takes rows 0 to perPage - 1, and page 999 ends exactly at the last of the
            // perPage * 1000 rows.
            for (int r = page * perPage; r < (page + 1) * perPage; ++r) {
                x = 1440;
                for (int c = 0; c < rows[r].size(); ++c) {
                    p.drawText(QPointF(x + 60, y + 20 + 180), rows[r][c]);
                    x += format.columns[c].width;
                }
                y += lh;
            }
        }
    }
}
BENCHMARK(BM_BareQPainter1000Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is built, which reads it to pick the platform;
    // offscreen needs no display. The application must outlive the benchmarks, as their fonts
    // depend on it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
