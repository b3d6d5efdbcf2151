// A replay file read by the replay manager's loader, then the bytes of every record loaded walked.
#include <climits>
#include <memory>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Game/ReplayManager.h"
#include "zorez/Text/kvString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* manager = new logic::ReplayManager();
  const std::string path = fuzz::WriteScratchFile(data, size, ".rep");
  logic::ReplayInfo replay;
  if (manager->Load(replay, kv::kvString::FromUtf8(path))) {
    for (const auto& channel : replay.channels) {
      if (!channel) continue;
      for (const auto& [time, record] : channel->records) {
        volatile uint8_t sink = 0;
        for (uint8_t b : record->data) sink = static_cast<uint8_t>(sink ^ b);
        (void)time;
      }
    }
  }
  replay.Clear();
  return 0;
}
