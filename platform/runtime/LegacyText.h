#pragma once
// Windows-1252 text decoded a part at a time, for the readers of files that
// may come from the old system and that decided on the encoding for the
// whole file (rt::DecodeLegacyText decides it for the bytes it is given).

#include <QByteArrayView>
#include <QString>

namespace rt {

QString DecodeWindows1252(QByteArrayView bytes);

} // namespace rt
