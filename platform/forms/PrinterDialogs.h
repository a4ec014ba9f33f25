#pragma once
// The platform's printer and page set-up dialogs, shown so that OK with
// nothing changed keeps the printer's settings as they were handed in.
class QPrinter;
class QString;
class QWidget;

namespace forms {

// Shows the printer dialog (print set-up) or the page set-up dialog for
// `printer`, owned by `parent`; true on OK, with what the user chose left in
// `printer`. The toolkit's dialogs build their page settings for a printer of
// the system from that printer's own default paper, not from the paper they
// are handed, and give that back on OK: here the dialog shows the paper it
// was handed, and a paper the user never had in front of them stays as it was.
bool ExecPrinterDialog(QPrinter& printer, bool pageSetup, QWidget* parent, const QString& title);

} // namespace forms
