#pragma once
// The past-due report's layout in the preview's document frame; the
// composer of the "PSTDUE" row in preview/ReportDispatch.cpp.

namespace preview {
class ReportFrame;
}

namespace reports {

void ComposePastDue(preview::ReportFrame& f);

} // namespace reports
