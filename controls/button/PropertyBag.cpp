/*
 * Keeps properties in a vector that Find searches from the front; writing, reading and the
 * presence test all go through it.
 */
#include "controls/button/PropertyBag.h"

namespace button {

int PropertyBag::Find(const QString& key) const
{
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Replacing also takes over the new spelling: "tx" written after "TX" leaves one entry, "tx", in
// the old position.
void PropertyBag::Write(const QString& key, const QVariant& value)
{
    const int i = Find(key);
    if (i >= 0)
        entries_[i] = {key, value};
    else
        entries_.emplace_back(key, value);
}

QVariant PropertyBag::Read(const QString& key, const QVariant& fallback) const
{
    const int i = Find(key);
    return i >= 0 ? entries_[i].second : fallback;
}

bool PropertyBag::Contains(const QString& key) const { return Find(key) >= 0; }

QStringList PropertyBag::Keys() const
{
    QStringList keys;
    for (const auto& e : entries_)
        keys << e.first;
    return keys;
}

} // namespace button
