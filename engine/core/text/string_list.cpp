/*
 * Keeps texts in a linked list whose cells each own a copy of their text. Adding pushes at the
 * head, so a search meets the newest of equal texts first. Functions that change the list take the
 * address of the head pointer, since the first cell may change.
 */
#include "core/text/string_list.h"

#include <cstring>

#include "core/log/report.h"
#include "core/memory/alloc.h"

str_list_cell *str_list_add_str(str_list_cell **head, const char *text) {
    if (!head || !text) return nullptr;
    auto *cell = static_cast<str_list_cell *>(j_alloc(sizeof(str_list_cell)));
    if (!cell) {
        reportf("str_list_add_str: cant alloc mem for cell !\n");
        return nullptr;
    }
    cell->text = j_strdup(text);
    if (!cell->text) {
        reportf("str_list_add_str: cant alloc mem for string!\n");
        j_free(cell);
        return nullptr;
    }
    // The cell is linked only once both allocations have succeeded, so a failure leaves the list
    // as it was.
    cell->next = *head;
    *head = cell;
    return cell;
}

str_list_cell *str_list_find_str(str_list_cell *list, const char *text) {
    if (!text) return nullptr;
    for (; list; list = list->next)
        if (std::strcmp(list->text, text) == 0) return list;
    return nullptr;
}

int str_list_delete_str(str_list_cell **head, const char *text) {
    if (!head || !text) return -1;
    // One walk finds the cell and the link that holds it, so the list cannot disagree with itself.
    for (str_list_cell **link = head; *link; link = &(*link)->next) {
        str_list_cell *cell = *link;
        // Continuing moves link on to this cell's own next field, so unlinking needs no special
        // case for the head.
        if (std::strcmp(cell->text, text) != 0) continue;
        *link = cell->next;
        j_free(cell->text);
        j_free(cell);
        return 0;
    }
    return -1;
}

int str_list_free_list(str_list_cell **head) {
    if (!head) return -1;
    while (*head) {
        str_list_cell *cell = *head;
        *head = cell->next;
        // The text goes before the cell that holds its pointer.
        j_free(cell->text);
        j_free(cell);
    }
    return 0;
}
