#pragma once
// Net layers move the transport's packets to another copy of the program or back into this one.
//
// Rules:
// - Every call into a layer comes under the transport lock: Tick from the transport thread, the
//   rest from transport operations. A layer that calls into the transport from a callback of its
//   own takes the transport lock first (hrxTransport::GetLock), then its own lock.
// - A layer delivers each whole block it receives with hrxTransport::ReceivePacket and reports a
//   dead connection with hrxTransport::OnConnectionLost, both with its route {layer id, connection}.
// - Ownership: whoever creates a layer deletes it after UnregisterLayer; a layer still registered
//   when the transport is destroyed is deleted by the transport.
#include <cstdint>

#include "zorez/Text/kvString.h"

class hrxNetLayerAbstract {
 public:
  virtual ~hrxNetLayerAbstract() = default;

  // Called once by hrxTransport::RegisterLayer; false keeps the layer out of the transport.
  virtual bool Open() = 0;
  // Called by hrxTransport::UnregisterLayer.
  virtual void Close() = 0;
  virtual bool IsOpen() const { return m_open; }
  // One more session uses the connection; the base does nothing.
  virtual void AddRef(int32_t connection) { (void)connection; }
  // Opens (or finds) a connection to the URI's address; the layer's connection id or -1.
  virtual int32_t Connect(const char16_t* uri) = 0;
  // A session that used the connection is gone; the layer may close it when none is left.
  virtual void Release(int32_t connection) = 0;
  // Delivers the whole block to the peer's transport as one block, or returns false.
  virtual bool Send(int32_t connection, const uint8_t* data, uint32_t length) = 0;
  // Whether this layer serves the URI's scheme.
  virtual bool AcceptsURI(const char16_t* uri) const = 0;
  // The layer id the transport gave it, -1 while not registered.
  virtual int32_t GetId() const = 0;
  // Registers the layer with hrxTransport::Instance(); the layer id or -1.
  virtual int32_t Register() = 0;
  // One poll from the transport thread: deliver what arrived, report dead connections.
  virtual void Tick() = 0;
  // The connection's remote address as the layer writes the host (and port) of its addresses
  // ("a.b.c.d:port", a Steam id); empty for an unknown connection or a layer without addresses
  // (the base).
  virtual kv::kvString GetRemoteAddress(int32_t connection) {
    (void)connection;
    return kv::kvString();
  }

 protected:
  bool m_open = false;
};

// The common base of concrete layers: a layer id and a list of schemes it serves.
class hrxNetLayerAbstractImpl : public hrxNetLayerAbstract {
 public:
  bool Open() override { return true; }
  void Close() override {}
  // True when the URI parses and its scheme equals one of the layer's schemes exactly.
  bool AcceptsURI(const char16_t* uri) const override;
  int32_t GetId() const override { return m_id; }
  int32_t Register() override;

 protected:
  // schemes: names separated by any of ",;: ", for example "direct;local;loopback".
  explicit hrxNetLayerAbstractImpl(const char16_t* schemes);

  int32_t m_id = -1;
  kv::kvString m_schemes;
};
