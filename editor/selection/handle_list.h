#pragma once
// A list of engine handles (or indexes) read from 1 to its count, with a fixed capacity: an append
// or a copy that would pass the capacity fails with the subscript error (9) and changes nothing.
#include <cstdint>
#include <vector>

#include "errors/runtime.h"

namespace braxel {

template <class T>
class CappedList {
public:
    explicit CappedList(std::int32_t capacity) : capacity_(capacity) {}

    std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t capacity() const { return capacity_; }
    bool empty() const { return items_.empty(); }
    // Entry `index`, 1 to count; 0 gives the unused slot 0 (0); anything else fails with 9.
    T operator[](std::int32_t index) const {
        if (index == 0) return T{};
        if (index < 0 || index > count()) raise_subscript();
        return items_[static_cast<std::size_t>(index - 1)];
    }
    // The entries in order (entry 1 first).
    const std::vector<T> &items() const { return items_; }

    void clear() { items_.clear(); }
    void append(T value) {
        if (count() >= capacity_) raise_subscript();
        items_.push_back(value);
    }
    // Replaces the whole list; a list too long for the capacity fails whole.
    void assign(const std::vector<T> &values) {
        if (static_cast<std::int64_t>(values.size()) > capacity_) raise_subscript();
        items_ = values;
    }
    void assign(std::vector<T> &&values) {
        if (static_cast<std::int64_t>(values.size()) > capacity_) raise_subscript();
        items_ = std::move(values);
    }
    // Removes the first entry equal to the value, keeping the order of the rest; false when absent.
    bool remove(T value) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == value) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }

private:
    std::int32_t capacity_;
    std::vector<T> items_;
};

using HandleList = CappedList<std::uint32_t>;
using IndexList = CappedList<std::int32_t>;

}  // namespace braxel
