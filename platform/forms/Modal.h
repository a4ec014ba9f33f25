#pragma once
// The modal seam: the one way code asks the user anything. In the program the
// questions show real Qt dialogs; in tests a script answers them in order.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QFont;
class QPrinter;
class QWidget;

namespace forms {

// Buttons, icons and default-button flags, combined with |, and the answers.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows a message box; the title defaults to the application's name.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// Asks for a line of text; Cancel gives an empty text.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool masked = false);

// Common dialogs; each gives an empty result when cancelled.
// `filter` uses Qt's form: "Data files (*.mdb);;All files (*)".
QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter);
// A caller that asks its own question about an existing file turns the save
// dialog's replace question off (`confirmOverwrite` false), so one is asked.
QString GetSaveFileName(const QString& title, const QString& dir, const QString& filter,
                        bool confirmOverwrite = true);
QString GetExistingDirectory(const QString& title, const QString& dir);

// Shows a dialog modally and returns its QDialog::exec() code.
int ShowModal(QDialog& dialog);

// The system font dialog, started from `font`; true and `font` changed when the
// user confirms.
bool ChooseFont(QFont& font, const QString& title = QString());
// The printer dialog for `printer`; true when the user confirms (the printer
// then carries the choice).
bool ChoosePrinter(QPrinter& printer, const QString& title = QString());
// The page set-up dialog (paper, orientation, margins) for `printer`.
bool ChoosePageSetup(QPrinter& printer, const QString& title = QString());

// ---- The answerer -------------------------------------------------------------
// Every question above becomes a request handed to the installed handler; with
// no handler installed the real Qt dialogs answer.
enum class ModalKind { MessageBox, InputBox, OpenFile, SaveFile, Directory, Font, Printer, PageSetup, Dialog };

struct ModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    QString title;          // effective title (the application's name when none was given)
    QString text;           // message or prompt; empty for the file, font and printer dialogs
    int style = vbOKOnly;   // message box buttons, icon and default button
    QString defaultText;    // input box default; start folder of the file dialogs
    QString filter;         // file dialogs
    bool masked = false;    // input box hides what is typed
    bool confirmOverwrite = true; // save-file dialog asks before replacing an existing file
    QDialog* dialog = nullptr;   // ShowModal
    QFont* font = nullptr;       // ChooseFont: the handler may change it
    QPrinter* printer = nullptr; // ChoosePrinter, ChoosePageSetup: the handler may change it
};

struct ModalAnswer {
    int code = 0; // message box answer, dialog result, or 1/0 for accepted/cancelled
    QString text; // input box text or chosen path (empty when cancelled)
};

class ModalHandler
{
public:
    virtual ~ModalHandler() = default;
    virtual ModalAnswer Answer(ModalRequest& request) = 0;
};

// How many questions have been asked so far (by any answerer): a control
// sees whether its handlers asked one.
int QuestionsAsked();

// Installs `handler` (nullptr: the real dialogs) and returns the previous one.
ModalHandler* SetModalHandler(ModalHandler* handler);
ModalHandler* CurrentModalHandler();

// The answers a message box of `style` offers, in button order, and the one its
// default-button flag picks.
QList<int> MsgBoxAnswers(int style);
int MsgBoxDefaultAnswer(int style);
// A readable name of an answer ("Yes", "Cancel"...), for messages and logs.
QString MsgBoxAnswerName(int answer);

} // namespace forms
