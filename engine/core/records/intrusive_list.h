#pragma once
// One singly linked list for every record type: the record carries its own link, named by a
// pointer to member, so one record can sit in several lists at once (a polygon in its module list
// and in the all-polygons walk). The list is its head pointer; nothing is allocated.
#include "core/text/jstring.h"

template <typename T, T *T::*Link = &T::next>
struct intrusive_list {
    // Puts `record` first.
    static void push_front(T **head, T *record) {
        if (!head || !record) return;
        record->*Link = *head;
        *head = record;
    }

    // Puts `record` last.
    static void push_back(T **head, T *record) {
        if (!head || !record) return;
        T **slot = head;
        while (*slot) slot = &((*slot)->*Link);
        record->*Link = nullptr;
        *slot = record;
    }

    // Unlinks `record`: true, or false when the list does not hold it (nothing changes).
    static bool remove(T **head, T *record) {
        if (!head || !record) return false;
        for (T **slot = head; *slot; slot = &((*slot)->*Link)) {
            if (*slot != record) continue;
            *slot = record->*Link;
            record->*Link = nullptr;
            return true;
        }
        return false;
    }

    // Unlinks every record that `gone` holds, in one pass; the count unlinked.
    template <typename Set>
    static int remove_all_of(T **head, const Set &gone) {
        if (!head) return 0;
        int removed = 0;
        for (T **slot = head; *slot;) {
            T *record = *slot;
            if (!gone.count(record)) {
                slot = &(record->*Link);
                continue;
            }
            *slot = record->*Link;
            record->*Link = nullptr;
            ++removed;
        }
        return removed;
    }

    template <typename Predicate>
    static T *find_if(T *first, Predicate matches) {
        for (T *r = first; r; r = r->*Link)
            if (matches(r)) return r;
        return nullptr;
    }

    // The first record whose `name` equals `name` without case; unnamed records and a NULL name
    // never match.
    static T *find_by_name(T *first, const char *name) {
        if (!name) return nullptr;
        return find_if(first, [name](const T *r) { return r->name && jstricmp(r->name, name) == 0; });
    }

    static int count(const T *first) {
        int n = 0;
        for (; first; first = first->*Link) ++n;
        return n;
    }

    // Frees every record with `free_one` (which must not touch the link) and empties the list.
    template <typename Free>
    static void free_all(T **head, Free free_one) {
        if (!head) return;
        T *r = *head;
        *head = nullptr;
        while (r) {
            T *next = r->*Link;
            free_one(r);
            r = next;
        }
    }
};
