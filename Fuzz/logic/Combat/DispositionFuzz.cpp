// A unit disposition as a control command brings it from another player: read as the battle reads
// it and applied to a fresh combat state.
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "fuzz/Support/FuzzTarget.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Disposition.h"
#include "logic/Core/LogicMessages.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  {
    logic::CombatState cs;
    logic::ApplyDisposition(stream, cs);
  }
  dsp::CmdQueue::getInstance()->Clear();
  logic::DispatchLogicMessages();
  return 0;
}
