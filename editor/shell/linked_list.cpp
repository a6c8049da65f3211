/*
 * Keeps a singly linked chain together with a cursor and the node before it, because unlinking a
 * node needs its predecessor. Appending, stepping and rewinding set both pointers, and DeleteCurr
 * relies on them. FindAndDelete is built from those same cursor moves.
 */
#include "shell/linked_list.h"

#include <new>

#include <vxplatform/messages.h>

namespace braxel {

LinkedList::~LinkedList() {
    for (Node *n = head_; n;) {
        Node *next = n->next;
        delete n;
        n = next;
    }
}

void LinkedList::invalid_item() const {
    vxp::box_request box;
    box.text = "Current Item Invalid";
    box.caption = "LinkedList";
    box.icon = vxp::box_icon::error;
    vxp::show_box(box);
}

void LinkedList::Append(std::int32_t value) {
    Node *node = new (std::nothrow) Node{value, nullptr};
    // A failed allocation leaves list, count and cursor as they were.
    if (!node) return;
    ++Count;
    if (!head_) {
        head_ = node;
        prev_ = nullptr;
    } else {
        tail_->next = node;
        prev_ = tail_;
    }
    tail_ = node;
    curr_ = node;
}

void LinkedList::DeleteCurr() {
    if (!curr_) {
        invalid_item();
        return;
    }
    Node *next = curr_->next;
    bool was_head = curr_ == head_;
    if (was_head) head_ = next;
    else prev_->next = next;
    // Deleting the tail moves tail_ back to its predecessor, or to null when the head was the tail
    // too. prev_ stays, since the cursor only slides to the following node.
    if (curr_ == tail_) tail_ = was_head ? nullptr : prev_;
    delete curr_;
    curr_ = next;
    --Count;
}

void LinkedList::FindAndDelete(std::int32_t value) {
    SetCurrToFirst();
    for (std::int32_t i = 0, n = Count; i < n && curr_; ++i) {
        if (curr_->value == value) {
            DeleteCurr();
            return;
        }
        SetCurrToNext();
    }
}

std::int32_t LinkedList::CurrItemData() {
    if (!curr_) {
        invalid_item();
        return 0;
    }
    return curr_->value;
}

void LinkedList::SetCurrToNext() {
    if (!curr_) return;
    prev_ = curr_;
    curr_ = curr_->next;
}

void LinkedList::SetCurrToFirst() {
    prev_ = nullptr;
    curr_ = head_;
}

}  // namespace braxel
