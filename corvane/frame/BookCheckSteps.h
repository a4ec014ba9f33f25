#pragma once
// Steps of the open book's check shared by the window's files.

#include "corvane/app/BookCheck.h"

#include <QString>

// Remembers the book of a check that passed, with `stamp` (the book's stamp
// when the check began), once: `stamp` is emptied.
void RememberCheckedBook(const BookCheck& check, QString& stamp);

// The question that offers the repair of the book at `path` that failed the
// full check: what the check found (its first lines) and that nothing was
// written.
QString CheckFailedText(const QString& path, const QString& found);
