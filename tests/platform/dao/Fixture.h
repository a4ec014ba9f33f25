#pragma once
// Small data files for the database layer's tests: the account and
// transaction tables in the declared types of the data files.

#include "platform/dao/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <functional>

namespace dao_test {

// The tables the tests use, in the data files' conventions.
extern const char* const kSchema;

class DaoTest : public ::testing::Test
{
protected:
    // The account numbers compare as the program configures them.
    DaoTest();
    ~DaoTest() override;
    // A new file with the schema and, when `withRows`, three accounts and
    // their transactions.
    dao::Database MakeFile(const QString& name = "book.mdb", bool withRows = true);
    QString Path(const QString& name = "book.mdb") const { return dir_.file(name); }

    testing_support::TempDir dir_;
};

// The engine number of the dao::Error `f` throws; 0 when it throws none.
long ErrorOf(const std::function<void()>& f);

// Every value of one column of a query, in order, as text.
QStringList Column(dao::Database db, const QString& source, const QString& field);

} // namespace dao_test
