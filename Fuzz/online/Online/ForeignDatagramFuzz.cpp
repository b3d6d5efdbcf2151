// The online engine's hand-over of datagrams that the GT2 protocol does not know. The input's
// first byte picks which services exist (bit 0 the query-and-report wrapper, bit 1 the peer
// wrapper); the rest is the datagram. Whether it is handled must follow from its first bytes.
#include <cstring>

#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsEngine.h"
#include "platform/GameSpy/GameSpy.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  gs::Engine engine;
  const bool peer = (data[0] & 2) != 0;
  if ((data[0] & 1) != 0) engine.GetQRWrapper();
  if (peer) engine.GetPeerWrapper();
  const uint8_t* bytes = data + 1;
  const int32_t length = static_cast<int32_t>(size - 1);
  const bool handled = engine.HandleForeignDatagram(0x0100007F, 44497, bytes, length);
  const bool query = length >= 3 && bytes[0] == 0xFE && bytes[1] == 0xFD;
  const bool nat = length >= 6 && std::memcmp(bytes, platform::gamespy::kNatMagic, 6) == 0;
  // The report is never started here, so only the peer wrapper and NAT negotiation take bytes.
  Check(handled == ((query && peer) || nat));
  return 0;
}
