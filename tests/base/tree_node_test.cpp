/*
 * Checks an intrusive tree whose nodes hold the links themselves: search order, unlinking, the
 * insertion calls and recursive destruction. Item supplies the match test that find() relies on
 * and counts its live instances, so a test can tell how many nodes a delete took along. children()
 * flattens one level through firstChild() and nextSibling(), which lets the order be compared as a
 * vector.
 */
#include "base/tree_node.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item : TreeNode {
  static int alive;
  int32_t kind, key;
  Item(int32_t k = 0, int32_t y = 0) : kind(k), key(y) { ++alive; }
  ~Item() override { --alive; }
  bool match(int32_t k, int32_t y) const override { return k == kind && y == key; }
};
int Item::alive = 0;

std::vector<TreeNode*> children(const TreeNode& n) {
  std::vector<TreeNode*> v;
  for (TreeNode* c = n.firstChild(); c; c = c->nextSibling()) v.push_back(c);
  return v;
}

TEST(TreeNode, FindIsPreOrderFirstMatch) {
  Item root;
  auto* c1 = new Item(1, 7);
  auto* c2 = new Item(1, 5);
  auto* g1 = new Item(1, 5);  // child of c1: met before c2
  root.addChild(c1);
  root.addChild(c2);
  c1->addChild(g1);
  EXPECT_EQ(root.find(1, 5), g1);
  EXPECT_EQ(root.find(1, 7), c1);
  EXPECT_EQ(root.find(2, 5), nullptr);
  Item self(1, 5);
  self.addChild(new Item(1, 5));
  EXPECT_EQ(self.find(1, 5), &self);  // a parent before its children
}

TEST(TreeNode, UnlinkFirstChildPromotesSecond) {
  Item root;
  auto *a = new Item, *b = new Item, *c = new Item;
  root.addChild(a);
  root.addChild(b);
  root.addChild(c);
  a->unlink();
  EXPECT_EQ(children(root), (std::vector<TreeNode*>{b, c}));
  // The direct parent link sits on the first child: b takes it over when a leaves, while c finds
  // root through parent().
  EXPECT_EQ(b->parentLink(), &root);
  EXPECT_EQ(b->previousSibling(), nullptr);
  EXPECT_EQ(c->parent(), &root);
  EXPECT_EQ(a->parentLink(), nullptr);
  EXPECT_EQ(a->nextSibling(), nullptr);
  delete a;
  b->unlink();  // first and last: parent has only c
  c->unlink();  // the only child
  EXPECT_EQ(root.firstChild(), nullptr);
  delete b;
  delete c;
}

TEST(TreeNode, InsertionVariants) {
  Item root;
  auto *a = new Item, *b = new Item, *c = new Item, *d = new Item;
  EXPECT_EQ(root.addFirstChild(b), 1);
  EXPECT_EQ(root.addFirstChild(a), 1);
  EXPECT_EQ(a->parentLink(), &root);
  EXPECT_EQ(b->parentLink(), nullptr);
  EXPECT_EQ(b->appendSibling(d), 1);
  EXPECT_EQ(root.insertAfter(c, b), 1);
  EXPECT_EQ(children(root), (std::vector<TreeNode*>{a, b, c, d}));
  EXPECT_EQ(root.addFirstChild(nullptr), 0);
  Item loose;
  EXPECT_EQ(root.insertAfter(&loose, nullptr), 0);
  Item other;
  EXPECT_EQ(loose.appendSibling(&other), 0);  // not part of a tree
  // An absolute count holds only if the earlier tests left no item alive; the next test measures
  // from a starting value instead.
  EXPECT_EQ(Item::alive, 7);  // root, a-d, loose, other
}

TEST(TreeNode, DestroyingANodeDestroysItsSubtree) {
  const int before = Item::alive;
  auto* root = new Item;
  for (int i = 0; i < 3; ++i) {
    auto* c = new Item;
    root->addChild(c);
    c->addChild(new Item);
    c->addChild(new Item);
  }
  // One root, three children and two grandchildren under each: 1 + 3 + 3 * 2 = 10.
  EXPECT_EQ(Item::alive, before + 10);
  Item keeper;
  keeper.addChild(root);
  delete root;  // unlinks itself from keeper too
  EXPECT_EQ(keeper.firstChild(), nullptr);
  EXPECT_EQ(Item::alive, before + 1);
}

}  // namespace
