#pragma once
// UISaveLoadScrollItem: one row of the save and load pages' list "lbSaveLoadGames": a saved game
// (or, with an empty file name, the save page's new-save row) shown from its description: the
// player's race sprite ("sprRace"), the campaign or single-scenario line with the game time and
// the difficulty ("lbText"), the scenario's title ("btnTitle"), the mission picture ("sprIcon",
// with its child "sprAdding_<kind>" shown) and the save time ("lbTime"); its "btnDelete" belongs
// to the pages. Its windows come from "Data/GUI/UIMain/FrontPages/UIFrontSaveLoad.lua:
// InitSaveLoadItem", which sets the two keys of its own ("race_sprite_path", a sprite description
// with one "%s" for the race, and "mission_sprites_dir", the folder of the mission pictures).
// Rules: main thread. The controls are filled once, when the row is made; the data tree is read
// under the data lock, and the description's scenario name reaches queries only through the data
// tree's guarded query building (a name that cannot be put into a query finds nothing).
#include <cstdint>

#include "logic/Game/GameInfo.h"
#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/Text/kvString.h"

class UISaveLoadScrollItem : public UICommonScrollItem {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontSaveLoad.lua:InitSaveLoadItem";
  static constexpr const char16_t* kDeleteButton = u"btnDelete";

  // Builds the row under the list and fills its controls; the caller appends it to the list.
  UISaveLoadScrollItem(kv::XScrollPane* list, const kv::kvString& fileName, const logic::GAME_INFO& info);

  // The row's creation, then its controls from the description and the data tree.
  void onGUICreate() override;
  // "race_sprite_path", "mission_sprites_dir"; the rest as a list row.
  void InitValue(const char* key, const kv::variant& value) override;

  // The saved game's resource path ("save/<file>"); empty for the new-save row.
  const kv::kvString& GetFileName() const { return m_fileName; }
  const logic::GAME_INFO& GetInfo() const { return m_info; }

  // The line of "lbText" for the description, the campaign's race found in the data tree (the
  // caller holds the data lock).
  static kv::kvString DescriptionText(const logic::GAME_INFO& info, const kv::kvString& race);
  // The game time as the list shows it: " mm:ss " or " hh:mm:ss ".
  static kv::kvString GameTimeText(int32_t gameTimeMs);

 private:
  kv::kvString m_fileName;
  kv::kvString m_raceSpritePath;
  kv::kvString m_missionSpritesDir;
  logic::GAME_INFO m_info;
};
