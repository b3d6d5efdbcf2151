// A lock-step protocol packet as it arrives from the transport (header and archive), decoded and
// applied: the first byte picks the receiver (even the game server, odd a game client).
// Packets reach 2 MB and their nesting only shows at that size, so the target sets libFuzzer's
// -max_len to 2 MB itself unless the command line gives one.
#include <cstring>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Lockstep/ProtocolPacketFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char maxLen[] = "-max_len=2097152";
  static std::vector<char*> args;
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, maxLen);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::ApplyProtocolPacket(data[0], data + 1, size - 1);
  return 0;
}
