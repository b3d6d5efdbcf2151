#pragma once
// The in-process layer: every packet sent is handed straight back to this process's transport,
// on the sender's thread and inside the sender's hold of the transport lock. Every session over it
// shares connection 1 and is told apart by its session id. Schemes "direct", "local", "loopback".
// It never fails and never loses a connection.
#include "app/Transport/hrxNetLayer.h"

class hrxNetLayerLoopback : public hrxNetLayerAbstractImpl {
 public:
  static constexpr int32_t kConnection = 1;

  hrxNetLayerLoopback();
  // The same layer for other schemes (separated by ",;: "): a test gives a second scheme its own
  // route, so that a session over it is not the host's "local://" one.
  explicit hrxNetLayerLoopback(const char16_t* schemes);

  int32_t Connect(const char16_t* uri) override;
  void Release(int32_t connection) override;
  // Delivers at once; true whatever the receiver made of the packet.
  bool Send(int32_t connection, const uint8_t* data, uint32_t length) override;
  void Tick() override;
};
