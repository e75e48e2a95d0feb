// Links objects into a tree of first child and siblings (the menu model is built on it).
#pragma once

#include <cstdint>

class TreeNode {
 public:
  TreeNode() = default;
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;
  // Unlinks the node, then destroys all its children with their subtrees.
  virtual ~TreeNode();
  virtual bool match(int32_t kind, int32_t key) const;

  TreeNode* firstChild() const { return firstChild_; }
  TreeNode* nextSibling() const { return next_; }
  TreeNode* previousSibling() const { return prev_; }
  // Only the first child of a node holds the parent link.
  TreeNode* parentLink() const { return parent_; }
  // The parent of any child, reached through the first sibling.
  TreeNode* parent() const;

  int addChild(TreeNode* node);
  int addFirstChild(TreeNode* node);
  int appendSibling(TreeNode* node);
  int insertAfter(TreeNode* node, TreeNode* after);
  TreeNode* find(int32_t kind, int32_t key);
  void unlink();

 private:
  TreeNode* next_ = nullptr;
  TreeNode* prev_ = nullptr;
  TreeNode* firstChild_ = nullptr;
  TreeNode* parent_ = nullptr;
};
