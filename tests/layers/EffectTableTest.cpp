// The effect table: each row's value lives in its own place of the shared
// values and of the copy a pass works from.

#include <gtest/gtest.h>

#include "layers/EffectTable.h"
#include "layers/EffectValues.h"

namespace {

TEST(EffectTableTest, EachEffectReadsAndWritesItsOwnValue) {
  for (const TEffectInfo& e : kEffectTable) {
    SCOPED_TRACE(e.Caption);
    EXPECT_EQ(&Effect(e.Id), &e);
    TEffectParams shared;
    (shared.*e.Param).store(e.High);
    const TEffectValues copy = shared.Snapshot();
    EXPECT_TRUE(copy.Any());
    for (const TEffectInfo& other : kEffectTable) EXPECT_EQ(copy.*other.Value, &other == &e ? e.High : 0) << other.Caption;

    TEffectParams stored;
    stored.Store(copy);
    for (const TEffectInfo& other : kEffectTable)
      EXPECT_EQ((stored.*other.Param).load(), &other == &e ? e.High : 0) << other.Caption;
  }
  EXPECT_FALSE(TEffectValues{}.Any());
}

}  // namespace
