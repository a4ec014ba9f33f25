#pragma once
// The preview of a composed document: one page, two pages side by side or
// thumbnails of every page, at a zoom chosen by mode or percent, with a
// status line under the pages and beside it the zoom chooser, which offers
// every mode and a few percents to the mouse.

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;

namespace print {

class Document;

class Preview : public QWidget
{
    Q_OBJECT
public:
    // The zoom modes by the numbers the settings store.
    enum ZoomMode : int {
        zmPercent = 0,    // ZoomPercent() of the page's real size
        zmThumbnails = 1, // every page small, in rows
        zmTwoPages = 2,   // the previewed page and the next, whole
        zmWholePage = 3,  // the previewed page, whole
        zmPageWidth = 4,  // the previewed page, as wide as the view
        zmStretch = 5,    // the previewed page stretched to the view both ways
    };

    explicit Preview(QWidget* parent = nullptr);

    // The document shown; it must outlive the preview or be replaced first.
    // Call again (or Refresh) after it has been composed anew.
    void SetDocument(const Document* doc);
    const Document* ShownDocument() const { return doc_; }
    void Refresh();

    // The previewed page (1-based; 0 when there is no page). Setting holds the
    // number to the document's pages.
    int PreviewPage() const { return page_; }
    void SetPreviewPage(int page);
    int PageCount() const;

    int Zoom() const { return mode_; }
    // Modes outside 0 to 5 are ignored.
    void SetZoomMode(int mode);
    // The percent of the real size in mode 0; in the other modes the percent
    // the mode shows at now. Setting it chooses mode 0; 10 to 500 percent.
    double ZoomPercent() const;
    void SetZoomPercent(double percent);

    // The text of the status line (the page number is shown beside it).
    QString StatusText() const { return status_; }
    void SetStatusText(const QString& text);

    // The label of the status line, for tests and screenshots.
    QString StatusLine() const;
    // The zoom chooser beside the status line.
    QComboBox* ZoomChooser() const { return zoomBox_; }

    QSize sizeHint() const override;

signals:
    // The user changed the zoom (the zoom chooser, keys "+", "-",
    // Ctrl+wheel); not raised for changes made by the program.
    void ZoomChanged();
    void PageChanged(int page);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class PreviewCanvas;
    void Relayout();
    void UpdateStatus();
    void ShowZoomChoice();
    void ZoomPicked(int index);
    double ScaleFor(int mode) const; // device pixels per twip for one page
    // The wheel at the end of the page turns it; true when the wheel was used so.
    bool WheelTurnsPage(int delta);
    QSizeF ViewSize() const;

    const Document* doc_ = nullptr;
    int page_ = 0;
    int mode_ = zmWholePage;
    double percent_ = 100;
    int wheelTurn_ = 0; // wheel steps gathered towards a page turn
    QString status_;
    QScrollArea* scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
};

} // namespace print
