#pragma once
// What an entry read before the user changed it, as a required part of the
// request that writes it. A write made from rows read earlier is worked out
// again against the file as it stands, and it can do that only when it knows
// what the entry started from; so a request holds an `AsRead<Row>` member
// that has no default: a request cannot be built without saying either what
// its entry read (`AsRead<Row>::Of(row)`) or that the row is new
// (`AsRead<Row>::NewRow()`).

#include <optional>
#include <utility>

namespace CrvnBas {

template <class Row>
class AsRead
{
public:
    // The row as the entry read it.
    static AsRead Of(Row row) { return AsRead(std::optional<Row>(std::move(row))); }
    // A new row: the entry read nothing, the write adds.
    static AsRead NewRow() { return AsRead(std::optional<Row>()); }

    bool isNew() const { return !row_.has_value(); }
    // The row as read; only for a row that is not new.
    const Row& row() const { return *row_; }
    // The row as read, or nullptr for a new row.
    const Row* get() const { return row_ ? &*row_ : nullptr; }
    // For code that still speaks in optionals.
    const std::optional<Row>& optional() const { return row_; }

private:
    explicit AsRead(std::optional<Row> row) : row_(std::move(row)) {}
    std::optional<Row> row_;
};

} // namespace CrvnBas
