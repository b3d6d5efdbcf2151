#pragma once
// An in-process layer that names the remote end of its one connection by a fixed address, as the
// UDP layer names a peer's socket ("a.b.c.d:port"): the tests' stand-in for the connection of
// another machine. Sessions over it share that connection, as every in-process layer's do.
#include "app/Transport/hrxNetLayerLoopback.h"
#include "zorez/Text/kvString.h"

namespace test {

class AddressedLoopback : public hrxNetLayerLoopback {
 public:
  AddressedLoopback(const char16_t* schemes, const char16_t* address) : hrxNetLayerLoopback(schemes), m_address(address) {}
  kv::kvString GetRemoteAddress(int32_t connection) override {
    return connection == kConnection ? m_address : kv::kvString();
  }

 private:
  kv::kvString m_address;
};

}  // namespace test
