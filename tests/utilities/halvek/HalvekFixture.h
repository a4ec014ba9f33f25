#pragma once
// Data files, a program folder and another process for Halvek's tests.

#include "support/TempDir.h"

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace halvek_test {

// A data file of `rows` rows in table T over many pages, written out (no log).
void MakeBook(const QString& path, int rows);
// Deletes the rows of T with N >= `from`.
void DeleteFrom(const QString& path, int from);
// The rows of T, as their numbers in order.
QList<int> Rows(const QString& path);
// Overwrites one page in the middle of the file.
void DamagePage(const QString& path);
QByteArray Bytes(const QString& path);
// The names in `folder`, sorted.
QStringList Names(const QString& folder);

// Another process holding a data file open (`db`, path) or Halvek's instance
// lock (`instance`) until this object goes.
class Holder
{
public:
    explicit Holder(const QStringList& args);
    ~Holder();
    bool Ready() const { return ready_; }

private:
    QProcess process_;
    bool ready_ = false;
};

class HalvekTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString Book(const QString& name = QStringLiteral("book.mdb")) const { return data_.file(name); }

    testing_support::TempDir data_; // the data folder
    testing_support::TempDir app_;  // the program folder
    testing_support::TempDir user_; // the user's runtime folder (instance locks)
};

} // namespace halvek_test
