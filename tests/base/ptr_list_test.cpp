/*
 * Exercises the pointer list through its public calls and compares the resulting order, using
 * addresses of plain ints as items. Fixture tests start from a, b, c, and a helper copies the list
 * into a vector so one comparison covers both order and length. The last two tests build their own
 * lists to check that items are not owned and that a failed allocation changes nothing.
 */
#include "base/ptr_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "nothrow_failure.h"

namespace {

// Only the addresses matter; the values are never read.
int a, b, c, x;

std::vector<int*> items(const PtrList<int*>& l) {
  std::vector<int*> v;
  for (int* p : l) v.push_back(p);
  return v;
}

struct PtrListTest : ::testing::Test {
  PtrList<int*> list;
  void SetUp() override {
    list.append(&a);
    list.append(&b);
    list.append(&c);
  }
};

struct InsertCase {
  int32_t index;
  std::vector<int*> expected;
};

TEST_F(PtrListTest, InsertAtPlacesOrAppends) {
  const InsertCase cases[] = {
      {0, {&x, &a, &b, &c}},  {1, {&a, &x, &b, &c}},  {2, {&a, &b, &x, &c}},
      {3, {&a, &b, &c, &x}},  {-1, {&a, &b, &c, &x}}, {99, {&a, &b, &c, &x}},
  };
  // A fresh list for each case keeps one insertion from shifting the next case's indexes.
  for (const auto& tc : cases) {
    PtrList<int*> l;
    l.append(&a);
    l.append(&b);
    l.append(&c);
    EXPECT_EQ(l.insertAt(&x, tc.index), 1);
    EXPECT_EQ(items(l), tc.expected) << "index " << tc.index;
    EXPECT_EQ(l.count(), 4);
    EXPECT_EQ(l.at(3), tc.expected[3]);
  }
}

TEST_F(PtrListTest, ItemAtClampsButAtIsStrict) {
  EXPECT_EQ(list.itemAt(-1), &c);
  EXPECT_EQ(list.itemAt(list.count() + 5), &c);
  EXPECT_EQ(list.itemAt(1), &b);
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_EQ(list.at(3), nullptr);
  PtrList<int*> empty;
  EXPECT_EQ(empty.itemAt(0), nullptr);
  EXPECT_EQ(empty.itemAt(-1), nullptr);
}

TEST_F(PtrListTest, RemoveAtBounds) {
  EXPECT_EQ(list.removeAt(8), nullptr);
  EXPECT_EQ(list.count(), 3);
  // Here -1 means the last item, while the too-large index 8 above removes nothing.
  EXPECT_EQ(list.removeAt(-1), &c);
  EXPECT_EQ(items(list), (std::vector<int*>{&a, &b}));
  EXPECT_EQ(list.removeAt(0), &a);
  EXPECT_EQ(list.removeAt(0), &b);
  EXPECT_EQ(list.removeAt(0), nullptr);
  EXPECT_EQ(list.count(), 0);
  // The list still works after being emptied from the back and front.
  list.append(&x);
  EXPECT_EQ(items(list), (std::vector<int*>{&x}));
}

TEST_F(PtrListTest, DuplicatesRemoveAndIndexTheFirst) {
  list.append(&a);  // a b c a
  EXPECT_EQ(list.indexOf(&a), 0);
  EXPECT_EQ(list.remove(&a), &a);
  EXPECT_EQ(items(list), (std::vector<int*>{&b, &c, &a}));
  EXPECT_EQ(list.indexOf(&a), 2);
  EXPECT_EQ(list.remove(&x), nullptr);
  EXPECT_EQ(list.indexOf(&x), -1);
  EXPECT_EQ(PtrList<int*>().indexOf(&a), -1);
}

// Removing the last item must leave the new last one ready for appending: a b c, a b, a b x, a b,
// a b c.
TEST_F(PtrListTest, AppendAfterRemovingLastKeepsOrder) {
  list.remove(&c);
  list.append(&x);
  list.removeAt(-1);
  list.append(&c);
  EXPECT_EQ(items(list), (std::vector<int*>{&a, &b, &c}));
}

struct Tracked {
  static int alive;
  Tracked() { ++alive; }
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(PtrList, ClearAndDestroyLeaveItemsAlive) {
  Tracked t1, t2;
  {
    PtrList<Tracked*> l;
    l.append(&t1);
    l.append(&t2);
    l.clear();
    EXPECT_EQ(l.count(), 0);
    // Leaves the list non-empty, so its destructor also has an item it must not delete.
    l.append(&t1);
  }
  EXPECT_EQ(Tracked::alive, 2);
}

TEST(PtrList, ShortageLeavesListUnchanged) {
  PtrList<int*> l;
  l.append(&a);
  l.append(&b);
  failNothrowNew = 1;
  EXPECT_EQ(l.append(&x), 0);
  // The failed append used up the counter, so it is set again for the insertion.
  failNothrowNew = 1;
  EXPECT_EQ(l.insertAt(&x, 1), 0);
  failNothrowNew = 0;
  EXPECT_EQ(items(l), (std::vector<int*>{&a, &b}));
}

}  // namespace
