/*
 * Keeps the history in the profile alone, with no copy in memory. Record reads the whole ring in
 * order, edits that list and writes it back.
 */
#include "app/Main/ConsoleHistory.h"

#include <algorithm>
#include <string>

#include "zorez/Settings/kvProfile.h"

namespace app {
namespace {

constexpr const char16_t* kSection = u"UIConsole\\History";

kv::kvString ItemName(int32_t index) {
  kv::kvString name(u"Item");
  name += kv::kvString::FromUtf8(std::to_string(index));
  return name;
}

}  // namespace

kv::kvString ConsoleHistory::Item(int32_t index) { return kv::kvProfile::Instance().ReadString(kSection, ItemName(index), u""); }

int32_t ConsoleHistory::Start() {
  const int32_t start = kv::kvProfile::Instance().ReadInt(kSection, u"LastItem", 0);
  // Keeps the start within 0 to 19, so the modulo in Entries yields valid item numbers: start 18
  // reads 18, 19, 0, 1 and so on.
  return start < 0 || start >= kItems ? 0 : start;
}

std::vector<kv::kvString> ConsoleHistory::Entries() {
  const kv::kvProfile& profile = kv::kvProfile::Instance();
  const int32_t start = Start();
  std::vector<kv::kvString> entries;
  for (int32_t i = 0; i < kItems; ++i) entries.push_back(profile.ReadString(kSection, ItemName((start + i) % kItems), u""));
  return entries;
}

void ConsoleHistory::Record(const kv::kvString& line) {
  if (line.empty()) return;
  std::vector<kv::kvString> entries = Entries();
  // Repeating a line that occurs once leaves 20 entries and drops nothing else; a new line makes
  // 21, and the oldest goes.
  entries.erase(std::remove(entries.begin(), entries.end(), line), entries.end());
  entries.push_back(line);
  while (entries.size() > static_cast<size_t>(kItems)) entries.erase(entries.begin());
  const kv::kvProfile& profile = kv::kvProfile::Instance();
  for (size_t i = 0; i < entries.size(); ++i) profile.WriteString(kSection, ItemName(static_cast<int32_t>(i)), entries[i]);
  // The oldest entry is now Item0, so a former start such as 5 would rotate the order.
  profile.WriteInt(kSection, u"LastItem", 0);
}

}  // namespace app
