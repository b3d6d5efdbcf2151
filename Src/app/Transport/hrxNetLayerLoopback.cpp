#include "app/Transport/hrxNetLayerLoopback.h"

#include <vector>

#include "app/Transport/hrxTransport.h"

hrxNetLayerLoopback::hrxNetLayerLoopback() : hrxNetLayerLoopback(u"direct;local;loopback") {}

hrxNetLayerLoopback::hrxNetLayerLoopback(const char16_t* schemes) : hrxNetLayerAbstractImpl(schemes) {}

int32_t hrxNetLayerLoopback::Connect(const char16_t* uri) {
  (void)uri;
  return kConnection;
}

void hrxNetLayerLoopback::Release(int32_t connection) { (void)connection; }

bool hrxNetLayerLoopback::Send(int32_t connection, const uint8_t* data, uint32_t length) {
  if (hrxTransport::Instance() == nullptr || data == nullptr) return true;
  // The receiver unscrambles in place; give it its own copy so the sender's block stays as built.
  std::vector<uint8_t> block(data, data + length);
  hrxTransport::Instance()->ReceivePacket(block.data(), length, TransportRoute{GetId(), connection});
  return true;
}

void hrxNetLayerLoopback::Tick() {}
