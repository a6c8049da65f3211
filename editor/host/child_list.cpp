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
    const std::vector<std::uint32_t> &counts = list_->counts;
    if (counts.empty()) return place;
    // Descends the count tree: `at` entries passed so far, `left` children still to pass.
    std::size_t at = 0, left = place + 1, step = 1;
    while (step * 2 <= counts.size()) step *= 2;
    for (; step; step /= 2)
        if (at + step <= counts.size() && counts[at + step - 1] < left) {
            at += step;
            left -= counts[at - 1];
        }
    return at;
}

std::size_t ChildList::before(std::size_t at) const {
    if (!list_ || list_->counts.empty()) return at;
    std::size_t n = 0;
    for (std::size_t i = at; i > 0; i -= lowbit(i)) n += list_->counts[i - 1];
    return n;
}

void ChildList::add(std::size_t at, int delta) {
    std::vector<std::uint32_t> &counts = list_->counts;
    for (std::size_t i = at + 1; i <= counts.size(); i += lowbit(i))
        counts[i - 1] = static_cast<std::uint32_t>(static_cast<int>(counts[i - 1]) + delta);
}

std::size_t ChildList::push(const std::string *key) {
    Entries &l = *list_;
    l.keys.push_back(key);
    ++l.live;
    if (l.counts.empty()) return l.keys.size() - 1;
    // The new node counts itself and the nodes of the tree whose ranges end inside its own.
    const std::size_t i = l.keys.size();
    std::uint32_t count = 1;
    for (std::size_t j = 1; j < lowbit(i); j *= 2) count += l.counts[i - j - 1];
    l.counts.push_back(count);
    return i - 1;
}

void ChildList::take(std::size_t at) {
    list_->keys[at] = nullptr;
    --list_->live;
    if (list_->counts.empty()) recount();  // the first empty entry: the tree is built, counting it out
    else add(at, -1);
}

void ChildList::fill(std::size_t at, const std::string *key) {
    list_->keys[at] = key;
    add(at, 1);
    ++list_->live;
}

void ChildList::insert(std::size_t at, const std::string *key) {
    list_->keys.insert(list_->keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    ++list_->live;
    recount();
}

void ChildList::pack() {
    std::vector<const std::string *> &keys = list_->keys;
    std::size_t kept = 0;
    for (const std::string *k : keys)
        if (k) keys[kept++] = k;
    keys.resize(kept);
    recount();
}

void ChildList::recount() {
    Entries &l = *list_;
    l.counts.clear();
    if (l.live == l.keys.size()) return;  // every entry holds a child: no tree needed
    l.counts.assign(l.keys.size(), 0);
    for (std::size_t i = 1; i <= l.counts.size(); ++i) {
        l.counts[i - 1] += l.keys[i - 1] ? 1 : 0;
        if (std::size_t up = i + lowbit(i); up <= l.counts.size()) l.counts[up - 1] += l.counts[i - 1];
    }
}

}  // namespace braxel
