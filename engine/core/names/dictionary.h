#pragma once
// The name dictionary: a trie of the group names, used to make names unique by numbering them
// "_2", "_3", ... Letters compare without case; digits have their own slots; every other
// character shares one slot (so "box.1" and "box-1" are the same name here).
#include <cstddef>

constexpr int dictionary_slots = 37;

struct dictionary_node {
    dictionary_node *child[dictionary_slots];
    int is_word_end;
    dictionary_node *parent;
};

// A new empty node (the root of a new dictionary); NULL on failure (reported).
dictionary_node *dictionary_init();
// Adds the word: the number of nodes made, 1 when it existed only as a prefix, 0 when it was
// already a word, -1 for bad arguments (reported).
int dictionary_add_a_word(dictionary_node *root, const char *word);
// Removes the word and the nodes that only it used (freed when free_nodes is non-zero); 0 or -1.
int dictionary_delete_a_word(dictionary_node *root, const char *word, int free_nodes);
// Whether a name is taken outside the dictionary, where a numbered name must not go either.
using dictionary_taken_elsewhere = bool (*)(const char *name);
// Adds the name in `name` (a buffer of name_size bytes). When it was taken already, numbers it
// instead ("box" becomes "box_3" when "box" and "box_2" are taken), adds that and returns the
// number; 0 when the name was new; -1 on failure, including a numbered name that would not fit
// the buffer (the buffer is then left as it was). A number whose name `taken_elsewhere` (when
// given) says is taken is passed over as one the dictionary holds.
int dictionary_add_a_word_unique(dictionary_node *root, char *name, std::size_t name_size,
                                 dictionary_taken_elsewhere taken_elsewhere = nullptr);
// Frees the whole trie.
void dictionary_free(dictionary_node *root);
// 1 when the node has no child (or is NULL), else 0.
int dictionary_is_empty(const dictionary_node *root);
