#include "corvane/session/ChangedText.h"

using namespace Qt::Literals::StringLiterals;

namespace session {

QString AgainLine()
{
    return u"\n\nCancel to see it as it stands now, then make your changes again."_s;
}

QString FieldChangedText(const QString& field, const QString& row)
{
    return u"The field \""_s + field + u"\" of "_s + row +
           u" was changed by another user or program since it was shown, and you changed it too: nothing was "
           u"saved."_s +
           AgainLine();
}

namespace {

// `row` at the head of a sentence.
QString Subject(const QString& row)
{
    QString subject = row;
    if (!subject.isEmpty())
        subject[0] = subject[0].toUpper();
    return subject;
}

} // namespace

QString RowDeletedText(const QString& row)
{
    return Subject(row) + u" was deleted by another user or program since it was shown: nothing was saved."_s +
           AgainLine();
}

QString RowChangedText(const QString& row)
{
    return Subject(row) +
           u" was changed by another user or program since it was shown, in a field you changed too: nothing was "
           u"saved."_s +
           AgainLine();
}

} // namespace session
