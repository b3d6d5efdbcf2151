#pragma once
// TeamFinderLAN: the teams of a LAN game, read from the LAN lobby the copy's lobby client sits in
// (its key "MN", the clients' "Cbt"; a client is known by its unique id). While started it follows
// changes of "MN" ("LobbyClient.KeyUpdated"). Its eventer is "TeamFinderLAN<n>", n counting the
// finders made in the process.
// Rules: main thread only; reads take the online engine's lock, then the lobby client's.
#include "ui/Messenger/TeamFinder.h"
#include "zorez/Events/kvEventer.h"

class TeamFinderLAN : public TeamFinder, public kv::kvEventer {
 public:
  TeamFinderLAN();
  ~TeamFinderLAN() override;

  void Start() override;
  void Stop() override;
  kv::kvString GetRoomKey(const char16_t* key) override;
  kv::kvString GetPlayerKey(const char16_t* uid, const char16_t* key) override;

 private:
  void OnLobbyKeyUpdated();
};
