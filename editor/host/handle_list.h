#pragma once
// A list of engine handles (or indexes) read from 1 to its count, with a fixed capacity: an append
// or a copy that would pass the capacity fails with the subscript error (9) and changes nothing.
#include <cstdint>
#include <vector>

#include "errors/runtime.h"

namespace braxel {

// A number no earlier change has had. Lists stamp each change with one, so whoever keeps something
// derived from a list knows it is still right while the list's stamp is the one it was derived at.
inline std::uint64_t next_change_stamp() {
    static std::uint64_t last = 0;  // the editor's logic runs on one thread
    return ++last;
}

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
    // Renewed by every change of the entries; a copy of the list has the stamp of its entries.
    std::uint64_t stamp() const { return stamp_; }

    void clear() {
        items_.clear();
        stamp_ = next_change_stamp();
    }
    void append(T value) {
        if (count() >= capacity_) raise_subscript();
        items_.push_back(value);
        stamp_ = next_change_stamp();
    }
    // Replaces the whole list; a list too long for the capacity fails whole.
    void assign(const std::vector<T> &values) {
        if (static_cast<std::int64_t>(values.size()) > capacity_) raise_subscript();
        items_ = values;
        stamp_ = next_change_stamp();
    }
    void assign(std::vector<T> &&values) {
        if (static_cast<std::int64_t>(values.size()) > capacity_) raise_subscript();
        items_ = std::move(values);
        stamp_ = next_change_stamp();
    }
    // Removes the first entry equal to the value, keeping the order of the rest; false when absent.
    bool remove(T value) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == value) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                stamp_ = next_change_stamp();
                return true;
            }
        return false;
    }

private:
    std::int32_t capacity_;
    std::vector<T> items_;
    std::uint64_t stamp_ = next_change_stamp();
};

using HandleList = CappedList<std::uint32_t>;
using IndexList = CappedList<std::int32_t>;

}  // namespace braxel
