/*
 * Keeps each node's children as a doubly linked sibling list whose first member alone points up to
 * the parent. Insertion and unlinking preserve that rule, and parent() depends on it when it walks
 * back to the first sibling. A node owns its children and deletes them with itself, so they must
 * come from new.
 */
#include "base/tree_node.h"

TreeNode::~TreeNode() {
  if (next_ || prev_ || parent_) unlink();
  while (firstChild_) delete firstChild_;  // each child's unlink promotes its next sibling
}

bool TreeNode::match(int32_t, int32_t) const { return false; }

TreeNode* TreeNode::parent() const {
  const TreeNode* n = this;
  while (n->prev_) n = n->prev_;
  return n->parent_;
}

int TreeNode::addChild(TreeNode* node) {
  if (!node) return 0;
  if (!firstChild_) return addFirstChild(node);
  TreeNode* last = firstChild_;
  while (last->next_) last = last->next_;
  return insertAfter(node, last);
}

int TreeNode::addFirstChild(TreeNode* node) {
  if (!node) return 0;
  node->next_ = firstChild_;
  node->prev_ = nullptr;
  node->parent_ = this;
  if (firstChild_) {
    firstChild_->prev_ = node;
    firstChild_->parent_ = nullptr;
  }
  firstChild_ = node;
  return 1;
}

int TreeNode::appendSibling(TreeNode* node) {
  // A node with no links at all is a lone root, and it gets no siblings here.
  if (!node || (!parent_ && !prev_ && !next_)) return 0;
  TreeNode* last = this;
  while (last->next_) last = last->next_;
  return insertAfter(node, last);
}

// Overwrites the links of node without detaching it, so it must already be unlinked from any
// earlier place.
int TreeNode::insertAfter(TreeNode* node, TreeNode* after) {
  if (!node || !after) return 0;
  node->prev_ = after;
  node->next_ = after->next_;
  node->parent_ = nullptr;
  if (after->next_) after->next_->prev_ = node;
  after->next_ = node;
  return 1;
}

// Depth first: the node itself, then each child's whole subtree before the next child.
TreeNode* TreeNode::find(int32_t kind, int32_t key) {
  if (match(kind, key)) return this;
  for (TreeNode* c = firstChild_; c; c = c->next_)
    if (TreeNode* hit = c->find(kind, key)) return hit;
  return nullptr;
}

void TreeNode::unlink() {
  if (next_ && prev_) {
    prev_->next_ = next_;
    next_->prev_ = prev_;
  } else if (next_) {
    next_->prev_ = nullptr;
    // The successor becomes the first sibling, so it takes over the parent link.
    next_->parent_ = parent_;
    if (parent_) parent_->firstChild_ = next_;
  } else if (prev_) {
    prev_->next_ = nullptr;
  } else if (parent_) {
    parent_->firstChild_ = nullptr;
  }
  next_ = prev_ = parent_ = nullptr;
}
