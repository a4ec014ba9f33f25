#pragma once
// The stored properties of one control: keys matched without regard to case,
// kept in the order they were written.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace button {

class PropertyBag {
public:
    // Stores a value; an existing key (in any case) is replaced in place.
    void Write(const QString& key, const QVariant& value);
    // The stored value, or `fallback` when the key is absent.
    QVariant Read(const QString& key, const QVariant& fallback = QVariant()) const;
    bool Contains(const QString& key) const;
    QStringList Keys() const; // in the order written
    int Count() const { return int(entries_.size()); }

private:
    int Find(const QString& key) const;
    std::vector<std::pair<QString, QVariant>> entries_;
};

} // namespace button
