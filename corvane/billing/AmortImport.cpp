/*
 * Parses an amortization file into checked values for the billing wizard. The bytes are decoded to
 * text, and a reader with a single forward position hands out the items in the order of a rule
 * table, which says whether each is a field or a whole line and what type it must have. The raw
 * items are kept by number, and a second pass converts and range-checks the ones the wizard needs.
 * The result holds a file only when both passes succeed; otherwise it holds an error text or the
 * old-version mark. A separate function turns a frequency code and first payment date into a
 * schedule.
 */
#include "corvane/billing/AmortImport.h"

#include "platform/runtime/Runtime.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace billing {

namespace {

// Longer items are not part of any sound file.
constexpr int kMaxItem = 255;
// Amounts beyond this do not fit the wizard's 15-character amount fields.
constexpr double kMaxAmount = 999999999999.99;

// Reads the file's items in order: a field ends at a comma or at the end of
// its line (a quoted field may hold commas), a line item is the rest of the
// current line.
class ItemReader
{
public:
    explicit ItemReader(const QString& text) : text_(text) {}

    // Gives the next field, or nothing once the text is used up. An empty field is still a value:
    // in "a,,b" the second call returns an empty string. A line end is not skipped as a blank, so
    // an empty line counts as one empty field.
    std::optional<QString> Field()
    {
        SkipBlanks();
        if (AtEnd())
            return std::nullopt;
        QString value;
        if (text_[pos_] == u'"') {
            const qsizetype close = text_.indexOf(u'"', pos_ + 1);
            // Without a closing quote the field takes all the remaining text, line ends included,
            // and the reader is then at its end.
            const qsizetype end = close < 0 ? text_.size() : close;
            value = text_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = close < 0 ? text_.size() : close + 1;
            // Whatever follows the closing quote up to the delimiter is dropped.
            while (!AtEnd() && text_[pos_] != u',' && text_[pos_] != u'\n')
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (!AtEnd() && text_[pos_] != u',' && text_[pos_] != u'\n')
                ++pos_;
            // Only unquoted fields are trimmed; blanks inside quotes are kept.
            value = text_.mid(start, pos_ - start).trimmed();
        }
        // Stepping over the delimiter puts the next read at the following item. After a line's
        // last field, a Line call therefore starts on the next line, while after a comma it
        // returns the rest of the same line.
        if (!AtEnd())
            ++pos_; // the comma or the line end
        return value;
    }

