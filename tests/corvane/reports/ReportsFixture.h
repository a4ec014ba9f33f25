#pragma once
// A small data file made from the template in a data folder of its own,
// the producers' working files read back, and a layout composed from them
// into a document whose tables the tests read.

#include "corvane/app/AppState.h"
#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/AccountReports.h"
#include "corvane/reports/ReportComposers.h"
#include "corvane/reports/ReportLayouts.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/Database.h"
#include "platform/print/Document.h"
#include "platform/print/Render.h"
#include "platform/runtime/Runtime.h"
#include "support/PrintQString.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace reports_test {

// The mark before an inactive account's name in the listings.
inline const QString I = QString::fromUtf8("\u2021 ");

using testing_support::TempDir;

class ReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CrvnBas::App = CrvnBas::AppState{};
        CrvnBas::App.DataDir = data_.path();
        CrvnBas::Prefs = CrvnBas::Preferences{};
        path_ = data_.file("Book.mdb");
        ASSERT_TRUE(testing_support::CopyTemplateBook(path_));
        db_ = dao::Database::Open(path_);
        CrvnBas::Book().DataFileName = path_;
        // The preview composes the reports with their layouts.
        reports::InstallComposers();
    }
    void TearDown() override
    {
        db_.Close();
        CrvnBas::Book() = CrvnBas::OpenBook{};
    }

    void Sql(const QString& sql, const QVariantList& values = {}) { db_.Execute(sql, values); }

    QString Work(const char* name) const { return reports::WorkFilePath(QString::fromLatin1(name)); }
    QList<QStringList> Lines(const char* name, int fields) const
    {
        const auto lines = reports::ReadWorkFile(Work(name), fields);
        EXPECT_TRUE(lines) << name;
        return lines.value_or(QList<QStringList>{});
    }

    // Composes `data`'s report with `composer` as the preview does.
    void Compose(void (*composer)(preview::ReportFrame&), const reports::ReportData& data,
                 const QString& variant = QString(), bool hideEscro = false)
    {
        frame_ = std::make_unique<preview::ReportFrame>(doc_);
        frame_->InstallEvents();
        frame_->request = reports::ReportRun::Request(data, variant.isEmpty() ? data.code : variant);
        frame_->code = data.code;
        frame_->hideEscro = hideEscro;
        frame_->account = account_;
        frame_->printedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
        doc_.StartDoc();
        composer(*frame_);
        doc_.EndDoc();
        // Page 1 as a picture, for a look.
        if (const QByteArray dir = qgetenv("CORVANE_PAGE_DIR"); !dir.isEmpty() && doc_.ExportFileName().isEmpty()) {
            const print::Page& page = doc_.PageAt(1);
            QImage image(int(page.width / 12), int(page.height / 12), QImage::Format_RGB32);
            QPainter painter(&image);
            print::RenderPage(page, painter, QRectF(0, 0, image.width(), image.height()));
            image.save(QString::fromLocal8Bit(dir) + u'/' + data.code + (hideEscro ? "-hidden" : "") + ".png");
        }
    }

    // The tables of the composed document, each a list of rows of cell texts.
    QList<QList<QStringList>> Tables() const
    {
        QList<QList<QStringList>> tables;
        for (const print::FlowBlock& b : doc_.Flow()) {
            if (b.kind != print::FlowBlock::Table)
                continue;
            QList<QStringList> rows;
            for (const auto& row : b.rows) {
                QStringList cells;
                for (const print::FlowCell& c : row)
                    cells << c.text;
                rows << cells;
            }
            tables << rows;
        }
        return tables;
    }
    // The paragraphs' texts in order.
    QStringList Paragraphs() const
    {
        QStringList out;
        for (const print::FlowBlock& b : doc_.Flow()) {
            if (b.kind != print::FlowBlock::Paragraph)
                continue;
            QString text;
            for (const print::FlowRun& r : b.runs)
                text += r.text;
            out << text;
        }
        return out;
    }

    TempDir data_;
    QString path_;
    dao::Database db_;
    print::Document doc_;
    std::unique_ptr<preview::ReportFrame> frame_;
    preview::AccountBoxValues account_; // the selected account the composers print
};

} // namespace reports_test
