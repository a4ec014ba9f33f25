#pragma once
// The preview's layout of the loan transaction report ("ALLT") and the
// statement of account ("STMT;from;to") from the working file "~trrpt.tmp";
// the composer of their rows in preview/ReportDispatch.cpp.

namespace preview {
class ReportFrame;
}

namespace reports {

void ComposeTran(preview::ReportFrame& f);

} // namespace reports
