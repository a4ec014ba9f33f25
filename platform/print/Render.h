#pragma once
// Painting composed pages: on a widget (the preview), on an image, or on a
// printer through QPrinter.

#include <QRectF>

class QPainter;
class QPrinter;

namespace print {

class Document;
struct Page;

// Paints `page` into `target` (device coordinates of `painter`), scaled so the
// page's width fills the target's width; a white sheet first. The painter's
// state is kept.
void RenderPage(const Page& page, QPainter& painter, const QRectF& target);

// Which pages to print: 0 and 0 for all, else from `first` to `last`
// (1-based, inclusive).
struct PageRange {
    int first = 0;
    int last = 0;
};

// Prints the pages of an ended document on `printer` (paper, orientation,
// copies, collation and duplex as the printer is set), one sheet a page at
// the page's own size, the job named by the document's title. False when the range lies outside the document or the
// printer cannot be opened.
bool PrintDocument(const Document& doc, QPrinter& printer, PageRange range = {});

} // namespace print
