#pragma once
// What a window's boxes show, taken once and put back later: each box's and
// text area's text and look, each option's tick or choice, each list's choice
// and each label's caption.
// A window that shows nothing loaded (no file open) takes it, so that it can
// look so again once what it showed is gone.

#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace forms {

class BoxesShown
{
public:
    // Notes every box, text area, option, list and label below `root`.
    void Take(const QWidget* root);
    // Puts each noted control back as it was noted, raising none of its
    // change signals: nothing is entered by this.
    void PutBack() const;

private:
    struct Shown
    {
        QPointer<QWidget> control;
        QString text;  // a box's, text area's or label's text, or a list's current index
        QString sheet; // its style sheet
        int state = 0; // an option's tick, or whether it is the one chosen
    };
    std::vector<Shown> shown_;
};

} // namespace forms
