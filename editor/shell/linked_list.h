#pragma once
// A singly linked list of 32-bit values with one cursor, used as a scratch set of engine handles:
// built by appending, walked, searched and thinned. An operation that needs a current item when
// there is none shows "Current Item Invalid" and changes nothing.
#include <cstdint>

namespace braxel {

class LinkedList {
public:
    LinkedList() = default;
    ~LinkedList();
    LinkedList(const LinkedList &) = delete;
    LinkedList &operator=(const LinkedList &) = delete;

    std::int32_t Count = 0;

    // Adds the value at the end of the list and makes it current.
    void Append(std::int32_t value);
    // Deletes the current item; the item after it becomes current.
    void DeleteCurr();
    // Deletes the first item holding the value; nothing when none does (the cursor ends off the list).
    void FindAndDelete(std::int32_t value);
    std::int32_t CurrItemData();
    // Moves to the next item; without a current item it does nothing.
    void SetCurrToNext();
    void SetCurrToFirst();
    bool IsCurrItemValid() const { return curr_ != nullptr; }

private:
    struct Node {
        std::int32_t value;
        Node *next;
    };
    void invalid_item() const;

    Node *head_ = nullptr;
    Node *tail_ = nullptr;
    Node *curr_ = nullptr;
    Node *prev_ = nullptr;
};

}  // namespace braxel
