#pragma once
// A list of record indexes that keeps its first few entries inside the record that holds it: an
// edge lists two triangles on a closed surface, and reading them then costs no second trip to
// memory, nor building the mesh an allocation for each edge. Longer lists move to the heap.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace braxel::reduction {

template <std::uint32_t Inline>
class SimpList {
public:
    using value_type = std::int32_t;
    using iterator = std::int32_t *;
    using const_iterator = const std::int32_t *;

    SimpList() = default;
    SimpList(const std::vector<std::int32_t> &v) { assign(v.data(), v.size()); }
    SimpList(std::initializer_list<std::int32_t> v) { assign(v.begin(), v.size()); }
    SimpList(const SimpList &o) { assign(o.data(), o.size()); }
    SimpList(SimpList &&o) noexcept { take(o); }
    SimpList &operator=(const SimpList &o) {
        if (this != &o) assign(o.data(), o.size());
        return *this;
    }
    SimpList &operator=(SimpList &&o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    SimpList &operator=(const std::vector<std::int32_t> &v) {
        assign(v.data(), v.size());
        return *this;
    }
    ~SimpList() { release(); }

    explicit operator std::vector<std::int32_t>() const { return {begin(), end()}; }

    std::int32_t *data() { return onHeap() ? heap_ : inline_; }
    const std::int32_t *data() const { return onHeap() ? heap_ : inline_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::int32_t &operator[](std::size_t i) { return data()[i]; }
    std::int32_t operator[](std::size_t i) const { return data()[i]; }
    std::int32_t &back() { return data()[size_ - 1]; }

    void push_back(std::int32_t v) {
        if (size_ == capacity_) grow(capacity_ * 2);
        data()[size_++] = v;
    }
    // The entries [first, last) in place of what it held.
    void assign(const std::int32_t *first, const std::int32_t *last) { assign(first, static_cast<std::size_t>(last - first)); }
    // Every entry equal to v taken out, the others kept in their order.
    void erase_all(std::int32_t v) {
        std::int32_t *d = data();
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < size_; ++i)
            if (d[i] != v) d[kept++] = d[i];
        size_ = kept;
    }
    // Empty, keeping its room.
    void clear() { size_ = 0; }
    // Empty, and its heap room let go.
    void clear_and_release() {
        release();
        size_ = 0;
        capacity_ = Inline;
    }

    friend bool operator==(const SimpList &a, const SimpList &b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator==(const SimpList &a, const std::vector<std::int32_t> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool onHeap() const { return capacity_ > Inline; }
    void release() {
        if (onHeap()) delete[] heap_;
    }
    void assign(const std::int32_t *from, std::size_t n) {
        if (n > capacity_) {
            release();
            capacity_ = Inline;
            size_ = 0;
            grow(static_cast<std::uint32_t>(n));
        }
        size_ = static_cast<std::uint32_t>(n);
        if (n) std::memmove(data(), from, n * sizeof(std::int32_t));
    }
    void grow(std::uint32_t room) {
        std::int32_t *bigger = new std::int32_t[room];
        if (size_) std::memcpy(bigger, data(), size_ * sizeof(std::int32_t));
        release();
        heap_ = bigger;
        capacity_ = room;
    }
    void take(SimpList &o) {
        size_ = o.size_;
        capacity_ = o.capacity_;
        if (o.onHeap()) heap_ = o.heap_;
        else std::memcpy(inline_, o.inline_, sizeof inline_);
        o.size_ = 0;
        o.capacity_ = Inline;
    }

    std::uint32_t size_ = 0, capacity_ = Inline;
    union {
        std::int32_t inline_[Inline];
        std::int32_t *heap_;
    };
};

}  // namespace braxel::reduction
