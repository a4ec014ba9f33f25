#pragma once
// Program-wide state that the record writers and the main window's tabs share.

#include <QString>
#include <QVariant>

namespace CrvnBas {

// The record mode of the main window; one mode governs all six tabs.
enum RecModeValue : int { RecModeView = 0, RecModeEdit = 1, RecModeAdd = 2 };
inline int RecMode = RecModeView;

// Full path of the open data file, empty when none.
inline QString DataFileName;
// The order of the account list, "AcctNum" or "AcctName", also the order
// the record writers open the list in again.
inline QString MainSortField = QStringLiteral("AcctName");

// The posting year: the year of STATS CurrYear, 0 when the open file has none.
// Only transactions dated in it change the year-to-date fields.
inline int CurrPostYr = 0;

// The account selected in the main window.
// Year divisor of the account on screen: 365 for basis 365/365, 360 for
// 365/360 and 360/360; set whenever an account is shown.
inline int DaysInYear = 365;

inline QString CurAcctNum;
inline QString CurAcctName;

// Saved position of the account list (a dao::Bookmark), or, right after an
// account was added, the new account's number as text; empty for none.
inline QVariant CustBookmark;

} // namespace CrvnBas
