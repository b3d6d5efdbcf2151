/*
 * Builds one row of the save and load list from a saved game's description and the data tree. The
 * constructor keeps the description and runs the row's script, whose two path keys arrive through
 * InitValue. onGUICreate then fills the controls, so both paths must be in place by that time. It
 * finds the scenario first, then the local player's race inside it, and passes that race to
 * DescriptionText, which uses it as the campaign's name. A node, value or control that is not
 * found leaves its part of the row unfilled and does not stop the others.
 */
#include "ui/FrontEnd/UISaveLoadScrollItem.h"

#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/Screens/UIDialogs.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/Text/Placeholder.h"

namespace {

using kv::kvString;

// These are patterns for kvDMQuery::Build, not for a plain format. The first and third start at
// the data root; kCombatant is relative and is run on the scenario's node.
constexpr const char16_t* kScenario = u"/root/game/scenarios/*/scenario[@name='%s']";
constexpr const char16_t* kCombatant = u"combat/combatants/item[@id='%d']";
constexpr const char16_t* kCampaign = u"/root/preferences/campaigns/campaigns/campaign[@name='%s']";

// The node of the query with the values put in; null when a value cannot be put into a query.
kv::kvDMNode* Find(kv::kvDataManager& data, std::u16string_view pattern, std::initializer_list<kv::kvDMQuery::Value> values) {
  kvString query;
  // A refused value gives the same null as a node that does not exist, so callers need one test
  // for both.
  if (!kv::kvDMQuery::Build(query, pattern, values)) return nullptr;
  return data.GetNode(query);
}

kvString TextAt(kv::kvDMNode& node, std::u16string_view path) {
  // A missing value reads as empty text.
  return node.GetValueByPath(path, Variant::fromWString(u"")).toWString();
}

// The sprite description of the race: the first "%s" of the game data's pattern replaced (the
// pattern is never used as a format, so a stray conversion in it reads nothing).
kvString WithRace(const kvString& pattern, const kvString& race) {
  return kv::FillFirstPlaceholder(pattern, race);
}

// Both kinds get the campaign line in DescriptionText; "nest" is also labelled there as an
// autosave.
bool IsCampaignKind(const kvString& kind) { return kind == u"campaign" || kind == u"nest"; }

const kvString& DifficultyWord(int32_t difficulty) {
  // Static, because the function returns a reference that must outlive the call.
  static const kvString kUnknown(u"<unknown>");
  switch (difficulty) {
    case 0: return app::Localize(kvString(u"MISSION_DIFFICULTY_LOW"));
    case 1: return app::Localize(kvString(u"MISSION_DIFFICULTY_MEDIUM"));
    case 2: return app::Localize(kvString(u"MISSION_DIFFICULTY_HIGH"));
    default: return kUnknown;
  }
}

template <class T>
T* ChildOf(kv::XWin& parent, const char16_t* name) {
  // Null when the child is absent or of another class. Nothing is logged, so every use tests the
  // result.
  return dynamic_cast<T*>(parent.FindChildByName(kvString(name), false));
}

}  // namespace

UISaveLoadScrollItem::UISaveLoadScrollItem(kv::XScrollPane* list, const kvString& fileName, const logic::GAME_INFO& info)
    : UICommonScrollItem(list), m_fileName(fileName), m_info(info) {
  kv::UICreator::Instance().InitUI(this, kvString(kScript));
}

void UISaveLoadScrollItem::InitValue(const char* givenKey, const kv::variant& value) {
  // A null key becomes an empty view, which matches neither name; the base still receives the
  // pointer as it was given.
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "race_sprite_path") {
    m_raceSpritePath = value.AsString();
  } else if (key == "mission_sprites_dir") {
    m_missionSpritesDir = value.AsString();
  } else {
    UICommonScrollItem::InitValue(givenKey, value);
  }
}

kvString UISaveLoadScrollItem::GameTimeText(int32_t gameTimeMs) { return FormatDuration(static_cast<int64_t>(gameTimeMs), false); }

