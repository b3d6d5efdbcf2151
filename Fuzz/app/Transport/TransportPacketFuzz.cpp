// Blocks from a peer handed to the transport as a net layer hands them over: the header, the
// control messages (connect request, accept, close) and data for sessions, with an endpoint that
// accepts every session. The first four bytes choose the connection the block arrives on.
#include <memory>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "zorez/Events/kvEventManager.h"

namespace {

bool AcceptAll(HRX_SESSION*, int32_t*, kv::kvString*) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t connection = TransportPacket::ReadInt32(data) & 3;
  std::vector<uint8_t> block(data + 4, data + size);

  // The readers alone.
  TransportPacket::ReadControlType(block.data(), block.size());
  TransportPacket::ReadConnectRequest(block.data(), block.size());
  TransportPacket::ReadClose(block.data(), block.size());
  TransportPacket::ReadAccept(block.data(), block.size());

  // The whole receiving path of a fresh transport.
  auto events = std::make_unique<kv::kvEventManager>();
  events->SetInstance(events.get());
  const int32_t queue = events->CreateQueue();
  auto transport = std::make_unique<hrxTransport>();
  transport->SetInstance(transport.get());
  auto* loopback = new hrxNetLayerLoopback();
  loopback->Register();
  transport->RegisterEndpoint(u"game_v1", AcceptAll);
  {
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    transport->ReceivePacket(block.data(), static_cast<uint32_t>(block.size()), TransportRoute{0, connection});
  }
  events->ProcessQueue(queue);
  transport->SetInstance(nullptr);
  transport.reset();
  events->SetInstance(nullptr);
  return 0;
}
