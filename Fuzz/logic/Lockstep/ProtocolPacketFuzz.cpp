// A lock-step protocol packet as it arrives from the transport (header and archive), decoded and
// applied: the first byte picks the receiver (even the game server, odd a game client).
// Packets reach 2 MB and their nesting only shows at that size: Fuzz/CMakeLists.txt gives this
// target libFuzzer's -max_len of 2 MB.

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Lockstep/ProtocolPacketFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::ApplyProtocolPacket(data[0], data + 1, size - 1);
  return 0;
}
