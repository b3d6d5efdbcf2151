/*
 * Shows the tutorial missions as a column of blocks, each with its own start button, rather than
 * as a list with a selection. onGUICreate clears the container and has AddBlock build a block per
 * mission and record its window id with the scenario name in m_blocks. UpdatePage goes through
 * that map to set the completion stamps. OnStartMission goes through it the other way, from the
 * clicked control to the block that holds it, and sends that block's scenario to the main menu.
 */
#include "ui/FrontEnd/UIFrontTutorial.h"

#include <algorithm>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Profile/Profile.h"
#include "logic/Game/CombatParams.h"
#include "ui/FrontEnd/CampaignData.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

constexpr const char16_t* kMissions = u"/root/preferences/campaigns/campaigns/campaign[@name='tutorial']/missions/mission";
constexpr const char16_t* kBlocks = u"conBlocks";
constexpr const char16_t* kTitle = u"lbMissionTitle";
constexpr const char16_t* kDescription = u"lbMissionDescription";
constexpr const char16_t* kStart = u"btnStartMission";
constexpr const char16_t* kPictureSprite = u"sprMissionSprite";
constexpr const char16_t* kStamp = u"sprStampComplete";

// Searches inside one block only. Every block is built by the same script and so repeats the same
// control names, which a search from the page could not tell apart. An absent control and one of
// the wrong type are logged alike and both give null.
template <class T>
T* InBlock(kv::XWin& block, const char16_t* name) {
  auto* control = dynamic_cast<T*>(block.FindChildByName(kvString(name), false));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

// Whether the window or one below it is the eventer: the sender of a click is known by its
// eventer id, so no object pointer of the event record is ever taken for a window.
bool HoldsEventer(const kv::XWin& window, int32_t eventerId) {
  // The window itself is tested first, then its children in depth, so a click sent by a control
  // nested inside the block still counts as the block's. A window without children ends the
  // recursion with false.
  if (window.GetEventerId() == eventerId) return true;
  return std::any_of(window.GetChildren().begin(), window.GetChildren().end(),
                     [&](const kv::XWin* child) { return child != nullptr && HoldsEventer(*child, eventerId); });
}

}  // namespace

UIFrontTutorial::UIFrontTutorial(UIMainMenu* menu) : UIFrontPageBase(menu, kvString(kWindowName)) {
  m_startEvent = RegisterEvent(kvString(kEvent));
  BuildScreen(kScript);
}

int32_t UIFrontTutorial::GetEventId(const kvString& eventName) const { return eventName == kEvent ? m_startEvent : -1; }

// Only whitespace at the end is cut: in "ab \n" the last other character is at index 1, so the
// first 2 characters are kept. Text of nothing but whitespace becomes empty. Without the cut a
// trailing line break could stay attached to the last name, which UpdatePage compares exactly.
std::vector<kvString> UIFrontTutorial::CompletedNames(const kvString& text) {
  std::u16string_view kept(text);
  const size_t end = kept.find_last_not_of(u" \t\r\n");
  kept = end == std::u16string_view::npos ? std::u16string_view() : kept.substr(0, end + 1);
  // The completed list is written as the campaigns' upgrade lists are.
  return campaign::SplitUpgrades(kvString(kept));
}

void UIFrontTutorial::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Also covers the AddBlock calls below: AddBlock reads the scenario nodes without taking the
  // lock itself, so whoever calls it must hold it.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection missions;
  data->FindNodes(kMissions, missions);
  // Without missions the page cannot start anything: its item is not offered.
  if (missions.Count() == 0 && GetMenuButton() != nullptr) GetMenuButton()->ModifyFlags(kDisabled, 0);
  auto* blocks = Required<kv::XContainer>(kBlocks);
  if (blocks == nullptr) return;
  blocks->RemoveAll();
  // Cleared together with the container, because the map's keys are the ids of the blocks just
  // removed.
  m_blocks.clear();
  for (kv::kvDMNode* mission : missions) AddBlock(mission->getValue().toWString());
  UpdatePage();
}

