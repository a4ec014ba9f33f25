#pragma once
// The data control: a named data file, a record source and the recordset
// over them, with the Reposition and Validate events the windows handle.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QObject>
#include <QString>

namespace dao {

// Actions passed to Validate.
enum DataAction {
    actionCancel = 0,
    actionMoveFirst = 1,
    actionMovePrevious = 2,
    actionMoveNext = 3,
    actionMoveLast = 4,
    actionAddNew = 5,
    actionUpdate = 6,
    actionDelete = 7,
    actionFind = 8,
    actionBookmark = 9,
    actionClose = 10,
};

class DataControl : public QObject, private RecordsetListener
{
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    QString DatabaseName() const { return databaseName_; }
    // Naming another file drops the open recordset; Refresh opens it.
    void SetDatabaseName(const QString& path);
    // Shares a database already open (the main window's file) instead of
    // opening DatabaseName by itself.
    void SetDatabase(const Database& db);
    Database GetDatabase() const { return db_; }

    QString RecordSource() const { return recordSource_; }
    // Takes effect at Refresh; `values` bind to the '?' of a query text, so
    // that no typed text is pasted into it.
    void SetRecordSource(const QString& source, const QVariantList& values = {});
    QVariantList RecordSourceValues() const { return recordSourceValues_; }

    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool on) { exclusive_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

    // Opens the database when needed and the record source again, on its
    // first row. An empty record source closes the recordset.
    void Refresh();
    // Refresh, staying on the row it stood on when the record source is the
    // one it read last (rows read anew) and that row is still among them:
    // true. Else false, on the first row as after Refresh.
    bool RefreshKeepingRow();
    // Closes the recordset (and the database when the control opened it).
    void Close();

    Recordset& GetRecordset() { return rs_; }
    const Recordset& GetRecordset() const { return rs_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    QString Caption() const;
    void SetCaption(const QString& caption);
    // The caption "position of count" of the current row, filled in once
    // the window is back in its event loop: counting a large table waits
    // until the first screen is up. Reading Caption() before fills it at once;
    // SetCaption in between replaces it.
    void SetPositionCaption();

    // Moves made by the user (navigation buttons, the grid): each raises
    // Validate first, which can cancel the move. Each first takes in what
    // other programs committed since the program last waited for the user
    // (Database::FollowOtherWriters), as if the program had looked before
    // the user acted: a row deleted there is gone from the rows the move
    // counts, and a position is one of the rows the file holds now.
    bool UserMoveTo(long position);
    bool UserMove(DataAction action);

    // A change made through a bound control (an editable grid cell), saved by
    // the control itself when it moves on unless Validate says no.
    void SetBoundValue(int column, const QVariant& value);
    bool HasBoundChanges() const { return boundPending_; }
    // True while the control tells of other programs' commits (RowsReset and
    // Followed): what its listeners do then follows the file, not the user.
    bool Following() const { return following_; }

signals:
    // The current row changed.
    void Reposition();
    // Before the control moves away from the current row or saves bound
    // changes by itself: set `action` to actionCancel to stop the move,
    // `save` to false to drop the bound changes.
    void Validate(int& action, bool& save);
    void CaptionChanged(const QString& caption);
    void EnabledChanged(bool enabled);
    // The rows were replaced (refresh, requery) or rows were added or deleted.
    void RowsReset();
    // What other programs committed was taken in (Database::FollowOtherWriters):
    // the rows were read anew (RowsReset told first), the current row kept
    // where it still exists, or left deleted (`currentGone`) where it went.
    // This is no move: Reposition is not raised, and what the windows show
    // of the rows is theirs to read again.
    void Followed(bool currentGone);

private:
    void RowChanged() override;
    void RowsChanged() override;
    void OtherWritersFollowed(bool currentGone) override;
    bool RunValidate(int action);
    void FollowOtherWriters();
    void FillPositionCaption() const;
    void DropRecordset();

    QString databaseName_;
    QString recordSource_;
    QVariantList recordSourceValues_;
    QString readSource_; // the record source and values the open rows were read from
    QVariantList readValues_;
    Database db_;
    bool ownsDb_ = false;
    Recordset rs_;
    bool enabled_ = true;
    bool exclusive_ = false;
    bool readOnly_ = false;
    bool boundPending_ = false;
    bool following_ = false;
    mutable QString caption_;
    mutable bool positionCaptionPending_ = false;
};

} // namespace dao
