// A file of the save folder as the save and load pages' list reads it: the magic, the menu save's
// size limit, the zlib body and the description record, nothing after it.
#include <cstdint>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Game/GameInfo.h"
#include "ui/FrontEnd/SaveLoadListProcessor.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::kvMemStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
  logic::GAME_INFO info;
  SaveLoadListProcessor::ReadHeader(stream, info);
  return 0;
}
