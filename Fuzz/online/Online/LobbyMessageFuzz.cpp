// A lobby message as a session delivers it (transport header, then the message), read as the
// server reads requests and as a client reads replies, and applied to receivers that do nothing:
// the first byte picks the family (even the server's, odd a client's).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsLobbyProtocol.h"
#include "online/Online/gsOnlineRegistrations.h"

namespace {

class IgnoringServer : public gs::LobbyServerOperations {
 public:
  void SendState(const gs::LobbyServerParam&) override {}
  void SendKeysToSender(const gs::LobbyServerParam&) override {}
  void SetKey(const gs::LobbyServerParam&, const kv::kvString&, const kv::kvString&) override {}
  void SetClientKey(const gs::LobbyServerParam&, const kv::kvString&, const kv::kvString&,
                    const kv::kvString&) override {}
  void SendStorage(const gs::LobbyServerParam&, const kv::kvString&, const kv::kvDataStorage&) override {}
  void Kick(const gs::LobbyServerParam&, const kv::kvString&, const kv::kvString&) override {}
};

class IgnoringClient : public gs::LobbyClientOperations {
 public:
  void ApplyKeyChange(const kv::kvString&, const kv::kvString&) override {}
  void ApplyClientKeyChange(const kv::kvString&, const kv::kvString&, const kv::kvString&) override {}
  void ApplyClients(const gs::LobbyClientTable&) override {}
  void ApplyClientJoined(const gs::BaseClientInfo&) override {}
  void ApplyStorage(const kv::kvDataStorage&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = gs::RegisterOnlineClasses();
  if (!registered || size == 0) return 0;
  int32_t header[2] = {0, -1};
  std::string reason;
  if ((data[0] & 1) == 0) {
    std::unique_ptr<gs::LobbyServerContainer> container;
    if (gs::ReadLobbyContainer(data + 1, size - 1, header, container, &reason)) {
      IgnoringServer server;
      gs::LobbyServerParam param{&server, {header[0], header[1]}};
      container->Apply(param);
    }
  } else {
    std::unique_ptr<gs::LobbyClientContainer> container;
    if (gs::ReadLobbyContainer(data + 1, size - 1, header, container, &reason)) {
      IgnoringClient client;
      gs::LobbyClientParam param{&client, {header[0], header[1]}};
      container->Apply(param);
    }
  }
  return 0;
}
