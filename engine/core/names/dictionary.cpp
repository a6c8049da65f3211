/*
 * Keeps names in a trie, one node per character, and makes a name that is already present unique
 * by numbering it. dictionary_init makes the root that the other calls work from, and
 * dictionary_free ends its life. Numbering works by trial: each candidate is added as a word, and
 * the result of that add tells whether it was free. Adding and deleting together keep one rule: a
 * node below the root stays only while it ends a word or leads to one.
 */
#include "core/names/dictionary.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/log/report.h"
#include "core/memory/alloc.h"

namespace {

constexpr int last_number = 99999;

// Folds a character to 0..36: 'b' and 'B' give 1, '7' gives 33, and '_' shares 36 with '-' and
// '.', so "box_2" and "box-2" collide.
int slot_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    return 36;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

dictionary_node *new_node(dictionary_node *parent) {
    auto *node = static_cast<dictionary_node *>(j_alloc(sizeof(dictionary_node)));
    // The child slots and the word flag rely on j_alloc's zero fill; only the parent needs
    // setting.
    if (node) node->parent = parent;
    return node;
}

// The length of the name without its numbering: trailing digits from the second character on,
// then an underscore before them. Never shorter than one character.
std::size_t stripped_length(const char *name) {
    std::size_t n = std::strlen(name);
    while (n > 1 && is_digit(name[n - 1])) --n;
    // The length comparison lets the underscore go only when digits were cut after it: "box_12"
    // gives 3, "box_" stays 4, and "7" stays 1.
    if (n > 1 && n < std::strlen(name) && name[n - 1] == '_') --n;
    return n;
}

}  // namespace

dictionary_node *dictionary_init() {
    dictionary_node *root = new_node(nullptr);
    if (!root) reportf("dictionary_init: failed to alloc mem\n");
    return root;
}

int dictionary_add_a_word(dictionary_node *root, const char *word) {
    if (!root || !word || !*word) {
        reportf("dictionary_add_a_word: bad arguments\n");
        return -1;
    }
    int made = 0;
    dictionary_node *node = root;
    for (const char *p = word; *p; ++p) {
        // A reference into the parent's slot, so a new node is linked as soon as it is made and a
        // failed one leaves the slot NULL.
        dictionary_node *&next = node->child[slot_of(*p)];
        if (!next) {
            next = new_node(node);
            if (!next) {
                // Take back the nodes made for this word so the trie holds no dangling branch.
                dictionary_delete_a_word(root, word, 1);
                reportf("dictionary_add_a_word: failed to alloc mem\n");
                return -1;
            }
            ++made;
        }
        node = next;
    }
    if (node->is_word_end) return 0;
    node->is_word_end = 1;
    // After "box", adding "bo" makes no node but is still a new word, so it returns 1; 0 is kept
    // for a duplicate.
    return made ? made : 1;
}

int dictionary_delete_a_word(dictionary_node *root, const char *word, int free_nodes) {
    if (!word || !*word) return 0;
    if (!root) {
        reportf("dictionary_delete_a_word: bad arguments\n");
        return -1;
    }
    dictionary_node *node = root;
    std::size_t depth = 0;
    for (const char *p = word; *p; ++p, ++depth) {
        dictionary_node *next = node->child[slot_of(*p)];
        if (!next) break;
        node = next;
    }
    // When the walk broke off early, word[depth] is the unmatched character and no flag is
    // cleared; the climb below still removes a half-built branch.
    if (word[depth] == '\0') node->is_word_end = 0;
    while (node != root) {
        if (node->is_word_end || !dictionary_is_empty(node)) return 0;
        dictionary_node *parent = node->parent;
        if (!parent) {
            reportf("dictionary_delete_a_word: internal error\n");
            return -1;
        }
        // depth equals the node's distance from the root, so word[depth - 1] is the character that
        // led to it. Deleting "box" beside "boy" unlinks only the 'x' node.
        dictionary_node *&slot = parent->child[slot_of(word[depth - 1])];
        if (!slot) {
            reportf("dictionary_delete_a_word: internal error2\n");
            return -1;
        }
        slot = nullptr;
        if (free_nodes) j_free(node);
        node = parent;
        --depth;
    }
    return 0;
}

int dictionary_add_a_word_unique(dictionary_node *root, char *name, std::size_t name_size,
                                 dictionary_taken_elsewhere taken_elsewhere) {
    if (!name || name_size == 0 || std::strlen(name) >= name_size) {
        reportf("dictionary_add_a_word: bad arguments\n");
        return -1;
    }
    int added = dictionary_add_a_word(root, name);
    if (added != 0) return added < 0 ? -1 : 0;
    std::string base(name, stripped_length(name));
    for (int k = 2; k <= last_number; ++k) {
        std::string candidate = base + "_" + std::to_string(k);
        // Equality is refused too, since the terminator needs a byte: "box_10" needs a buffer of
        // 7.
        if (candidate.size() >= name_size) {
            reportf("dictionary_add_a_word_unique: name does not fit its buffer\n");
            return -1;
        }
        int result = dictionary_add_a_word(root, candidate.c_str());
        if (result < 0) return -1;
        // Only a candidate added just now is withdrawn, so a word that was there before is never
        // deleted here.
        if (result > 0 && taken_elsewhere && taken_elsewhere(candidate.c_str())) {
            dictionary_delete_a_word(root, candidate.c_str(), 1);
            continue;
        }
        if (result > 0) {
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return k;
        }
    }
    reportf("dictionary_add_a_word_unique: very strange indeed !\n");
    return -1;
}

void dictionary_free(dictionary_node *root) {
    // An explicit stack: a long name must not make a deep recursion.
    std::vector<dictionary_node *> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        dictionary_node *node = pending.back();
        pending.pop_back();
        // The children must be collected before the node holding their pointers is freed.
        for (dictionary_node *c : node->child)
            if (c) pending.push_back(c);
        j_free(node);
    }
}

// Looks at children only, not at is_word_end, which is why deletion tests that flag separately.
int dictionary_is_empty(const dictionary_node *root) {
    if (!root) return 1;
    for (const dictionary_node *c : root->child)
        if (c) return 0;
    return 1;
}
