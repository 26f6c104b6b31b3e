#include <catch2/catch.hpp>

#include <vector>

#include "adt/adt_containers.h"
#include "test_containers_assert.h"

namespace {

struct Node : adt::ListItem {
    static inline int live = 0;
    static inline std::vector<int>* deleted = nullptr;
    int value;
    explicit Node(int v) : value(v) { ++live; }
    ~Node() override {
        --live;
        if (deleted) deleted->push_back(value);
    }
};

using List = adt::LinkedList<Node>;

std::vector<int> Values(const List& list) {
    std::vector<int> v;
    for (auto it = list.begin(); it; ++it) v.push_back(it->value);
    // The back links must tell the same story.
    std::vector<int> back;
    for (const Node* n = list.Tail(); n; n = List::Prev(n)) back.insert(back.begin(), n->value);
    CHECK(back == v);
    return v;
}

Node* Push(List& list, int value) {
    Node* n = new Node(value);
    list.PushBack(n);
    return n;
}

}  // namespace

TEST_CASE("LinkedList links, moves and unlinks items", "[containers][list]") {
    Node::live = 0;
    {
        List list;
        CHECK(list.IsEmpty());
        Node* n1 = Push(list, 1);
        Node* n2 = Push(list, 2);
        Node* n3 = Push(list, 3);
        Node* n0 = new Node(0);
        list.PushFront(n0);
        CHECK(Values(list) == std::vector<int>{0, 1, 2, 3});

        list.MoveToFront(n2);
        CHECK(Values(list) == std::vector<int>{2, 0, 1, 3});
        list.MoveToFront(n2);
        CHECK(Values(list) == std::vector<int>{2, 0, 1, 3});
        list.MoveToBack(n0);
        CHECK(Values(list) == std::vector<int>{2, 1, 3, 0});
        list.MoveToBack(n0);
        CHECK(Values(list) == std::vector<int>{2, 1, 3, 0});

        list.UnlinkItem(n1);
        CHECK(n1->prev == nullptr);
        CHECK(n1->next == nullptr);
        CHECK(Values(list) == std::vector<int>{2, 3, 0});
        CHECK_FALSE(list.Contains(n1));
        CHECK(list.Contains(n3));
        // An unlinked item that is neither head nor tail is not in the list.
        REQUIRE_ASSERTION(list.UnlinkItem(n1), "Contains(item)");
        delete n1;

        Node* head = list.PopFront();
        CHECK(head == n2);
        CHECK(Values(list) == std::vector<int>{3, 0});
        delete head;

        list.DeleteItem(n3);
        CHECK(Values(list) == std::vector<int>{0});
        list.UnlinkItem(n0);
        CHECK(list.IsEmpty());
        CHECK(list.head == nullptr);
        CHECK(list.tail == nullptr);
        delete n0;
        CHECK(Node::live == 0);
    }
}

TEST_CASE("LinkedList checks its arguments", "[containers][list]") {
    Node::live = 0;
    List a, b;
    Node* a1 = Push(a, 1);
    Push(a, 2);
    Node* b1 = Push(b, 10);
    Push(b, 11);

    REQUIRE_ASSERTION(a.PushBack(nullptr), "item");
    REQUIRE_ASSERTION(a.PushFront(nullptr), "item");
    // b1 still has a neighbour in b.
    REQUIRE_ASSERTION(a.PushBack(b1), "item->next==0");
    REQUIRE_ASSERTION(a.PushFront(b.Tail()), "item->prev==0");
    REQUIRE_ASSERTION(a.UnlinkItem(nullptr), "item");
    REQUIRE_ASSERTION(a.Contains(nullptr), "item");
    REQUIRE_ASSERTION(a.DeleteItem(static_cast<adt::ListItem*>(nullptr)), "item");
    REQUIRE_ASSERTION(a.Merge(a), "&list != this");

    List empty;
    Node loose(5);
    REQUIRE_ASSERTION(empty.MoveToFront(&loose), "head");
    REQUIRE_ASSERTION(empty.MoveToBack(&loose), "head");
    REQUIRE_ASSERTION(empty.MoveToFront(nullptr), "item");

    // The only item of a list has no neighbours; pushing it again must not
    // link it to itself.
    List single;
    Node* s = Push(single, 7);
    REQUIRE_ASSERTION(single.PushBack(s), "item != head");

    adt::GenericListIterator end;
    REQUIRE_ASSERTION(++end, "current");
    REQUIRE_ASSERTION(a.DeleteItem(end), "iter.current");
    CHECK(Values(a) == std::vector<int>{1, 2});
    CHECK(a.Head() == a1);
}

TEST_CASE("LinkedList merges and deletes its items", "[containers][list]") {
    Node::live = 0;
    std::vector<int> deleted;
    Node::deleted = &deleted;
    {
        List a, b, empty;
        for (int i = 0; i < 3; ++i) Push(a, i);
        for (int i = 10; i < 13; ++i) Push(b, i);
        a.Merge(b);
        CHECK(Values(a) == std::vector<int>{0, 1, 2, 10, 11, 12});
        CHECK(b.IsEmpty());
        a.Merge(empty);
        empty.Merge(a);
        CHECK(a.IsEmpty());
        CHECK(Values(empty) == std::vector<int>{0, 1, 2, 10, 11, 12});

        // Deleting through an iterator steps it to the next item first.
        std::vector<int> kept;
        for (List::Iterator it = empty.begin(); it;) {
            if (it->value % 2 == 0) {
                empty.DeleteItem(it);
            } else {
                kept.push_back(it->value);
                ++it;
            }
        }
        CHECK(kept == std::vector<int>{1, 11});
        CHECK(Values(empty) == std::vector<int>{1, 11});
        CHECK(deleted == std::vector<int>{0, 2, 10, 12});
        deleted.clear();
    }
    // The destructor deletes the rest, from the head.
    CHECK(deleted == std::vector<int>{1, 11});
    CHECK(Node::live == 0);
    Node::deleted = nullptr;
}
