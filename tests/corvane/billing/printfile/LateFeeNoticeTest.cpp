// The late-fee notice in the bills print file: the golden file of one fee
// printed with its duplicate, so the count line reads 0000000002.
#include "FileBytes.h"
#include "corvane/billing/LateFeeAssessment.h"

#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace billing;
using namespace Qt::StringLiterals;

namespace {

using printfile_test::Bytes;

// The notice of the worked example: a 06/01/2007 bill of 75.00 interest and
// 300.00 principal charged 18.75 on 06/11/2007, the account's balance
// 10,000.00, its billing row due 75.00 + 300.00 + 18.75 = 393.75.
TEST(LateFeeNotice, DuplicatedNoticeMatchesTheGoldenFile)
{
    testing_support::TempDir dir;
    const QString path = dir.file(kLateFeeFile);
    ChargedFee fee;
    fee.billing.acctNum = u"L1"_s;
    fee.billing.billName = u" Lane \"Pat\" Borrower "_s;
    fee.billing.addr1 = u"12 Oak Lane"_s;
    fee.billing.cityStZip = u"Springfield, IL 62702"_s;
    fee.billing.intDue = CrvnBas::Cents::Of(75);
    fee.billing.prinDue = CrvnBas::Cents::Of(300);
    fee.billing.ltFeeDue = CrvnBas::Cents::Of(18.75);
    fee.account.acctNum = u"L1"_s;
    fee.account.currBal = CrvnBas::Cents::Of(10000);
    fee.billDate = QDate(2007, 6, 1);
    fee.feeDate = QDate(2007, 6, 11);
    fee.fee = 18.75;
    const LateFeeNotice notice{{u"First Lender Bank"_s, u"100 Main Street"_s, u"Springfield, IL 62701"_s,
                                u"(555) 555-0100"_s},
                               QDate(2007, 6, 11),
                               true,
                               true,
                               fee};

    BillsPrintWriter w;
    ASSERT_TRUE(w.Create(path));
    WriteLateFeeNotice(w, notice);
    EXPECT_EQ(w.Slots(), 2);
    ASSERT_TRUE(w.Finish());

    EXPECT_EQ(Bytes(path), Bytes(QStringLiteral(GOLDEN_DIR "/ltfee.tmp")));
    EXPECT_TRUE(Bytes(path).startsWith("0000000002\r\n"));
    // The quote inside the name reads back as written, not as a marker.
    const auto read = ReadBillsPrintFile(path);
    ASSERT_TRUE(read);
    int boxes = 0;
    for (int i = 0; i + 1 < read->lines.size(); ++i)
        if (read->lines[i][0] == kAddressBox) {
            ++boxes;
            EXPECT_EQ(read->lines[i + 1][0], u"Lane \"Pat\" Borrower"_s);
        }
    EXPECT_EQ(boxes, 2);
}

} // namespace
