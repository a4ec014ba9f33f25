#pragma once
// The reader of an amortization file (extension FWD) from the separate
// amortization program: a sequence of comma-separated fields and whole lines
// whose first field is the file's version. The reader only parses and checks;
// the billing wizard takes the values over (WizBillImport.cpp).
//
// A file is taken whole or not at all: a version below 6, a file that ends
// before item 14, an item of the wrong type, a frequency code outside 0..9, a
// late-fee option outside 0..2, an amount that is not a number or a value too
// long for its field is refused with a description, so nothing is filled
// from a damaged file. Items after 14 that the file does not hold are empty.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace billing {

// Larger files are refused unread: a real one is a few kilobytes.
inline constexpr qsizetype kMaxAmortFileBytes = 256 * 1024;
// The longest mailing line the billing record holds.
inline constexpr int kMaxMailingLine = 30;

struct AmortFile
{
    double version = 0;
    int freqCode = 0;            // item 6
    QString firstPayment;        // item 8, as written
    double payment = 0;          // item 9
    std::array<double, 3> escrow{}; // items 20 to 22: insurance, tax, other
    std::array<QString, 4> mailing; // items 37 to 40: name, address 1 and 2, city line
    int lateFeeOption = 0;       // item 41: 0 unticked, 1 ticked, 2 greyed
};

struct AmortRead
{
    std::optional<AmortFile> file;
    bool oldVersion = false; // readable, but below version 6
    QString error;           // why the file was refused (empty when read or old)
};

AmortRead ReadAmortFile(const QByteArray& bytes);

// What a frequency code selects: the frequency list index and the due-day
// code (DueDate), which for some codes is the first payment's day or weekday.
struct AmortSchedule
{
    int freqIndex = 2;
    int dueCode = 1;
};
std::optional<AmortSchedule> ScheduleOf(int freqCode, const QDate& firstPayment);

} // namespace billing
