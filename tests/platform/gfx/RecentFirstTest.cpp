/*
 * Checks the two list operations behind a most-recent-first order, where the front is the newest
 * entry and the back the first to go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/RecentFirst.h"

namespace {

TEST(RecentFirst, BringToFrontKeepsTheOthersInOrder) {
  struct Case {
    int wanted;
    bool found;
    std::vector<int> after;
  };
  const Case cases[] = {
      {1, true, {1, 2, 3, 4}},
      {3, true, {3, 1, 2, 4}},
      {4, true, {4, 1, 2, 3}},
      {9, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<int> list{1, 2, 3, 4};
    EXPECT_EQ(gfx::BringToFront(list, [&](int v) { return v == c.wanted; }), c.found) << c.wanted;
    EXPECT_EQ(list, c.after) << c.wanted;
  }
}

TEST(RecentFirst, PushFrontDropsTheLeastRecentlyUsedAtCapacity) {
  std::vector<int> list;
  for (int v = 1; v <= 3; ++v) gfx::PushFront(list, v, 3);
  EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
  // The list 3, 2, 1 becomes 1, 3, 2, so pushing 4 at capacity 3 drops 2, although 1 was the
  // oldest insertion.
  gfx::BringToFront(list, [](int v) { return v == 1; });
  gfx::PushFront(list, 4, 3);
  EXPECT_EQ(list, (std::vector<int>{4, 1, 3}));
}

}  // namespace
