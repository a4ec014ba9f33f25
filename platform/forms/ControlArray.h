#pragma once
// Controls of one kind addressed by index, as forms number them: txtCust(0),
// cmdNewCan(3). Indexes need not be contiguous. Handlers bound to the array
// take the element's index and reach elements added later as well.

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {

// The index a control holds in its array (-1 when it belongs to none).
inline int ControlIndex(const QObject* control)
{
    const QVariant v = control ? control->property("Index") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

template <class T>
class ControlArray
{
public:
    ControlArray() = default;
    explicit ControlArray(QString name) : name_(std::move(name)) {}
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // The element at `index`; a missing element is a programming error.
    T* operator()(int index) const
    {
        auto it = items_.find(index);
        if (it == items_.end())
            throw std::out_of_range("Control array element " + name_.toStdString() + "(" + std::to_string(index)
                                    + ") doesn't exist");
        return it->second;
    }
    T* at(int index) const
    {
        auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second;
    }
    bool Exists(int index) const { return items_.count(index) != 0; }

    // Adds (or replaces) the element at `index` and binds the array's handlers to it.
    void Set(int index, T* control)
    {
        items_[index] = control;
        control->setProperty("Index", index);
        if (!name_.isEmpty() && control->objectName().isEmpty())
            control->setObjectName(name_);
        for (auto& b : binders_)
            b(control, index);
    }

    // Runs `binder` for every element, now and when one is added.
    void Bind(std::function<void(T*, int)> binder)
    {
        for (auto& [i, c] : items_)
            binder(c, i);
        binders_.push_back(std::move(binder));
    }

    int IndexOf(const QObject* control) const
    {
        for (auto& [i, c] : items_)
            if (c == control)
                return i;
        return -1;
    }

    int Count() const { return int(items_.size()); }
    int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    const QString& Name() const { return name_; }

    // Iterates (index, control) pairs in index order.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    QString name_;
    std::map<int, T*> items_;
    std::vector<std::function<void(T*, int)>> binders_;
};

} // namespace forms
