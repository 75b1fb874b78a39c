#pragma once
// A growable array of shared pointers to items: what an enumeration or a member listing fills
// and what the model keeps as its collected items.

#include "store/PhonebookItem.h"
#include "store/SharedPtr.h"

#include <cstddef>
#include <vector>

class PhonebookItemList {
public:
    using Element = SharedPtr<PhonebookItem>;
    using const_iterator = std::vector<Element>::const_iterator;

    void Reserve(std::size_t count) { items_.reserve(count); }
    // Releases every element; the capacity stays.
    void Clear() { items_.clear(); }
    // Appends a copy of the pointer (the item is shared, not copied).
    void Append(const Element& item) { items_.push_back(item); }

    std::size_t Size() const { return items_.size(); }
    std::size_t Capacity() const { return items_.capacity(); }
    bool Empty() const { return items_.empty(); }
    const Element& operator[](std::size_t index) const { return items_[index]; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<Element> items_;
};