void UIFrontTutorial::AddBlock(const kvString& scenarioName) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvDMNode* scenario = data != nullptr ? frontend::FindScenario(*data, scenarioName) : nullptr;
  if (scenario == nullptr) {
    kv::kvLog::Error(u"UIFrontTutorial::addBlock: Trere is no scenario with name '%s'", scenarioName.c_str());
    return;
  }
  auto* blocks = Required<kv::XContainer>(kBlocks);
  if (blocks == nullptr) return;
  // The block gets no name, since several stand side by side; it is found again through its window
  // id.
  auto* block = new kv::XWinLua(blocks, kvString());
  kv::UICreator::Instance().InitUI(block, kvString(kBlockScript), false);

  auto* title = InBlock<kv::XStaticText>(*block, kTitle);
  if (title == nullptr) return;
  title->SetText(frontend::LocalizedScenarioText(*scenario, u"UI/caption"));
  auto* description = InBlock<kv::XStaticText>(*block, kDescription);
  if (description == nullptr) return;
  description->SetText(frontend::LocalizedScenarioText(*scenario, u"UI/description"));
  // A missing start button is only logged and the block is still completed, unlike the title, the
  // description and the picture, whose absence ends the method.
  if (kv::XWin* start = block->FindChildByName(kvString(kStart), false)) {
    // All blocks share one handler and the listener carries no mission, which is why
    // OnStartMission has to work out the block from the sender.
    Listen(*start, u"OnClick", this, &UIFrontTutorial::OnStartMission);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kStart);
  }
  auto* picture = InBlock<kv::XSprite>(*block, kPictureSprite);
  if (picture == nullptr) return;
  const kvString file = kvString::Format(u"Data/GUI/Scenarious/tutorial/%s.dds", scenarioName.c_str());
  if (ResourceExists(file)) {
    // The source rectangle's width is the sprite's tag, not the window's width.
    const kv::XRect& rect = picture->GetRect();
    // With tag 300 and a window reaching from 10 to 210 the rectangle reads 0|0|300|200.
    picture->SetSprite(kvString::Format(u"texture:%s, mode:none, src-rect:0|0|%d|%d", file.c_str(), picture->GetTag(),
                                        rect.bottom - rect.top));
  } else {
    kv::kvLog::Error(u"UIFrontTutorial::addBlock: There is no mission sprite for %s scenario!", scenarioName.c_str());
  }
  // Recorded last, so only a block that got this far takes part in UpdatePage and OnStartMission.
  // A missing picture file does not prevent it. The id is the key, so a mission listed twice keeps
  // two entries.
  m_blocks[block->GetId()] = scenarioName;
}

void UIFrontTutorial::UpdatePage() {
  if (!IsCreated()) return;
  const app::Profile* profile = app::Profile::Instance();
  const kvString stored =
      profile != nullptr ? profile->GetValue(kvString(kCompletedSetting), Variant::fromWString(u"")).toWString() : kvString();
  const std::vector<kvString> completed = CompletedNames(stored);
  for (const auto& [id, scenario] : m_blocks) {
    kv::XWin* block = FindChildById(id);
    if (block == nullptr) continue;
    auto* stamp = InBlock<kv::XSprite>(*block, kStamp);
    // Ends the whole update and not just this block: the blocks come from one script, so a stamp
    // missing here is expected to be missing in the others.
    if (stamp == nullptr) return;
    const bool done = std::find(completed.begin(), completed.end(), scenario) != completed.end();
    // Set in both directions, so a stamp also disappears when its scenario is no longer in the
    // completed list.
    stamp->ModifyFlags(done ? kVisible : 0u, done ? 0u : kVisible);
  }
}

void UIFrontTutorial::OnStartMission() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  kv::kvEventManager::EventerInfo sender;
  // The order matters: event is tested before its sender is read, and a non-null event implies
  // that events is not null. The sender's object is only checked for null, as a sign that it still
  // exists.
  if (event == nullptr || !events->GetEventerInfo(event->sender, sender) || sender.object == nullptr) return;
  const kvString* scenario = nullptr;
  for (const auto& [id, name] : m_blocks) {
    const kv::XWin* block = FindChildById(id);
    if (block != nullptr && HoldsEventer(*block, event->sender)) {
      // Points into m_blocks, which must stay unchanged until the name is copied into the
      // parameters below.
      scenario = &name;
      break;
    }
  }
  if (scenario == nullptr) return;
  logic::COMBAT_PARAMS params;
  params.scenario = *scenario;
  params.mode = logic::COMBAT_PARAMS::kModeLocal;
  // This page offers no choice of difficulty; 0 is the number the other mission pages give to
  // MISSION_DIFFICULTY_LOW.
  params.difficulty = 0;
  kv::kvDataStorage storage;
  params.Write(storage);
  if (UIMainMenu* menu = GetOwner()) menu->InvokeEvent(m_startEvent, storage.Data(), storage.ByteSize());
}
