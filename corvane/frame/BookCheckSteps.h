#pragma once
// Steps of the open book's check shared by the window's files.

#include "corvane/app/BookCheck.h"

#include <QString>

// Remembers the book of a check that passed, with `stamp` (the book's stamp
// when the check began), once: `stamp` is emptied.
void RememberCheckedBook(const BookCheck& check, QString& stamp);
