#pragma once
// The modal seam: the one way code asks the user anything. In the program the
// questions show real Qt dialogs; in tests a script answers them in order.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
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
QString GetSaveFileName(const QString& title, const QString& dir, const QString& filter);
QString GetExistingDirectory(const QString& title, const QString& dir);

// Shows a dialog modally and returns its QDialog::exec() code.
int ShowModal(QDialog& dialog);

} // namespace forms
