#pragma once
// The posting journal's layout in the preview's document frame; the composer
// of the "PC" and "PA" rows in preview/ReportDispatch.cpp.

namespace preview {
class ReportFrame;
}

namespace reports {

void ComposePost(preview::ReportFrame& f);

} // namespace reports