// For the third of eight missions in a manual save at 12:05 the lines are the campaign's caption,
// "<mission word> 3 / 12:05 " and "<difficulty word>: <level>". The last line is added whatever
// was found before it.
kvString UISaveLoadScrollItem::DescriptionText(const logic::GAME_INFO& info, const kvString& race) {
  kvString text;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (IsCampaignKind(info.type)) {
    // The campaign's name in the preferences is the race. With no data tree or no such campaign,
    // only the difficulty line remains.
    kv::kvDMNode* campaign = data != nullptr ? Find(*data, kCampaign, {std::u16string_view(race)}) : nullptr;
    if (campaign != nullptr) {
      const bool autosave = info.type == u"nest";
      // As the title's: a caption that is a key of the language file shows its text (the
      // new-campaign page and the campaign screen show it so), any other shows as it is.
      text = app::Localize(TextAt(*campaign, u"UI/caption"), false);
      if (autosave) text += u": " + app::Localize(kvString(u"UI_SAVELOAD_AUTOSAVE"));
      text += u"\n";
      kv::kvDMNodeCollection missions;
      if (kv::kvDMNode* list = campaign->GetChildByPath(u"missions")) list->FindNodes(u"mission", missions);
      for (uint32_t i = 0; i < missions.Count(); ++i) {
        // The first mission whose value is the saved scenario gives the number; with no match the
        // caption line stands alone.
        if (missions.getItem(i)->getValue().toWString() != info.scenario) continue;
        // The last entry of the list shows as a completed campaign, without a number. With five
        // missions, index 2 gives "3" and index 4 gives the completed text.
        if (i + 1 == missions.Count()) {
          text += app::Localize(kvString(u"UI_SAVELOAD_CAMPAIGN_COMPLETED")) + u"\n";
        } else {
          text += kvString::Format(u"%s %d", app::Localize(kvString(u"UI_SAVELOAD_MISSION")).c_str(),
                                   static_cast<int32_t>(i + 1));
          // An autosave shows its mission number without the game time.
          if (!autosave) text += kvString::Format(u" /%s", GameTimeText(info.gameTime).c_str());
          text += u"\n";
        }
        break;
      }
    }
  } else {
    text = kvString::Format(u"%s /%s\n", app::Localize(kvString(u"UI_SAVELOAD_SINGLE")).c_str(),
                            GameTimeText(info.gameTime).c_str());
  }
  text += kvString::Format(u"%s: %s", app::Localize(kvString(u"MISSION_DIFFICULTY")).c_str(),
                           DifficultyWord(info.difficulty).c_str());
  return text;
}

void UISaveLoadScrollItem::onGUICreate() {
  UICommonScrollItem::onGUICreate();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held to the end of the function: the nodes below are plain pointers into the tree, and
  // DescriptionText expects its caller to hold the lock.
  kv::kvDataManager::DataLockGuard hold(*data);
  // Without the scenario's node the race, text and title are skipped, but the picture and the time
  // below are still set.
  if (kv::kvDMNode* scenario = Find(*data, kScenario, {std::u16string_view(m_info.scenario)})) {
    kvString race;
    if (kv::kvDMNode* combatant = [&]() -> kv::kvDMNode* {
          kvString query;
          // The lambda turns a refused query into a null combatant, so the race stays empty and
          // the race sprite is left alone.
          if (!kv::kvDMQuery::Build(query, kCombatant, {m_info.localCombatantID})) return nullptr;
          return scenario->GetNode(query);
        }()) {
      if (const kvString* attribute = combatant->GetAttribute(u"race")) race = *attribute;
      if (auto* sprite = ChildOf<kv::XSprite>(*this, u"sprRace"))
        sprite->SetSprite(WithRace(m_raceSpritePath, race));
    }
    // Must follow the race lookup, since the race chooses the campaign.
    if (auto* label = ChildOf<kv::XLabel>(*this, u"lbText")) label->SetText(DescriptionText(m_info, race));
    if (auto* title = ChildOf<kv::XTextButton>(*this, u"btnTitle"))
      title->SetText(app::Localize(TextAt(*scenario, u"UI/caption"), false));
  }
  if (auto* icon = ChildOf<kv::XSprite>(*this, u"sprIcon")) {
    // The scenario name comes from the file: only a plain name picks a picture, one of the folder
    // (a path out of it would be refused with an error record each time the list fills).
    if (IsPlainFileName(m_info.scenario)) {
      const kvString picture = kvString::Format(u"%s/%s.dds", m_missionSpritesDir.c_str(), m_info.scenario.c_str());
      // A picture that does not exist leaves the icon as the script made it.
      if (ResourceExists(picture)) icon->SetSprite(picture);
    }
    const kvString marker = kvString::Format(u"sprAdding_%s", m_info.type.c_str());
    // The marker is a child of the icon, such as "sprAdding_nest" for the kind "nest". A kind
    // without a marker changes nothing.
    if (kv::XWin* adding = icon->FindChildByName(marker, false)) adding->ModifyFlags(kVisible, 0);
  }
  if (auto* time = ChildOf<kv::XLabel>(*this, u"lbTime")) {
    const app::LocalClockTime& t = m_info.creationTime;
    // All parts but the year are padded to two digits, so 9:07 shows as "09:07".
    time->SetText(kvString::Format(u"%02d.%02d.%d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute));
  }
}
