#pragma once
// The full integrity check of the open book, run beside the main window:
// started when a book is opened (unless it passed unchanged before), shown in
// the status line, waited for by the first write, and a book that fails it
// closed with the repair offer.

#include "corvane/app/BookCheck.h"

#include <QString>

class Corvane;
class QTimer;

class BookWatch
{
public:
    explicit BookWatch(Corvane& w) : w_(w) {}

    // Starts the check of the book DataFileName names, once each time it is
    // opened, unless the book passed it unchanged since (CheckedBooks).
    // Nothing is written to the book until the check has passed (the book's
    // write gate waits for it), and a book that fails is closed with the
    // repair offer, as is one the check cannot open. A file that cannot be
    // opened at all is told by the opening steps, which open it first.
    void Check();
    // Waits for the check in the wait window, with its progress and a Cancel
    // button; true when the book passed (or no check is due). False when the
    // user cancelled or the book failed; a failed book is then closed with
    // the repair offer as soon as nothing is using it.
    bool Await();
    // The gate the open book's writes pass: Await, or an error.
    void GuardWrites();
    // Once the open book has passed its check (and the load has taken it for
    // a book), a book left in a rollback journal is switched to WAL: its
    // lists on screen then keep no other program from writing. Nothing is
    // written to it before (OpenOptions::walAtOpen).
    void TakeWritesWhenPassed();
    // The book is closed: a check still running has no book left to refuse.
    void Forget();
    // How the check of the open book stands.
    const BookCheck& State() const { return check_; }

private:
    void Finished();
    void ShowProgress();
    // Closes a book that failed its check, with the repair offer; when the
    // window is busy (a wait, a run, a modal window) it tries again shortly.
    void RefuseDamagedBook();

    Corvane& w_;
    BookCheck check_;
    QString stamp_; // the book's stamp when its check began
    QTimer* timer_ = nullptr;
    int waits_ = 0; // Await calls under way
};
