/*
 * Carries text stores over transport sessions: sending passes the store's bytes straight to the
 * transport, and reading rebuilds a store from the event being dispatched.
 */
#include "ui/Multiplayer/SessionMessages.h"

#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxTransport.h"
#include "zorez/Events/kvEventManager.h"

bool SendSessionMessage(int32_t session, const kv::kvDataStorage& message) {
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr || session == -1) return false;
  return transport->Send(session, reinterpret_cast<const uint8_t*>(message.Data()), message.ByteSize());
}

bool ReadSessionMessage(int32_t queue, int32_t& session, kv::kvDataStorage& message) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  // This test must precede the header read and the size subtraction below, which both rely on a
  // full header. A packet of exactly the header's size passes and gives a store built from zero
  // bytes.
  if (event == nullptr || event->payload == nullptr || event->size < TransportPacket::kHeaderSize) return false;
  const auto* bytes = static_cast<const uint8_t*>(event->payload);
  session = TransportPacket::ReadInt32(bytes + 4);
  message = kv::kvDataStorage(bytes + TransportPacket::kHeaderSize,
                              static_cast<uint32_t>(event->size - TransportPacket::kHeaderSize));
  return true;
}
