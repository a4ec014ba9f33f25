#pragma once
// The layout of bills and notices: a bills print file (BillsPrintFile.h)
// composed three slots to a page, with cut marks between the slots and each
// address at a fixed place of its slot, so it falls into an envelope's window.
// The composer of the bills files' rows of the preview's table
// (preview/ReportDispatch.cpp), put there by InstallBillsLayout.

namespace preview {
class ReportFrame;
}

namespace billing {

// Geometry in twips from the page's top left corner.
namespace bills {
inline constexpr double kSlotHeight = 5280.00048; // a third of an 11-inch page
inline constexpr double kFirstLine = 900;         // a slot's first line below its top
inline constexpr double kMarginLeft = 1080;       // 0.75 in
inline constexpr double kBodyWidth = 10080;       // 7 in
inline constexpr double kCutMark = 360;           // each stroke, outside the body
inline constexpr double kAddressTop = 3150;       // below the slot's top
inline constexpr double kAddressLeft = 720;       // right of the left margin
inline constexpr double kAddressWidth = 4680;     // 3.25 in
inline constexpr double kTotalRuleLeft = 8460;    // the amount column, right of the left margin
inline constexpr double kRuleGap = 50;            // the position moves down after a rule
} // namespace bills

// Composes the bills print file the request names ("~pb...", "~ltfee.tmp",
// "~rtchg.tmp", "~pstdue.tmp"; the mask "~pbMask.prt" from the program
// folder, the others from the data folder). A file that cannot be opened
// fails the frame and composes nothing.
void ComposeBills(preview::ReportFrame& frame);

// Puts ComposeBills into the rows of the bills files and "BILLP" of the
// preview's table; the main window does so when it is made. Once only.
void InstallBillsLayout();

} // namespace billing
