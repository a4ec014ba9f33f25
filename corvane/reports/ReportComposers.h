#pragma once
// The reports' layouts as the preview finds them: the preview's table
// (preview/ReportDispatch.cpp) names every report, and the reports put their
// composers into its rows (ReportLayouts.h, TranLayout.h, JournalLayout.h,
// BillsLayouts.h, PastDueLayout.h).

namespace reports {

// Puts each report's composer into its rows of the preview's table. The main
// window does so when it is made, and the reports' preview entry before it
// shows a report; the first call does it, the others find it done.
void InstallComposers();

} // namespace reports
