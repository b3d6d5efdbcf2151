#include "online/Online/gsPeerWrapper.h"

namespace gs {

PeerWrapper::PeerWrapper() { SetError(u"$MSG_GAMESPY_GSIACUnavailable"); }

bool PeerWrapper::IsConnected() {
  LocableGuard hold(*this);
  return m_connected;
}

int32_t PeerWrapper::ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t, uint16_t) {
  LocableGuard hold(*this);
  if (!m_connected || bytes == nullptr || length <= 0) return 2;
  return 3;
}

int32_t PeerWrapper::SendNatNegotiateCookie(uint32_t ip, uint16_t port) {
  LocableGuard hold(*this);
  if (ip == 0 || port == 0 || !m_connected) return 0;
  return 0;  // the peer service is the one that would carry the cookie; it is not connected here
}

void PeerWrapper::SetRoomKey(int32_t roomType, const kv::kvString& key, const kv::kvString& value) {
  LocableGuard hold(*this);
  m_roomKeys[{roomType, key}] = value;
}

void PeerWrapper::SetKey(int32_t roomType, const kv::kvString& nick, const kv::kvString& key,
                         const kv::kvString& value) {
  LocableGuard hold(*this);
  m_playerKeys[{roomType, kv::kvString(nick + u"/" + key)}] = value;
}

kv::kvString PeerWrapper::GetRoomKey(int32_t roomType, const kv::kvString& key) {
  LocableGuard hold(*this);
  auto found = m_roomKeys.find({roomType, key});
  return found == m_roomKeys.end() ? kv::kvString() : found->second;
}

}  // namespace gs
