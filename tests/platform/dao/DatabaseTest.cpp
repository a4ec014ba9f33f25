#include "Fixture.h"

#include "platform/dao/Recordset.h"

using namespace dao;
using namespace dao_test;

TEST_F(DaoTest, OpensTableAndMovesThroughRows)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Fields(0).Value().toString(), "C300");
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("AcctNum").Value().toString(), "B200");
    rs.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
}
