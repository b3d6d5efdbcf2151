/*
 * Saves and loads the head of a saved game in a fixed order, type and time first, and turns the
 * time into raw bytes and back.
 */
#include "logic/Game/GameInfo.h"

#include <vector>

#include "zorez/Archive/Archive.h"

namespace logic {

GAME_INFO::GAME_INFO() : creationTime(app::LocalTimeNow()) {}

void GAME_INFO::Serialize(kv::Archive& ar) {
  // The time travels as the 16 bytes of the Windows record: eight little-endian 16-bit fields.
  uint16_t* fields[] = {&creationTime.year, &creationTime.month,  &creationTime.dayOfWeek, &creationTime.day,
                        &creationTime.hour, &creationTime.minute, &creationTime.second,    &creationTime.milliseconds};
  std::vector<uint8_t> block(kTimeBytes);
  if (ar.IsSaving()) {
    for (size_t i = 0; i < 8; ++i) {
      block[2 * i] = static_cast<uint8_t>(*fields[i] & 0xFF);
      block[2 * i + 1] = static_cast<uint8_t>(*fields[i] >> 8);
    }
  }
  ar.Member("type", type).Member("creationTime", block);
  // The size check must come before the bytes are read back, since a loaded block may have another
  // length.
  if (ar.Failed()) return;
  if (ar.IsLoading()) {
    if (block.size() != kTimeBytes) {
      ar.MarkFailed("logic::GAME_INFO::Serialize", "the creation time is not 16 bytes");
      return;
    }
    // Low byte first, matching the saving loop: the year 2024 is 0x07E8, stored as E8 07 and
    // rebuilt as 0xE8 | 0x07 << 8.
    for (size_t i = 0; i < 8; ++i) *fields[i] = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
  }
  ar.Member("gameTime", gameTime)
      .Member("difficulty", difficulty)
      .Member("localCombatantID", localCombatantID)
      .Member("scenario", scenario)
      .Member("campaignPoints", campaignPoints);
}

}  // namespace logic
