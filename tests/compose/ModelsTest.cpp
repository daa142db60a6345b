// The run-state and after-done models announce a change once, and only a
// real one; the after-done choice keeps its numbers and refuses others.

#include <gtest/gtest.h>

#include <vector>

#include "compose/AfterDoneChoice.h"
#include "compose/RunState.h"

namespace {

TEST(RunStateModelTest, StartsIdleAndAnnouncesEachChangeOnce) {
  TRunStateModel model;
  std::vector<TRunState> seen;
  // Connected without a receiver object, the lambda runs inside Set itself, so seen is complete
  // without an event loop.
  QObject::connect(&model, &TRunStateModel::Changed, [&](TRunState s) { seen.push_back(s); });
  EXPECT_EQ(model.State(), TRunState::Idle);
  for (TRunState s : {TRunState::Running, TRunState::Running, TRunState::Paused, TRunState::Running, TRunState::Idle,
                      TRunState::Idle})
    model.Set(s);
  // Six calls give four signals: the second Running and the second Idle repeat the state already
  // held.
  EXPECT_EQ(seen, (std::vector<TRunState>{TRunState::Running, TRunState::Paused, TRunState::Running, TRunState::Idle}));
  EXPECT_EQ(model.State(), TRunState::Idle);
}

TEST(AfterDoneModelTest, KeepsTheNumbersAndIgnoresOthers) {
  TAfterDoneModel model;
  std::vector<int> seen;
  QObject::connect(&model, &TAfterDoneModel::Changed, [&](TAfterDone v) { seen.push_back(int(v)); });
  EXPECT_EQ(model.Value(), TAfterDone::OpenFolder);
  EXPECT_EQ(model.Index(), 2);
  const struct {
    int index;
    int held;
  } steps[] = {{5, 5}, {5, 5}, {-1, 5}, {6, 5}, {0, 0}, {3, 3}, {2, 2}};
  // The indexes 0 to 5 are valid; -1 and 6 leave the held 5 in place.
  for (const auto& step : steps) {
    model.SetIndex(step.index);
    EXPECT_EQ(model.Index(), step.held) << step.index;
  }
  // Seven steps give four signals, since the repeated 5 and the two refused indexes stay silent.
  EXPECT_EQ(seen, (std::vector<int>{5, 0, 3, 2}));
  model.Set(TAfterDone::ShutDown);
  EXPECT_EQ(model.Index(), 5);
  // Together with OpenFolder as 2 and ShutDown as 5 above, this pins every index from 0 to 5 to
  // its choice.
  EXPECT_EQ(int(TAfterDone::NoAction), 0);
  EXPECT_EQ(int(TAfterDone::Exit), 1);
  EXPECT_EQ(int(TAfterDone::ExitAndOpenFolder), 3);
  EXPECT_EQ(int(TAfterDone::Restart), 4);
}

}  // namespace
