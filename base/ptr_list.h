// The program's one collection: a doubly linked list of pointers.
// Lists never own their items; removing an item or destroying the list leaves the object alone.
#pragma once

#include <cstdint>
#include <new>

template <class T>
class PtrList {
 public:
  PtrList() = default;
  PtrList(const PtrList&) = delete;
  PtrList& operator=(const PtrList&) = delete;
  virtual ~PtrList() { clear(); }

  // 1 when appended, 0 when no node could be allocated (the list is unchanged then).
  virtual int append(const T& item) { return linkAfter(lastNode(), item); }

  // For 0 <= index < count the item gets that index; otherwise it is appended.
  // 1 on success, 0 when no node could be allocated (the list is unchanged then).
  virtual int insertAt(const T& item, int32_t index) {
    if (index < 0 || index >= count_) return linkAfter(lastNode(), item);
    Node* before = &head_;
    while (index-- > 0) before = before->next;
    return linkAfter(before, item);
  }

  // Removes the first node holding the item; the item, or null when none holds it.
  virtual T remove(const T& item) {
    for (Node* n = head_.next; n; n = n->next)
      if (n->value == item) return unlinkNode(n);
    return nullptr;
  }

  // A negative index means the last item; an index >= count removes nothing.
  virtual T removeAt(int32_t index) {
    Node* n = nodeAt(index < 0 ? count_ - 1 : index);
    return n ? unlinkNode(n) : nullptr;
  }

  // A negative index or one past the end gives the last item; an empty list gives null.
  // The Window menu relies on this clamping.
  T itemAt(int32_t index) const {
    if (count_ == 0) return nullptr;
    if (index < 0 || index >= count_) return lastNode()->value;
    return nodeAt(index)->value;
  }

  // Strict accessor: null for any index outside 0 .. count - 1.
  T at(int32_t index) const {
    const Node* n = nodeAt(index);
    return n ? n->value : nullptr;
  }

  int32_t count() const { return count_; }

  int32_t indexOf(const T& item) const {
    int32_t i = 0;
    for (const Node* n = head_.next; n; n = n->next, ++i)
      if (n->value == item) return i;
    return -1;
  }

  void clear() {
    Node* n = head_.next;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    head_.next = nullptr;
    tail_ = nullptr;
    count_ = 0;
  }

 private:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    T value{};
  };

 public:
  // Forward iteration, so that walking a list costs one step per item.
  class const_iterator {
   public:
    explicit const_iterator(const Node* n) : n_(n) {}
    T operator*() const { return n_->value; }
    const_iterator& operator++() {
      n_ = n_->next;
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return n_ != o.n_; }

   private:
    const Node* n_;
  };
  const_iterator begin() const { return const_iterator(head_.next); }
  const_iterator end() const { return const_iterator(nullptr); }

 private:
  Node* nodeAt(int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* n = head_.next;
    while (index-- > 0) n = n->next;
    return n;
  }
  Node* lastNode() const { return tail_ ? tail_ : const_cast<Node*>(&head_); }
  int linkAfter(Node* before, const T& item) {
    Node* n = new (std::nothrow) Node;
    if (!n) return 0;
    n->value = item;
    n->prev = before;
    n->next = before->next;
    if (before->next) before->next->prev = n;
    before->next = n;
    if (before == lastNode()) tail_ = n;
    ++count_;
    return 1;
  }
  T unlinkNode(Node* n) {
    if (!n->prev) return nullptr;  // not in a list
    n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    if (tail_ == n) tail_ = n->prev == &head_ ? nullptr : n->prev;
    T value = n->value;
    delete n;
    --count_;
    return value;
  }

  Node head_;  // sentinel: head_.next is the first node, the first node's prev is &head_
  Node* tail_ = nullptr;  // last node, so that appending costs no walk
  int32_t count_ = 0;
};
