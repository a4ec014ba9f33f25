#pragma once
// A conversion window over a program folder of its own (with the template),
// a fixed clock, and helpers that drive it as a user does.

#include "V4File.h"

#include "utilities/convert/Convert.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace convert_test {

using testing_support::Contains;
using testing_support::Exact;
using testing_support::ModalScript;

class ConvertFixture : public ::testing::Test
{
protected:
    // 3/14/2026 2:05:09 pm: the log's stamps and today's date in the new file.
    rt::ClockOverride clock{QDateTime(QDate(2026, 3, 14), QTime(14, 5, 9))};
    testing_support::TempDir dir;
    QString app;
    std::unique_ptr<convert::Convert> w;

    void SetUp() override
    {
        app = dir.file("app");
        QDir().mkpath(app);
        QDir().mkpath(dir.file("data"));
        ASSERT_TRUE(QFile::copy(testing_support::BuildAppDir() + "/Blank5.cvn", app + "/Blank5.cvn"));
        w = std::make_unique<convert::Convert>(app);
        w->show();
    }
    void TearDown() override { w.reset(); }

    QString Data(const QString& name) const { return dir.file("data/" + name); }

    // A version 4 file with one account of each kind of row.
    V4File SmallFile(const QString& name = "old.mdb") const
    {
        V4File f(Data(name));
        f.OneOfEachRow();
        return f;
    }

    // Types the two paths the way a user does, leaving each box with Tab.
    void Choose(const QString& oldPath, const QString& newPath)
    {
        testing_support::TypeInto(w->txtFilePath(0), oldPath);
        testing_support::TypeInto(w->txtFilePath(1), newPath);
        testing_support::Focus(w->chkCnvtMemo);
    }
    void Start() { testing_support::Click(w->cmdStart); }

    QStringList LogLines() const
    {
        QFile f(w->LogPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.endsWith("\r\n"));
        text.chop(2);
        return text.split("\r\n");
    }

    // The rows of a query on the new file, each as a list of typed values.
    static QList<QVariantList> Rows(const QString& file, const QString& sql)
    {
        dao::Database db = dao::Database::Open(file, {false, true});
        dao::Recordset rs = db.OpenRecordset(sql);
        QList<QVariantList> out;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Value(i);
            out << row;
        }
        return out;
    }

    // Files in the data folder (no temporary copy may stay behind).
    QStringList DataFiles() const
    {
        return QDir(dir.file("data")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

} // namespace convert_test
