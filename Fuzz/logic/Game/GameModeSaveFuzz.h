#pragma once
// The part of a saved game that the game modes read, for the fuzz target and the seed maker: the
// description (logic::GAME_INFO) and then a quick combat's record, in a binary or simple archive.
// A record that claims a running battle makes the mode start a server and a client; without an
// event manager their starts fail and so does the load, as a damaged save would.
#include <cstddef>
#include <cstdint>

#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameQuickCombat.h"
#include "fuzz/Support/ArchiveKind.h"
#include "zorez/Archive/ArchiveItems.h"

namespace fuzz {

// The archive root: the description, then the mode's record.
struct GameModeSaveRoot {
  static constexpr const char* kTypeName = "struct fuzz::GameModeSaveRoot";
  logic::GAME_INFO info;
  logic::LGameQuickCombat* game = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("info", info);
    if (!ar.Failed()) ar.Member("game", *game);
  }
};

// Loads the bytes into a fresh quick combat, then ends it with whatever it built.
inline void LoadGameModeSave(uint8_t kind, const uint8_t* data, size_t size) {
  GameModeSaveRoot root;
  root.game = new logic::LGameQuickCombat(u"DevGameSingle");
  LoadRootOfKind(kind, data, size, root);
  root.game->Destroy();
}

}  // namespace fuzz
