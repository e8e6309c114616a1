#include "resources/classes/first_slot_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lumov {
namespace {

int32_t Scan(const std::vector<int32_t>& list, int32_t symbol) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == symbol) return static_cast<int32_t>(i);
  }
  return -1;
}

// A list of names that grows and is cut back, as a class's methods and fields
// are while it is compiled and recompiled: the index always answers what a
// scan of the list answers.
TEST(FirstSlotIndex, AnswersWhatAScanAnswers) {
  std::mt19937 random(16);
  std::vector<int32_t> list;
  TFirstSlotIndex index;
  auto at = [&list](size_t i) { return list[i]; };
  for (int step = 0; step < 20000; ++step) {
    if (random() % 150 == 0) {
      // Cut back, or emptied as Reset does.
      list.resize(random() % 3 == 0 ? 0 : list.size() / 2);
      if (list.empty()) index.Clear();
    } else {
      // Repeats of a name are common (overrides).
      list.push_back(static_cast<int32_t>(random() % 600));
    }
    const int32_t symbol = static_cast<int32_t>(random() % 650);
    ASSERT_EQ(index.Find(symbol, list.size(), at), Scan(list, symbol))
        << "step " << step << ", " << list.size() << " names";
  }
}

}  // namespace
}  // namespace lumov
