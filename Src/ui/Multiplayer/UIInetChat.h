#pragma once
// UIInetChat: the chat panel of an Internet page: it talks in its peer room type (3, the
// default, is no room: it never sends and shows only lines without a room, the private ones),
// and shows what the peer wrapper reports for that room: the messages of players of this very
// version (IsSameVersionPlayer; the own ones come back this way), joins and departures as system
// lines. Nicks are shown without their trailing "-gs".
// Lua key "private_room": accepted and ignored.
// Rules: main thread only; the peer wrapper is reached under the online engine's lock.
#include <cstdint>

#include "ui/Multiplayer/UIChat.h"
#include "zorez/Text/kvDataStorage.h"

class UIInetChat : public UIChat {
 public:
  static constexpr int32_t kNoRoom = 3;

  UIInetChat(kv::XWin* parent, const kv::kvString& name);
  ~UIInetChat() override = default;

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;

  void SetRoomType(int32_t roomType) { m_nRoomType = roomType; }
  int32_t GetRoomType() const { return m_nRoomType; }

  void OnPeerMessage();
  void OnPlayerJoined();
  void OnPlayerLeft();

 protected:
  void SendText(const kv::kvString& text) override;

 private:
  // The event's display nick when the panel is bound and the event is of its room; else false.
  bool ReadRoomEvent(kv::kvDataStorage& payload, kv::kvString& displayNick) const;
  void AddPresenceLine(const char* key);

  int32_t m_nRoomType = kNoRoom;
};
