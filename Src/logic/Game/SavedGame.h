#pragma once
// Saved games on disk: 13 bytes of magic ("IVL_SAVE0001" from the menu, "IVL_INGAME02" while a
// battle runs, then a zero byte) and a zlib stream holding a binary archive signed with the magic:
// the description (logic::GAME_INFO), then the logic state (logic::MainProcess::Serialize: the
// current game mode with everything it owns).
// A save is written to "<path>.tmp" and renamed over the target only once it is complete, so a
// failed save never harms an older file of that name.
// Rules: the file work runs on the main thread (or the logic thread itself when there is no
// application process) while the logic thread waits, so nothing else touches the logic objects.
#include <cstdint>
#include <string>

#include "logic/Game/GameInfo.h"
#include "zorez/Text/kvString.h"

namespace logic {

inline constexpr const char* kSaveMagicMenu = "IVL_SAVE0001";
inline constexpr const char* kSaveMagicBattle = "IVL_INGAME02";
// The magic's 12 characters and its zero byte.
inline constexpr uint32_t kSaveMagicBytes = 13;
// Bytes of uncompressed archive per progress record of a save.
inline constexpr uint32_t kSaveProgressTotal = 524288000;
inline constexpr const char* kSaveTempSuffix = ".tmp";

// "save/<yyyy><mm><dd>_<hh><mm><ss>.<type>" from the description's creation time and type.
kv::kvString AutomaticSaveName(const GAME_INFO& info);

// Whether the two names reach the same save file (resource paths: case and "\\" or "/" do not
// matter, a leading "./" neither).
bool SameSaveFile(const kv::kvString& a, const kv::kvString& b);
// Whether the name is a file of the save folder that the menu may delete: "save/<name>" without
// ".." or further folders.
bool IsSaveFileName(const kv::kvString& name);

// Writes the description and the logic state to path; false (no file, an older one untouched)
// when the file cannot be written or an archive fails. A battle running makes the battle magic.
bool SaveGameArchive(const kv::kvString& path, const GAME_INFO& info);
// Reads a saved game and recreates its game mode. False for an empty path (quietly), a file that
// cannot be opened ("MSG_CANNOT_OPEN_FILE" box), an unknown magic or description
// ("$MSG_INVALID_ARCHIVE_VERSION" box) or a logic state that cannot be read
// ("$MSG_ERROR_GAME_LOAD_TEXT" box, "Close:", the partly loaded mode ended, a scene clean-up
// queued).
bool LoadGameArchive(const kv::kvString& path);

}  // namespace logic
