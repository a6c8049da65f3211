#pragma once
// Singly linked lists of engine-owned texts, pushed at the head.

struct str_list_cell {
    char *text;  // engine-owned copy
    str_list_cell *next;
};

// Pushes a cell with a copy of the text; the new cell, or NULL on failure (reported).
str_list_cell *str_list_add_str(str_list_cell **head, const char *text);
// The first cell holding exactly that text, or NULL.
str_list_cell *str_list_find_str(str_list_cell *list, const char *text);
// Unlinks and frees the first cell holding that text; 0, or -1 when there is none.
int str_list_delete_str(str_list_cell **head, const char *text);
// Frees every cell and empties the list; 0, or -1 for a NULL head address.
int str_list_free_list(str_list_cell **head);
