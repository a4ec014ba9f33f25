#pragma once
// The painting of the main window's tabs from the account session. The
// session tells what a load or a write changed of its account; each tab that
// shows a changed part is marked stale, painted at once when in sight and the
// others when they are next shown (or when Edit or Add mode paints every
// tab), so no save repaints another tab itself.

#include "corvane/session/AccountSession.h"

#include <QString>
#include <array>

class Corvane;

class TabPainter
{
public:
    static constexpr int kTabCount = 6;

    // Listens to the window's session from now on; made once the window's
    // tabs are built.
    explicit TabPainter(Corvane& w);
    TabPainter(const TabPainter&) = delete;
    TabPainter& operator=(const TabPainter&) = delete;

    // The account-selected sequence loads the session and paints the account
    // tabs itself, then calls AccountLoaded: while a Loading lives, what the
    // session tells paints nothing.
    class Loading
    {
    public:
        explicit Loading(TabPainter& painter) : painter_(painter) { ++painter_.loading_; }
        ~Loading() { --painter_.loading_; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        TabPainter& painter_;
    };

    // A loaded account paints the account tabs and the tab in sight; each
    // other tab is painted from the session when it is shown, once per
    // account load.
    void AccountLoaded();
    void PaintTab(int tab);
    // Anything that needs every tab's boxes (Edit and Add mode) paints the rest first.
    void PaintAllTabs();
    // The rows behind `tab` changed: it is painted again when next shown (or
    // when Edit or Add mode paints every tab), and at once when in sight.
    void MarkTabStale(int tab);
    // The transaction list pointed at the current account.
    void BindTranList();
    // What the frame shows of the bills, from their count.
    void ShowBillsState(long bills);

    long AccountLoads = 0;
    std::array<long, kTabCount> TabPaintedFor{};
    // The transaction grid's caption, which the tab shows once it is built.
    QString TranGridCaption;

private:
    // What the session told changed.
    void Changed(session::Changes changes);
    // The grid's caption and what follows the count of the account's links.
    void ShowLinkCount();
    // The tabs that show one record: the account's two, the transaction list
    // and detail over one list, and each billing tab alone.
    static int RecordOf(int tab);

    Corvane& w_;
    int loading_ = 0;
    session::Subscription listening_;
};
