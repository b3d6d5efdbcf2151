#pragma once
// gs::PeerWrapper: the wrapper of the peer (chat-room) service of Internet play. The peer service
// runs on the online kit's service hub; until that service exists the wrapper never connects:
// every request answers 2 (failed) and the wrapper holds the error
// "$MSG_GAMESPY_GSIACUnavailable". What the online engine needs of it is already here: the query
// datagrams handed to it, the room and player keys, and the NAT-negotiation cookie.
// Rules: any thread, under the wrapper's lock (taken by each call); made and owned by gs::Engine.
#include <cstdint>
#include <map>
#include <utility>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"
#include "zorez/Text/kvString.h"

namespace gs {

class PeerWrapper : public BaseService, public Locable {
 public:
  // Room types.
  static constexpr int32_t kTitleRoom = 0;
  static constexpr int32_t kGroupRoom = 1;
  static constexpr int32_t kStagingRoom = 2;

  PeerWrapper();
  ~PeerWrapper() override = default;

  void Think() override {}
  bool IsConnected();
  // A query datagram for the kit's peer query handling: 3 when connected, else 2.
  int32_t ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port);
  // The NAT-negotiation cookie sent to the address: 0 when the address or the port is 0 or the peer
  // is not connected; otherwise a random cookie (never 0 or 1).
  int32_t SendNatNegotiateCookie(uint32_t ip, uint16_t port);
  // A room key and a player key of a room: stored (published once connected).
  void SetRoomKey(int32_t roomType, const kv::kvString& key, const kv::kvString& value);
  void SetKey(int32_t roomType, const kv::kvString& nick, const kv::kvString& key, const kv::kvString& value);
  kv::kvString GetRoomKey(int32_t roomType, const kv::kvString& key);

 private:
  bool m_connected = false;
  std::map<std::pair<int32_t, kv::kvString>, kv::kvString> m_roomKeys;
  std::map<std::pair<int32_t, kv::kvString>, kv::kvString> m_playerKeys;
};

}  // namespace gs
