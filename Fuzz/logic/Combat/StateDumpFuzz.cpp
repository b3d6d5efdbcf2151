// A client's state dump printed as readable lines, as fieldrun_dump prints a file it is given.
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "fuzz/Support/FuzzTarget.h"
#include "logic/Combat/StateDump.h"
#include "logic/Core/LogicMessages.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  std::string text;
  logic::PrintStateDump(stream, text);
  dsp::CmdQueue::getInstance()->Clear();
  logic::DispatchLogicMessages();
  return 0;
}
