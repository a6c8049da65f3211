#include "host/child_list.h"

namespace braxel {

namespace {
std::size_t lowbit(std::size_t i) { return i & (~i + 1); }
}  // namespace

// The count tree is built only once a child is taken out: until then every entry holds a child,
// so a place and an entry are the same number. Most lists are only ever added to (a fill adds a
// node for each group, and each node's children), and a second array per parent, kept up at each
// addition, would cost a large fill a cache miss per node for nothing. An empty count tree
// therefore means that no entry is empty.

std::size_t ChildList::entry_at(std::size_t place) const {
    if (counts_.empty()) return place;
    // Descends the count tree: `at` entries passed so far, `left` children still to pass.
    std::size_t at = 0, left = place + 1, step = 1;
    while (step * 2 <= counts_.size()) step *= 2;
    for (; step; step /= 2)
        if (at + step <= counts_.size() && counts_[at + step - 1] < left) {
            at += step;
            left -= counts_[at - 1];
        }
    return at;
}

std::size_t ChildList::before(std::size_t at) const {
    if (counts_.empty()) return at;
    std::size_t n = 0;
    for (std::size_t i = at; i > 0; i -= lowbit(i)) n += counts_[i - 1];
    return n;
}

void ChildList::add(std::size_t at, int delta) {
    for (std::size_t i = at + 1; i <= counts_.size(); i += lowbit(i))
        counts_[i - 1] = static_cast<std::uint32_t>(static_cast<int>(counts_[i - 1]) + delta);
}

std::size_t ChildList::push(const std::string &key) {
    entries_.push_back(key);
    ++live_;
    if (counts_.empty()) return entries_.size() - 1;
    // The new node counts itself and the nodes of the tree whose ranges end inside its own.
    const std::size_t i = entries_.size();
    std::uint32_t count = 1;
    for (std::size_t j = 1; j < lowbit(i); j *= 2) count += counts_[i - j - 1];
    counts_.push_back(count);
    return i - 1;
}

void ChildList::take(std::size_t at) {
    entries_[at].clear();
    --live_;
    if (counts_.empty()) recount();  // the first empty entry: the tree is built, counting it out
    else add(at, -1);
}

void ChildList::fill(std::size_t at, const std::string &key) {
    entries_[at] = key;
    add(at, 1);
    ++live_;
}

void ChildList::insert(std::size_t at, const std::string &key) {
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), key);
    ++live_;
    recount();
}

void ChildList::pack() {
    std::vector<std::string> kept;
    kept.reserve(live_);
    for (std::string &k : entries_)
        if (!k.empty()) kept.push_back(std::move(k));
    entries_ = std::move(kept);
    recount();
}

void ChildList::recount() {
    counts_.clear();
    if (live_ == entries_.size()) return;  // every entry holds a child: no tree needed
    counts_.assign(entries_.size(), 0);
    for (std::size_t i = 1; i <= counts_.size(); ++i) {
        counts_[i - 1] += entries_[i - 1].empty() ? 0 : 1;
        if (std::size_t up = i + lowbit(i); up <= counts_.size()) counts_[up - 1] += counts_[i - 1];
    }
}

void ChildList::clear() {
    entries_.clear();
    counts_.clear();
    live_ = 0;
}

}  // namespace braxel
