#pragma once
// Texts in failure messages as texts: GoogleTest prints a QString it is handed
// through this.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
