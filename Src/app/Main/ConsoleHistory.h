#pragma once
// app::ConsoleHistory: the last 20 console lines typed, kept in the registry profile as the
// console window keeps them ("UIConsole\History": "Item0" .. "Item19" and "LastItem", the
// index where the ring starts), so typed lines outlive the run and every way of typing them
// shares one history. Main thread.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

namespace app {

class ConsoleHistory {
 public:
  static constexpr int32_t kItems = 20;

  // Records a typed line: an equal older entry is removed, the line becomes the newest, the
  // oldest goes when there are more than 20; the ring is written back from item 0 ("LastItem" 0).
  // Empty lines are not recorded.
  static void Record(const kv::kvString& line);
  // Item `index` of the ring ("Item<index>"), "" when unset.
  static kv::kvString Item(int32_t index);
  // The index where the ring starts ("LastItem", 0 when unset or out of range).
  static int32_t Start();
  // The entries from the oldest to the newest, empty ones included (20 of them).
  static std::vector<kv::kvString> Entries();
};

}  // namespace app
