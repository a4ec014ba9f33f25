#pragma once
// The preview's layouts of the bills printed report ("RPTBP") and of the
// outstanding bills of all accounts ("OBILLALL") and of the selected account
// ("OBILLCUST"). They read the bills through recordsets of their own
// (BillsReports.h); they are the composers of their rows in
// preview/ReportDispatch.cpp.

namespace preview {
class ReportFrame;
}

namespace reports {

void ComposeReptBP(preview::ReportFrame& f);
void ComposeBOutAll(preview::ReportFrame& f);
void ComposeBOutCust(preview::ReportFrame& f);

} // namespace reports
