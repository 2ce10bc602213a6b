// The fifteen statistics' fifty-entry histories and their colour levels.
#include "stats/history.h"

#include <algorithm>

#include "core/state.h"
#include "stats/sampling.h"

namespace {

constexpr int kAvailableStatistic = 2;
constexpr int kAllocStatistic = 3;
constexpr int kSwapStatistic = 4;
constexpr float kStartingAvailFraction = 0.01F;

// How a statistic's value reaches a level: strictly above, strictly below, or at most the bound.
enum class Sense { Above, Below, AtMost };
struct LevelRule {
  Sense sense;
  float red;
  float yellow;
};
constexpr LevelRule kResidentRule{Sense::Above, 0.5F, 0.3F};
constexpr LevelRule kFreeRule{Sense::Below, 0.25F, 0.5F};
constexpr LevelRule kDriveRule{Sense::AtMost, 10.0F, 25.0F};

bool Reaches(Sense sense, float value, float bound) {
  switch (sense) {
    case Sense::Above:
      return value > bound;
    case Sense::Below:
      return value < bound;
    case Sense::AtMost:
      return value <= bound;
  }
  return false;
}

LevelRule RuleOf(int statistic) {
  if (statistic == 0) {
    return kResidentRule;
  }
  if (statistic < kSwapStatistic) {
    return kFreeRule;
  }
  if (statistic == kSwapStatistic) {
    return {Sense::Above, SwapRedLevel.load(std::memory_order_relaxed),
            SwapYellowLevel.load(std::memory_order_relaxed)};
  }
  return kDriveRule;
}

// Drive statistic 6 (D) and on are recorded only up to the highest drive.
bool IsRecorded(int statistic) {
  return statistic <= kFirstDriveStatistic ||
         DriveNumberOf(statistic) <= HighDriveLetter.load(std::memory_order_relaxed);
}

void ShiftHistory(int statistic) {
  std::copy(GraphArrays[statistic] + 1, GraphArrays[statistic] + kHistoryLength,
            GraphArrays[statistic]);
  std::copy(ColorArrays[statistic] + 1, ColorArrays[statistic] + kHistoryLength,
            ColorArrays[statistic]);
}

// The part of the drive in use; a drive that cannot be read records no reading.
float DriveInUse(int statistic) {
  const float percentFree = ComputeFree(DriveNumberOf(statistic), 0);
  if (IsNoReading(statistic, percentFree)) {
    return kDriveNotReady;
  }
  return static_cast<float>(1.0 - percentFree / 100.0);
}

}  // namespace

void ResetHistories() {
  for (int s = 0; s < kStatisticCount; ++s) {
    const bool startsAtOnePercent = s == kAvailableStatistic || s == kAllocStatistic;
    std::fill_n(GraphArrays[s], kHistoryLength, startsAtOnePercent ? kStartingAvailFraction : 0.0F);
    std::fill_n(ColorArrays[s], kHistoryLength, static_cast<SHORT>(CLR_DARKGREEN));
  }
}

void AppendHistories() {
  constexpr int kNewest = kHistoryLength - 1;
  for (int s = 0; s < kStatisticCount; ++s) {
    if (IsRecorded(s)) {
      ShiftHistory(s);
    }
  }
  for (int s = 0; s < kFirstDriveStatistic; ++s) {
    GraphArrays[s][kNewest] = MemoryFraction(s);
  }
  for (int s = kFirstDriveStatistic; s < kStatisticCount; ++s) {
    if (IsRecorded(s)) {
      GraphArrays[s][kNewest] = DriveInUse(s);
    }
  }
}

bool IsNoReading(int statistic, float value) {
  return statistic >= kFirstDriveStatistic && value < 0.0F;
}

// Red, then yellow, then dark green: the first test that holds decides; NaN passes none.
LONG LevelColor(int statistic, float value) {
  if (IsNoReading(statistic, value)) {
    return kNoReadingColor;
  }
  const LevelRule rule = RuleOf(statistic);
  if (Reaches(rule.sense, value, rule.red)) {
    return CLR_RED;
  }
  if (Reaches(rule.sense, value, rule.yellow)) {
    return CLR_YELLOW;
  }
  return CLR_DARKGREEN;
}
