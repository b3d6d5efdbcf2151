#pragma once
// ProfileManager: the cache of the player's Internet profiles (the accounts the login page offers
// and remembers). The saved profiles arrive with the Internet screens; until then the cache is
// empty.
// Rules: main thread; made on first use and deleted at exit.
class ProfileManager {
 public:
  static ProfileManager& Instance();

  // True when saved Internet profiles exist.
  bool HasProfiles() const { return false; }

 private:
  ProfileManager() = default;
};
