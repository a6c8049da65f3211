#include "host/live_slots.h"

#include <bit>

namespace braxel {

namespace {

// The place (0 to 63) of set bit `n` (1-based) of a word that has at least n set bits.
unsigned nth_set_bit(std::uint64_t word, std::size_t n) {
    unsigned at = 0;
    for (unsigned half = 32; half != 0; half /= 2) {
        const std::uint64_t low = word & ((std::uint64_t{1} << half) - 1);
        const auto below = static_cast<std::size_t>(std::popcount(low));
        if (n > below) {
            n -= below;
            word >>= half;
            at += half;
        } else {
            word = low;
        }
    }
    return at;
}

}  // namespace

void LiveSlots::assign(std::size_t count) {
    size_ = count_ = count;
    words_.assign((count + 63) / 64, ~std::uint64_t{0});
    if (count % 64) words_.back() = (std::uint64_t{1} << (count % 64)) - 1;
    // Each node sums the words it covers: built upwards in one pass.
    tree_.assign(words_.size() + 1, 0);
    for (std::size_t i = 1; i < tree_.size(); ++i) {
        tree_[i] += static_cast<std::uint32_t>(std::popcount(words_[i - 1]));
        const std::size_t up = i + (i & (~i + 1));
        if (up < tree_.size()) tree_[up] += tree_[i];
    }
}

void LiveSlots::push_live() {
    if (size_ % 64 == 0) {
        // A new word: its node covers the words (i - lowbit(i), i - 1] before it, all counted already.
        words_.push_back(0);
        const std::size_t i = words_.size();
        tree_.push_back(static_cast<std::uint32_t>(before(i - 1) - before(i - (i & (~i + 1)))));
    }
    words_[size_ >> 6] |= std::uint64_t{1} << (size_ & 63);
    add(size_ >> 6, 1);
    ++size_;
    ++count_;
}

void LiveSlots::kill(std::size_t place) {
    words_[place >> 6] &= ~(std::uint64_t{1} << (place & 63));
    add(place >> 6, -1);
    --count_;
}

void LiveSlots::add(std::size_t word, int delta) {
    for (std::size_t i = word + 1; i < tree_.size(); i += i & (~i + 1))
        tree_[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(tree_[i]) + delta);
}

std::size_t LiveSlots::before(std::size_t word) const {
    std::size_t sum = 0;
    for (std::size_t i = word; i != 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

std::size_t LiveSlots::rank(std::size_t place) const {
    const std::uint64_t below = words_[place >> 6] & ((std::uint64_t{1} << (place & 63)) - 1);
    return before(place >> 6) + static_cast<std::size_t>(std::popcount(below)) + 1;
}

std::size_t LiveSlots::select(std::size_t number) const {
    // Down the tree: the last word whose words before it hold fewer than `number` live places.
    std::size_t word = 0;
    const std::size_t nodes = tree_.size() - 1;
    for (std::size_t step = std::bit_floor(nodes); step != 0; step /= 2)
        if (word + step <= nodes && tree_[word + step] < number) {
            word += step;
            number -= tree_[word];
        }
    return (word << 6) + nth_set_bit(words_[word], number);
}

}  // namespace braxel
