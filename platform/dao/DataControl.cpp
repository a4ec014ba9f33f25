/*
 * Keeps one recordset open over a database that the control either opens from a path or shares
 * with its caller, and turns what happens to it into Qt signals. Setting a name or a source reads
 * nothing; Refresh does the opening, after dropping the old recordset. A move by the user goes in
 * a fixed order: take in other programs' commits, check that there is a row to go to, raise
 * Validate, save or drop the bound edit, then move. The recordset reports back through the private
 * listener methods, which pass its news on as signals.
 */
#include "platform/dao/DataControl.h"

#include <QScopeGuard>

#include <utility>

namespace dao {

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl()
{
    if (rs_.IsOpen())
        rs_.SetListener(nullptr);
}

void DataControl::SetDatabaseName(const QString& path)
{
    // Naming the same file again keeps an open database, a shared one included; with the database
    // closed, only an empty path returns early.
    if (path == databaseName_ && (db_.IsOpen() || path.isEmpty()))
        return;
    Close();
    databaseName_ = path;
}

void DataControl::SetDatabase(const Database& db)
{
    Close();
    db_ = db;
    ownsDb_ = false;
    databaseName_ = db.Name();
}

void DataControl::SetRecordSource(const QString& source, const QVariantList& values)
{
    recordSource_ = source;
    recordSourceValues_ = values;
}

void DataControl::DropRecordset()
{
    const bool had = rs_.IsOpen();
    if (had) {
        rs_.SetListener(nullptr);
        rs_.Close();
    }
    rs_ = Recordset();
    boundPending_ = false;
    // Grids drop their rows now, also when opening the next source fails.
    if (had)
        emit RowsReset();
}

void DataControl::Refresh()
{
    DropRecordset();
    if (!db_.IsOpen()) {
        if (databaseName_.isEmpty()) {
            emit RowsReset();
            return;
        }
        db_ = Database::Open(databaseName_, OpenOptions{exclusive_, readOnly_});
        ownsDb_ = true;
    }
    if (recordSource_.trimmed().isEmpty()) {
        emit RowsReset();
        return;
    }
    rs_ = db_.OpenRecordset(recordSource_, recordSourceValues_);
    // Noted only once the open has succeeded: RefreshKeepingRow compares them to tell whether a
    // bookmark still belongs to the same source and values.
    readSource_ = recordSource_;
    readValues_ = recordSourceValues_;
    rs_.SetListener(this);
    emit RowsReset();
    emit Reposition();
}

bool DataControl::RefreshKeepingRow()
{
    Bookmark kept;
    try {
        if (rs_.IsOpen() && readSource_ == recordSource_ && readValues_ == recordSourceValues_ &&
            rs_.AbsolutePosition() >= 0)
            kept = rs_.GetBookmark();
    } catch (const Error&) {
        kept.clear();
    }
    Refresh();
    if (kept.isEmpty() || !rs_.IsOpen())
        return false;
    try {
        rs_.SetBookmark(kept);
        return true;
    } catch (const Error&) {
        // Gone since: the first row, as Refresh left it.
        return false;
    }
}

void DataControl::Close()
{
    DropRecordset();
    if (ownsDb_)
        db_.Close();
    db_ = Database();
    ownsDb_ = false;
    emit RowsReset();
}

void DataControl::SetEnabled(bool on)
{
    if (enabled_ == on)
        return;
    enabled_ = on;
    emit EnabledChanged(on);
}

QString DataControl::Caption() const
{
    FillPositionCaption();
    return caption_;
}

void DataControl::SetCaption(const QString& caption)
{
    // Withdraws a queued position caption even when the text stays the same: the queued call then
    // finds the flag down and does nothing.
    positionCaptionPending_ = false;
    if (caption_ == caption)
        return;
    caption_ = caption;
    emit CaptionChanged(caption);
}

void DataControl::SetPositionCaption()
{
    if (positionCaptionPending_)
        return;
    positionCaptionPending_ = true;
    QMetaObject::invokeMethod(this, [this] { FillPositionCaption(); }, Qt::QueuedConnection);
}

void DataControl::FillPositionCaption() const
{
    if (!positionCaptionPending_)
        return;
    // Lowered before the read and the signal, so that a failed read is not tried again and a
    // handler that calls Caption() gets the text at once.
    positionCaptionPending_ = false;
    QString caption;
    try {
        if (rs_.IsOpen())
            caption = QStringLiteral("%1 of %2").arg(rs_.AbsolutePosition() + 1).arg(rs_.RecordCount());
    } catch (const Error& e) {
        // A file that cannot be read any more keeps the caption it had.
        qWarning("dao: the position caption was not filled: %s", e.what());
        return;
    }
    if (caption.isEmpty() || caption == caption_)
        return;
    caption_ = caption;
    emit const_cast<DataControl*>(this)->CaptionChanged(caption);
}

bool DataControl::RunValidate(int action)
{
    // Handlers get references to local copies: of `action` only actionCancel counts, and a
    // cancelled move leaves the bound edit pending.
    bool save = boundPending_;
    emit Validate(action, save);
    if (action == actionCancel)
        return false;
    if (boundPending_) {
        // A failed save throws with the change still pending: it is neither
        // lost at the move nor saved by a later one without the user knowing.
        if (save)
            rs_.Update();
        else
            rs_.CancelUpdate();
        boundPending_ = false;
    }
    return true;
}

void DataControl::FollowOtherWriters()
{
    if (!db_.IsOpen())
        return;
    // A file that fails to be read now tells so at the move's own read.
    try {
        db_.FollowOtherWriters();
    } catch (const Error&) {
    }
}

bool DataControl::UserMoveTo(long position)
{
    if (!enabled_ || !rs_.IsOpen())
        return false;
    FollowOtherWriters();
    // Checked again because a handler may have closed the recordset during the follow, and against
    // the new count: position 9 of 10 rows is refused once another program has deleted one, as 9
    // >= 9.
    if (!rs_.IsOpen() || position < 0 || position >= rs_.RecordCount())
        return false;
    // No move is made, so Validate is not raised and a bound edit stays pending.
    if (position == rs_.AbsolutePosition())
        return true;
    if (!RunValidate(actionBookmark))
        return false;
    rs_.SetAbsolutePosition(position);
    return true;
}

bool DataControl::UserMove(DataAction action)
{
    if (!enabled_ || !rs_.IsOpen())
        return false;
    FollowOtherWriters();
    if (!rs_.IsOpen() || rs_.RecordCount() == 0)
        return false;
    if (!RunValidate(action))
        return false;
    switch (action) {
    case actionMoveFirst: rs_.MoveFirst(); break;
    case actionMoveLast: rs_.MoveLast(); break;
    case actionMoveNext:
        if (!rs_.EOF_())
            rs_.MoveNext();
        break;
    case actionMovePrevious:
        if (!rs_.BOF())
            rs_.MovePrevious();
        break;
    default: return false;
    }
    return true;
}

void DataControl::SetBoundValue(int column, const QVariant& value)
{
    if (!rs_.IsOpen())
        throw Error::Of(errObjectClosed);
    // Further cells of the same row join the edit already open instead of starting another.
    if (rs_.GetEditMode() == EditMode::None)
        rs_.Edit();
    rs_.Fields(column).SetValue(value);
    boundPending_ = true;
}

void DataControl::RowChanged()
{
    boundPending_ = false;
    emit Reposition();
}

void DataControl::RowsChanged()
{
    emit RowsReset();
}

void DataControl::OtherWritersFollowed(bool currentGone)
{
    boundPending_ = false;
    // The former value is put back rather than false, so that a nested call leaves the outer one
    // marked; the guard does this also when a handler throws.
    const bool was = std::exchange(following_, true);
    const auto restore = qScopeGuard([&] { following_ = was; });
    emit RowsReset();
    emit Followed(currentGone);
}

} // namespace dao