    // Returns the text up to the line end untrimmed, so callers trim where blanks matter. An empty
    // line gives an empty string, not nothing.
    std::optional<QString> Line()
    {
        if (AtEnd())
            return std::nullopt;
        qsizetype end = text_.indexOf(u'\n', pos_);
        if (end < 0)
            end = text_.size();
        QString value = text_.mid(pos_, end - pos_);
        pos_ = end < text_.size() ? end + 1 : end;
        return value;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    void SkipBlanks()
    {
        while (!AtEnd() && (text_[pos_] == u' ' || text_[pos_] == u'\t'))
            ++pos_;
    }
    QString text_;
    qsizetype pos_ = 0;
};

enum class Kind { Field, Line };
enum class Type { Number, Int16, Text };

// One run of consecutive items, first to last inclusive, that are read alike; `what` names them in
// error messages.
struct ItemRule
{
    int first;
    int last;
    Kind kind;
    Type type;
    const char* what;
};

// The items in file order, with what each is read as.
constexpr ItemRule kItems[] = {
    {1, 1, Kind::Field, Type::Number, "the file version"},
    {2, 5, Kind::Line, Type::Text, "a heading line"},
    {6, 6, Kind::Field, Type::Int16, "the payment frequency"},
    {7, 7, Kind::Field, Type::Int16, "a schedule setting"},
    {8, 8, Kind::Line, Type::Text, "the first payment date"},
    {9, 9, Kind::Line, Type::Text, "the periodic payment"},
    {10, 11, Kind::Field, Type::Int16, "a schedule setting"},
    {12, 13, Kind::Line, Type::Text, "a schedule line"},
    {14, 14, Kind::Field, Type::Int16, "a schedule setting"},
    {15, 16, Kind::Field, Type::Int16, "a schedule setting"},
    {17, 18, Kind::Field, Type::Text, "a schedule setting"},
    {19, 19, Kind::Field, Type::Int16, "a schedule setting"},
    {20, 22, Kind::Field, Type::Text, "an escrow payment"},
    {23, 23, Kind::Field, Type::Int16, "a schedule setting"},
    {24, 30, Kind::Field, Type::Text, "a schedule setting"},
    {31, 31, Kind::Line, Type::Text, "a schedule line"},
    {32, 40, Kind::Field, Type::Text, "a mailing line"},
    {41, 41, Kind::Field, Type::Int16, "the late-fee option"},
    {42, 44, Kind::Field, Type::Text, "a closing setting"},
};
// Items up to this number must be present and of their type. Later ones may be missing, and their
// type is not enforced while reading.
constexpr int kRequiredItems = 14;

// Accepts whole numbers from -32768 to 32767, with blanks around them. Empty text, "2.5" and
// "40000" all give nothing.
std::optional<int> Int16Of(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return v;
}

// An amount item: empty reads as 0; anything else must be a number that fits.
std::optional<double> AmountOf(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const auto v = rt::ParseCurrency(text.trimmed());
    // The finite test comes before the limit because a NaN compares false with everything and
    // would pass the limit check.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > kMaxAmount)
        return std::nullopt;
    return rt::RoundCents(*v);
}

QString ItemName(int item, const char* what)
{
    return u"Item "_s + QString::number(item) + u" ("_s + QString::fromUtf8(what) + u")"_s;
}

} // namespace

AmortRead ReadAmortFile(const QByteArray& bytes)
{
    AmortRead r;
    // Checked before decoding, so an oversized file costs no parsing. Exactly 262144 bytes still
    // passes.
    if (bytes.size() > kMaxAmortFileBytes) {
        r.error = u"The file is larger than 256 KB; an amortization file is only a few kilobytes."_s;
        return r;
    }
    QString text = rt::DecodeLegacyText(bytes);
    // With carriage returns gone, a line feed is the only line end the reader has to know, and
    // line items do not end in a stray character.
    text.remove(u'\r');
    ItemReader reader(text);
    // Indexed by item number, 1 to 44; element 0 is unused.
    std::array<QString, 45> items;
    for (const ItemRule& rule : kItems) {
        for (int item = rule.first; item <= rule.last; ++item) {
            const std::optional<QString> value = rule.kind == Kind::Field ? reader.Field() : reader.Line();
            if (!value) {
                if (item <= kRequiredItems) {
                    r.error = ItemName(item, rule.what) + u" is missing: the file ends too early."_s;
                    return r;
                }
                continue; // later items the file does not hold stay empty
            }
            if (value->size() > kMaxItem) {
                r.error = ItemName(item, rule.what) + u" is longer than "_s + QString::number(kMaxItem) +
                          u" characters."_s;
                return r;
            }
            // The value is only tested here and stored as text; the needed items are converted
            // after the loop. Text items always pass.
            const bool typed = rule.type == Type::Int16 ? Int16Of(*value).has_value()
                               : rule.type == Type::Number ? rt::ParseNumber(value->trimmed()).has_value()
                                                           : true;
            if (!typed && item <= kRequiredItems) {
                r.error = ItemName(item, rule.what) + u" should be a "_s +
                          (rule.type == Type::Int16 ? u"whole number"_s : u"number"_s) + u" but reads \""_s +
                          *value + u"\"."_s;
                return r;
            }
            items[item] = *value;
            // The version decides at once, before any later item can raise an error: "5.1" returns
            // with the old-version mark, no file and no error text, while "6" reads on.
            if (item == 1 && rt::ParseNumber(value->trimmed()).value_or(0) < 6) {
                r.oldVersion = true;
                return r;
            }
        }
    }

    AmortFile f;
    f.version = rt::ParseNumber(items[1].trimmed()).value_or(0);
    // Item 6 is required and passed the Int16 test in the loop, so the optional holds a value
    // here.
    f.freqCode = *Int16Of(items[6]);
    if (f.freqCode < 0 || f.freqCode > 9) {
        r.error = ItemName(6, "the payment frequency") + u" holds the unknown code "_s + QString::number(f.freqCode) +
                  u"."_s;
        return r;
    }
    f.firstPayment = items[8].trimmed();
    const auto payment = AmountOf(items[9]);
    if (!payment) {
        r.error = ItemName(9, "the periodic payment") + u" is not an amount: \""_s + items[9].trimmed() + u"\"."_s;
        return r;
    }
    f.payment = *payment;
    for (int i = 0; i < 3; ++i) {
        // Escrow items lie beyond the required ones, so a file that ends early leaves them empty
        // and they read as 0.
        const auto amount = AmountOf(items[20 + i]);
        if (!amount) {
            r.error = ItemName(20 + i, "an escrow payment") + u" is not an amount: \""_s + items[20 + i].trimmed() +
                      u"\"."_s;
            return r;
        }
        f.escrow[i] = *amount;
    }
    for (int i = 0; i < 4; ++i) {
        f.mailing[i] = items[37 + i].trimmed();
        if (f.mailing[i].size() > kMaxMailingLine) {
            r.error = ItemName(37 + i, "a mailing line") + u" is longer than "_s + QString::number(kMaxMailingLine) +
                      u" characters."_s;
            return r;
        }
    }
    // An absent or blank option keeps the default 0; only text that is there has to be valid.
    if (!items[41].trimmed().isEmpty()) {
        const auto option = Int16Of(items[41]);
        if (!option || *option < 0 || *option > 2) {
            r.error = ItemName(41, "the late-fee option") + u" should be 0, 1 or 2 but reads \""_s +
                      items[41].trimmed() + u"\"."_s;
            return r;
        }
        f.lateFeeOption = *option;
    }
    // The file is set only here, so every earlier return leaves it empty and no half-filled values
    // reach the caller.
    r.file = f;
    return r;
}

// Codes 0 and 2 to 4 take the due day from the first payment's day of the month, and codes 1 and 9
// from its weekday. Codes 5 to 8 share frequency index 5 and differ only in a fixed due code. For
// a first payment on the 15th, code 2 gives {2, 15} while code 6 gives {5, 5} whatever the date.
std::optional<AmortSchedule> ScheduleOf(int freqCode, const QDate& firstPayment)
{
    // An invalid date falls back on day 1 and weekday 2, so a known code still gives a schedule.
    const int dayOfMonth = firstPayment.isValid() ? firstPayment.day() : 1;
    const int weekday = firstPayment.isValid() ? rt::Weekday(firstPayment) : 2;
    switch (freqCode) {
    case 0:
        return AmortSchedule{0, dayOfMonth};
    case 1:
        return AmortSchedule{1, weekday};
    case 2:
        return AmortSchedule{2, dayOfMonth};
    case 3:
        return AmortSchedule{3, dayOfMonth};
    case 4:
        return AmortSchedule{4, dayOfMonth};
    case 5:
        return AmortSchedule{5, 1};
    case 6:
        return AmortSchedule{5, 5};
    case 7:
        return AmortSchedule{5, 10};
    case 8:
        return AmortSchedule{5, 15};
    case 9:
        return AmortSchedule{6, weekday};
    default:
        return std::nullopt;
    }
}

} // namespace billing
