#pragma once
// TeamFinderInet: the teams of an Internet game, read from the peer chat's staging room (its key
// "MN", the players' "Cbt"). While started it follows changes of "MN" ("PeerWrapper.RoomKeyUpdated",
// the wrapper asked to watch the key). Its eventer is "TeamFinderInet<n>", n counting the finders
// made in the process.
// Rules: main thread only; reads take the online engine's lock, then the peer wrapper's.
#include "ui/Messenger/TeamFinder.h"
#include "zorez/Events/kvEventer.h"

class TeamFinderInet : public TeamFinder, public kv::kvEventer {
 public:
  TeamFinderInet();
  ~TeamFinderInet() override;

  void Start() override;
  void Stop() override;
  kv::kvString GetRoomKey(const char16_t* key) override;
  kv::kvString GetPlayerKey(const char16_t* nick, const char16_t* key) override;

 private:
  void OnRoomKeyUpdated();
};
