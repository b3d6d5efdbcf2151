// The "weapons" text of an air trajectory's key point (little-endian UTF-16 units), applied to an
// aircraft's weapon switches twice over, as two key points in a row would.
#include <map>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Tactics/AircraftMover.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  std::map<int32_t, logic::squad::AircraftMover::WeaponUsageInfo> weapons;
  logic::squad::AircraftMover::ApplyWeaponsText(text, weapons);
  logic::squad::AircraftMover::ApplyWeaponsText(text, weapons);
  return 0;
}
