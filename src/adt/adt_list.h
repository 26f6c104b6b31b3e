// Intrusive doubly linked lists: items carry their own links and belong to
// at most one list at a time (both links null while in none).
#pragma once

#include "adt/adt_assert.h"

namespace adt {

class ListItem {
public:
    ListItem() = default;
    // A copy is a new, unlinked item.
    ListItem(const ListItem&) {}
    ListItem& operator=(const ListItem&) { return *this; }
    virtual ~ListItem() = default;

    ListItem* prev = nullptr;
    ListItem* next = nullptr;
};

class GenericListIterator {
public:
    GenericListIterator() = default;
    explicit GenericListIterator(ListItem* item) : current(item) {}
    GenericListIterator& operator++() {
        ADT_ASSERT(current);
        current = current->next;
        return *this;
    }
    explicit operator bool() const { return current != nullptr; }
    bool operator==(const GenericListIterator& other) const { return current == other.current; }

    ListItem* current = nullptr;
};

class GenericList {
public:
    GenericList() = default;
    GenericList(const GenericList&) = delete;
    GenericList& operator=(const GenericList&) = delete;
    // The list owns its items.
    ~GenericList() { DeleteItems(); }

    bool IsEmpty() const { return head == nullptr; }
    ListItem* Head() const { return head; }
    ListItem* Tail() const { return tail; }

    void PushFront(ListItem* item);
    void PushBack(ListItem* item);
    void UnlinkItem(ListItem* item);
    // Unlinks the head and hands it to the caller; null for an empty list.
    ListItem* PopFront();
    void MoveToFront(ListItem* item);
    void MoveToBack(ListItem* item);
    void DeleteItem(ListItem* item);
    // Steps iter to the next item, then deletes the one it was on.
    void DeleteItem(GenericListIterator& iter);
    // Moves every item of list to the tail of this one.
    void Merge(GenericList& list);
    bool Contains(const ListItem* item) const;
    void DeleteItems();

    ListItem* head = nullptr;
    ListItem* tail = nullptr;
};

// Typed owning list; T derives from ListItem.
template <class T>
class LinkedList : public GenericList {
public:
    class Iterator : public GenericListIterator {
    public:
        Iterator() = default;
        explicit Iterator(ListItem* item) : GenericListIterator(item) {}
        T& operator*() const {
            ADT_ASSERT(current);
            return *static_cast<T*>(current);
        }
        T* operator->() const { return &**this; }
        T* get() const { return static_cast<T*>(current); }
        Iterator& operator++() {
            GenericListIterator::operator++();
            return *this;
        }
    };

    T* Head() const { return static_cast<T*>(head); }
    T* Tail() const { return static_cast<T*>(tail); }
    T* PopFront() { return static_cast<T*>(GenericList::PopFront()); }
    static T* Next(const T* item) { return static_cast<T*>(item->next); }
    static T* Prev(const T* item) { return static_cast<T*>(item->prev); }

    Iterator begin() const { return Iterator(head); }
    Iterator end() const { return Iterator(); }
};

}  // namespace adt
