#pragma once
// The preview's layouts of the account reports: each reads its working file
// (WorkFile.h) and composes the report in the document frame of the preview.
// They are the composers of their rows in preview/ReportDispatch.cpp.

namespace preview {
class ReportFrame;
}

namespace reports {

void ComposeTrial(preview::ReportFrame& f);
void ComposeList(preview::ReportFrame& f);
void ComposeListFltRt(preview::ReportFrame& f);
void ComposeBInfo(preview::ReportFrame& f);
void ComposeIntYTD(preview::ReportFrame& f);

} // namespace reports
