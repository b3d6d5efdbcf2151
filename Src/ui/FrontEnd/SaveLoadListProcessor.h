#pragma once
// SaveLoadListProcessor: fills the save and load pages' list of saved games. Made with a list box
// and a mode, its construction does the whole work: the list emptied, on the save page (mode 0) a
// new-save row first and selected (its delete button hidden), then one UISaveLoadScrollItem for
// each readable saved game of the folder "save", newest first (the names, "<date>_<time>.<kind>",
// compared code unit by code unit, the greater first), and on the load page (mode 1) the row of
// the profile value "LoadGame" of the section "SaveLoadListProcessor" selected (the first row when
// the value is past the end).
// A file is listed when it opens, starts with one of the two magics, its description reads
// whole, and, saved from the menu, it is at most 209,715 bytes long; anything else is left out of
// the list, untouched on disk, with a warning naming it in the log (once a process for the same
// path and size). The description is read through the resource manager's stream and the archive's
// bounded reads, never more than the description, so a hostile file only fails its own row.
// Rules: main thread (the rows are windows). It holds no state but the paths it warned of.
#include <cstdint>

#include "logic/Game/GameInfo.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XCustomListBox;
class kvStream;
}  // namespace kv

class SaveLoadListProcessor {
 public:
  static constexpr int32_t kModeSave = 0;
  static constexpr int32_t kModeLoad = 1;
  static constexpr const char16_t* kFolder = u"save";
  static constexpr const char16_t* kProfileValue = u"LoadGame";
  // The largest menu save listed: a fifth of a mebibyte, rounded down.
  static constexpr uint32_t kMaxMenuSaveBytes = 209715;

  // Refills the list (nothing for a null list).
  SaveLoadListProcessor(kv::XCustomListBox* list, int32_t mode);

  // The order of the list: a before b when a is the greater path.
  bool operator()(const kv::kvString& a, const kv::kvString& b) const;

  // Reads the description of a saved game from the start of the stream; false when the file is
  // not listed (see above).
  static bool ReadHeader(kv::kvStream& file, logic::GAME_INFO& info);
  // The profile section: the class part of the constructor's name.
  static kv::kvString ProfileSection();
};
