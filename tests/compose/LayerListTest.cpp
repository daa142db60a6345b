// The session's layer list owns its layers: erasing or clearing frees them,
// and nothing else does.

#include <gtest/gtest.h>

#include <vector>

#include "compose/LayerList.h"

namespace {

// Notes its id when it is released, then lets TLayer::Release do its work. The vector is held by
// reference and must outlive the list, so each test declares it first.
class CountedLayer : public TLayer {
 public:
  CountedLayer(int id, std::vector<int>& released) : id_(id), released_(released) {}
  void Release() override {
    released_.push_back(id_);
    TLayer::Release();
  }
  int id_;

 private:
  std::vector<int>& released_;
};

// The unchecked cast holds because these tests put nothing but CountedLayer objects into their
// lists.
int Id(TLayer* layer) { return static_cast<CountedLayer*>(layer)->id_; }

std::vector<int> Ids(const TLayerList& list) {
  std::vector<int> ids;
  for (TLayer* layer : list) ids.push_back(Id(layer));
  return ids;
}

TEST(LayerListTest, InsertKeepsTheOrderAndClampsTheIndex) {
  std::vector<int> released;
  TLayerList list;
  list.PushBack(new CountedLayer(1, released));
  list.Insert(0, new CountedLayer(0, released));
  // Index 99 lies past the two layers held, so the new one goes to the end.
  list.Insert(99, new CountedLayer(2, released));
  list.Insert(1, nullptr);  // nothing to take
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Id(list.back()), 2);
  EXPECT_TRUE(released.empty());
}

TEST(LayerListTest, EraseFreesOnlyThatLayerAndSwapFreesNone) {
  std::vector<int> released;
  TLayerList list;
  for (int id = 0; id < 3; ++id) list.PushBack(new CountedLayer(id, released));
  TLayer* last = list[2];
  list.Swap(0, 2);
  EXPECT_EQ(list.IndexOf(last), 0);
  EXPECT_TRUE(released.empty());
  // The swap turned {0, 1, 2} into {2, 1, 0}; index 1 still holds layer 1, and {2, 0} remains.
  list.Erase(1);
  EXPECT_EQ(released, (std::vector<int>{1}));
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 0}));
  list.Erase(5);  // past the end: nothing
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
}

TEST(LayerListTest, ClearAndTheListsEndFreeEveryLayerOnce) {
  std::vector<int> released;
  {
    TLayerList list;
    list.PushBack(new CountedLayer(0, released));
    list.PushBack(new CountedLayer(1, released));
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(released.size(), 2u);
    // The list stays usable after Clear. A total of three releases at the end shows that the two
    // cleared layers were not freed again.
    list.PushBack(new CountedLayer(2, released));
  }
  EXPECT_EQ(released.size(), 3u);
  EXPECT_EQ(released.back(), 2);
}

}  // namespace
