/*
 * Fills the campaign screen from the player's progress and the campaign data, switches between its
 * mission, achievements, upgrades and statistics pages, and posts the chosen combat parameters as
 * events. Run builds and shows the screen, and its creation leads to OnUpdateContent, which
 * refills the four pages. The mission page stores the scenario that SendParams later posts. Medals
 * and upgrades are records that refer to their windows by id, with -1 for no window; the sub-pages
 * fill these records, and the mission page's small icons are made from them. The kDisabled flag
 * tells which page is in use.
 */
#include "ui/FrontEnd/UICampaign.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <optional>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "ui/FrontEnd/CampaignData.h"
#include "ui/FrontEnd/UIFlashButton.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UIMedalSprite.h"
#include "ui/FrontEnd/UIUpgradeSprite.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIMovieWrapper.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

namespace {

// Both messages are formats handed to Control and take one argument, the name of the control that
// was not found.
constexpr const char16_t* kControlMissing = u"UIInit: control not found - %s";
constexpr const char16_t* kBindingMissing = u"UI control not found - %s";
constexpr const char16_t* kStartEvent = u"StartCombat";
constexpr const char16_t* kUpdateEvent = u"UpdateCombatParam";
constexpr const char16_t* kDifficultyList = u"cbDifficultyLevel";
constexpr const char16_t* kDifficultySetting = u"$CURRENT_CAMPAIGN/progress/difficulty";
constexpr const char16_t* kFadeIn = u"alpha_begin:0, alpha_end:1, duration:0.5, endless:1";
constexpr const char16_t* kFadeOut = u"alpha_begin:1, alpha_end:0, duration:0.5, endless:1";
constexpr float kCoverHold = 4.0f, kCoverFade = 0.3f, kGuardHold = 1.5f, kGuardFade = 0.3f;

void SetVisible(kv::XWin& window, bool visible) {
  // The first argument of ModifyFlags holds the flags to set, the second those to clear.
  window.ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

bool IsVisible(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

void Relayout(kv::XWin* window) {
  // Applies the window's own alignment again after its text or size has changed. The cast gives
  // null for a null window too, so callers need no test of their own.
  if (auto* lua = dynamic_cast<kv::XWinLua*>(window)) lua->ApplyLayout(lua->GetAlign());
}

// The text without leading and trailing blanks, cut before its last space (whole without one).
kv::kvString NumberPrefix(const kv::kvString& text) {
  // Example: " Mission 3 " is trimmed to "Mission 3" and cut to "Mission", to which the mission
  // page adds the current number. A text of blanks alone gives an empty string.
  const std::u16string_view blanks = u" \t\r\n";
  std::u16string_view view(text);
  const size_t first = view.find_first_not_of(blanks);
  if (first == std::u16string_view::npos) return kv::kvString();
  view = view.substr(first, view.find_last_not_of(blanks) - first + 1);
  const size_t space = view.rfind(u' ');
  return kv::kvString(space == std::u16string_view::npos ? view : view.substr(0, space));
}

// The campaign's localised caption ("untitled" without one); the caller holds the data lock.
kv::kvString CampaignCaption(const kv::kvString& campaign) {
  // A missing data manager, a name the query builder refuses and an unknown campaign all end in a
  // null node, and so in the same fallback key.
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvString query;
  kv::kvDMNode* node = nullptr;
  if (data != nullptr &&
      kv::kvDMQuery::Build(query, u"/root/preferences/campaigns/campaigns/campaign[@name='%s']", {std::u16string_view(campaign)}))
    node = data->GetNode(query);
  const kv::kvString key = node != nullptr ? node->GetValueByPath(u"UI/caption", Variant::fromWString(u"untitled")).toWString()
                                           : kv::kvString(u"untitled");
  return app::Localize(key, true);
}

}  // namespace

// The screen's control type for its screen file, made on the main thread with the windows (the
// creator's provider list belongs to the main thread).
class UICampaign::Provider : public kv::UIProvider {
 public:
  explicit Provider(UICampaign* owner) : m_owner(owner) {}
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override {
    // Answers only while this screen is the one being built, so that a UIFlashButton asked for by
    // another screen is not made here.
    if (kv::UICreator::Instance().GetCurrentUI() != m_owner) return nullptr;
    if (typeName == nullptr || std::strcmp(typeName, "UIFlashButton") != 0) return nullptr;
    return new UIFlashButton(parent, controlName);
  }

 private:
  UICampaign* m_owner;
};

UICampaign::UICampaign() : UICampaign(kv::kvString(kScript)) {}

UICampaign::UICampaign(const kv::kvString& script) : UICommon(nullptr, kv::kvString(u"UICampaign")), m_script(script) {
  // Hidden until the main menu adopts it.
  ModifyFlags(0, kVisible);
  RegisterPageEvents({kStartEvent, kUpdateEvent});
  m_startEvent = UICommon::GetEventId(kv::kvString(kStartEvent));
  m_updateEvent = UICommon::GetEventId(kv::kvString(kUpdateEvent));
  // On any other thread the build is left to Run, which calls Build on the main thread once the
  // screen has a parent.
  if (kv::UICreator::Instance().IsMainThread()) Build();
}

// Defined here because Provider is a complete type only in this file, and destroying the pointer
// that owns it needs the complete type.
UICampaign::~UICampaign() = default;

kv::kvString UICampaign::GetClassName() const { return kv::kvString(u"UICampaign"); }

void UICampaign::Build() {
  // Set first, so that Run does not build a second time. The provider below has to exist before
  // InitUI works through the script, which can ask for a UIFlashButton.
  m_built = true;
  m_provider = std::make_unique<Provider>(this);
  kv::UICreator::Instance().InitUI(this, m_script, true);
}

int32_t UICampaign::GetEventQueue() const {
  UIAppMain* main = UIAppMain::Get();
  return main != nullptr ? main->GetEventQueue() : 0;
}

// Does nothing until the screen has a parent. The first pass after that finishes the construction:
// the controls if they are still missing, then the main page, the visibility and the creation.
// Later passes go to the base class. m_constructing is cleared before those calls, so that the
// block is not entered again.
bool UICampaign::Run() {
  if (GetParent() == nullptr) return true;
  if (!m_built && kv::UICreator::Instance().IsMainThread()) Build();
  if (m_constructing) {
    m_constructing = false;
    if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->ShowMainPage(this);
    SetVisible(*this, true);
    if (!IsCreated()) onGUICreate();
    return true;
  }
  return UICommon::Run();
}

void UICampaign::onGUICreate() {
  UICommon::onGUICreate();
  // Comes after the base creation, because OnUpdateContent leaves at once while IsCreated is
  // false.
  OnUpdateContent(0);
}

bool UICampaign::GetMusicName(kv::kvString& name) {
  name = kv::kvString(u"main_menu");
  return true;
}

void UICampaign::OnClose(int32_t /*value*/) {
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) {
    menu->CloseMainPage(this);
  } else {
    // Without a main menu to take the page away, the screen destroys itself.
    Destroy();
  }
}

void UICampaign::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "unknown_mission_sprite") {
    m_unknownMissionSprite = value.AsString();
  } else if (name == "recource_dir") {
    m_resourceDir = value.AsString();
  } else if (name == "medal_distance_x") {
    m_medalDistanceX = value.AsInt();
  } else {
    // The medals are placed by the screen's own margins.
    if (name == "margin_left") m_marginLeft = value.AsInt();
    // Both margins are kept here and still passed on below, so the base class receives them as
    // well.
    if (name == "margin_top") m_marginTop = value.AsInt();
    UICommon::InitValue(key, value);
  }
}

// Looks up a child by name and logs its absence with the given format, so that callers only have
// to test for null. The lookup is not const, hence the cast.
kv::XWin* UICampaign::Control(const kv::kvString& name, const char16_t* missing) const {
  kv::XWin* window = const_cast<UICampaign*>(this)->FindChildByName(name, false);
  if (window == nullptr) kv::kvLog::Error(kv::RuntimeFormat(missing), name.c_str());
  return window;
}

kv::XWin* UICampaign::Control(const char16_t* name, const char16_t* missing) const { return Control(kv::kvString(name), missing); }

// Connects a control to a handler through the event "<eventer name>.OnClick", or "<eventer
// name>.OnChange" for the difficulty list, where a new choice counts and not a press. The listener
// is registered with the queue of the application's main window. A missing control is logged by
// Control and simply stays unbound.
void UICampaign::BindClick(const char16_t* name, void (UICampaign::*handler)()) {
  kv::XWin* button = Control(name, kBindingMissing);
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (button == nullptr || events == nullptr) return;
  const char16_t* event = std::u16string_view(name) == kDifficultyList ? u"OnChange" : u"OnClick";
  events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), event), GetEventerId(), this, handler,
                      GetEventQueue());
}

// Refills the four pages. The mission page comes first, as it stores the scenario that names the
// film and hides the game controls when the last mission is reached. Each page that fills
// completely is put back in its starting state, the mission page enabled and the others disabled,
// so a refresh made from a sub-page leads back to the mission page.
void UICampaign::OnUpdateContent(int32_t flags) {
  if (!IsCreated()) return;
  InitMissionPage();
  InitAchievementsPage();
  InitUpgradesPage();
  InitStatisticsPage();
  if ((flags & kMissionWon) == 0) return;
  kv::XWin* controls = FindChildByName(kv::kvString(kGameControls), false);
  // Visible game controls mean that there are missions left, so a won mission alone plays no film;
  // it also has to have brought the campaign to its last entry.
  if (controls == nullptr || IsVisible(controls)) return;
  const kv::kvString video = kv::kvString::Format(u"Data/Video/%s.bik", m_params.scenario.c_str());
  UIMovieWrapper::PlayMovie(video.c_str(), kVideoMode);
}

void UICampaign::InitMissionPage() {
  kv::XWin* page = Control(kMissionPage, kControlMissing);
  if (page == nullptr) return;
  // Held from the first walk of the data tree to the end: the logic thread writes it.
  std::optional<kv::kvDataManager::DataLockGuard> hold;
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) hold.emplace(*data);
  InitMissionPageLocked();
}

// Expects the data lock to be held. The controls are tested as they are reached, and a missing one
// ends the filling there, so the bindings and the enabling of the page at the end come only after
// the steps before them have succeeded.
void UICampaign::InitMissionPageLocked() {
  kv::XWin* page = FindChildByName(kv::kvString(kMissionPage), false);
  app::Profile* profile = app::Profile::Instance();
  campaign::Progress progress = profile != nullptr ? campaign::ReadProgress(*profile) : campaign::Progress();
  const int32_t count = CountCampaignMissions(progress.name);
  // A campaign of one entry keeps no progress: its defaults are read again after the reset.
  if (count == 1 && profile != nullptr && campaign::ResetSingleEntryCampaign(*profile, progress.name))
    progress = campaign::ReadProgress(*profile);
  campaign::Mission mission;
  // With no mission to show, the page and m_params stay as they were.
  if (!campaign::FindShownMission(progress.name, progress.mission, mission)) return;

  kv::XWin* background = Control(kv::kvString::Format(u"sprRaceBackground_%s", progress.name.c_str()), kControlMissing);
  if (background == nullptr) return;
  SetVisible(*background, true);
  // Kept for SendParams, which posts it, and for the film's file name in OnUpdateContent.
  m_params.scenario = mission.scenario;

  auto* caption = dynamic_cast<kv::XStaticText*>(Control(u"txtBriefingCaption", kControlMissing));
  if (caption == nullptr) return;
  caption->SetText(app::Localize(mission.caption, true));
  Relayout(caption);
  auto* description = dynamic_cast<kv::XStaticText*>(Control(u"txtBriefingDescription", kControlMissing));
  if (description == nullptr) return;
  description->SetText(app::Localize(mission.description, true));
  Relayout(description);
  auto* picture = dynamic_cast<kv::XSprite*>(Control(u"sprMissionPicture", kControlMissing));
  if (picture == nullptr) return;
  // Example: directory "a" and scenario "b" give "a/b.dds". When that resource does not exist, the
  // picture for unknown missions is taken from the same directory.
  const kv::kvString own = kv::kvString::Format(u"%s/%s.dds", m_resourceDir.c_str(), mission.scenario.c_str());
  picture->SetSprite(ResourceExists(own) ? own : kv::kvString::Format(u"%s/%s", m_resourceDir.c_str(), m_unknownMissionSprite.c_str()));
  auto* campaignName = dynamic_cast<kv::XStaticText*>(Control(u"lbCampingName", kControlMissing));
  if (campaignName == nullptr) return;
  campaignName->SetText(CampaignCaption(progress.name));

  auto* number = dynamic_cast<kv::XStaticText*>(Control(u"lbMissionNumber", kControlMissing));
  if (number == nullptr) return;
  // Example: in a campaign of 5 entries the indices 0 to 3 show the numbers 1 to 4, and index 4
  // shows the victory caption. The test for 0 keeps a campaign of one entry on its number, as 0 <
  // 0 would otherwise send it to the victory branch.
  if (mission.index == 0 || mission.index < count - 1) {
    // The label's own text supplies the words before the number. NumberPrefix drops the number an
    // earlier refresh wrote, so the numbers do not pile up: "Mission 2" becomes "Mission" and then
    // " Mission 3".
    number->SetText(kv::kvString::Format(u" %s %d", NumberPrefix(number->GetText()).c_str(), mission.index + 1));
  } else {
    number->SetText(kv::kvString::Format(u" %s", app::Localize(kv::kvString(u"MISSION_VICTOTY_CAPTION"), true).c_str()));
    kv::XWin* controls = Control(kGameControls, kControlMissing);
    if (controls == nullptr) return;
    SetVisible(*controls, false);
  }
  // The container arranges its children together; on a screen without one, the two labels are laid
  // out on their own.
  if (auto* container = dynamic_cast<kv::XContainer*>(FindChildByName(kv::kvString(u"CampaignAndMission"), false))) {
    container->Arrange();
    Relayout(container);
  } else {
    Relayout(campaignName);
    Relayout(number);
  }

  BindClick(u"btnStartCombat", &UICampaign::onStartCombat);
  BindClick(u"btnAchievments", &UICampaign::onAchievements);
  BindClick(u"btnUpgrades", &UICampaign::onUpgrades);
  BindClick(u"btnStatistics", &UICampaign::onStatistics);
  BindClick(u"btnMainMenu", &UICampaign::onMainMenu);
  BindClick(kDifficultyList, &UICampaign::onDifficultyChanged);

  if (auto* difficulty = dynamic_cast<kv::XComboBox*>(FindChildByName(kv::kvString(kDifficultyList), false))) {
    // Emptied first, since each refresh fills the list again. The items get the values 0, 1 and 2
    // from low to high, and the stored difficulty can be selected only once they are there.
    difficulty->Clear();
    int32_t value = 0;
    for (const char16_t* key : {u"MISSION_DIFFICULTY_LOW", u"MISSION_DIFFICULTY_MEDIUM", u"MISSION_DIFFICULTY_HIGH"})
      difficulty->AddItem(app::Localize(kv::kvString(key), true), value++);
    difficulty->SetSelected(progress.difficulty, true);
  }
  page->ModifyFlags(kVisible, kDisabled);
}

void UICampaign::InitSubPage(const char16_t* name, const char16_t* back) {
  // Binds the back button and leaves the page hidden and disabled, the state that SwitchTo
  // reverses. The disabled flag matters beyond input: onBack takes a sub-page without it for the
  // one on show.
  kv::XWin* page = Control(name, kControlMissing);
  if (page == nullptr) return;
  BindClick(back, &UICampaign::onBack);
  page->ModifyFlags(kDisabled, kVisible);
}

void UICampaign::InitStatisticsPage() {
  kv::XWin* page = Control(kStatisticsPage, kControlMissing);
  if (page == nullptr) return;
  // A refresh finds the statistics window made earlier and updates it; making a new one each time
  // would stack them on the page.
  if (kv::XWin* statistics = page->FindChildByName(kv::kvString(u"FrontStatistics"), true)) {
    UpdateCampaignStatisticsPage(statistics);
  } else if (kv::XWin* made = CreateCampaignStatisticsPage(page, kv::kvString(u"FrontStatistics"))) {
    SetVisible(*made, true);
  }
  BindClick(u"btnStatisticsBack", &UICampaign::onBack);
  kv::XWin* button = Control(u"btnStatistics", kControlMissing);
  if (button == nullptr) return;
  app::Profile* profile = app::Profile::Instance();
  const int32_t mission = profile != nullptr ? campaign::ReadProgress(*profile).mission : 0;
  // At mission 0, or without a profile, the button stays hidden.
  SetVisible(*button, mission >= 1);
  page->ModifyFlags(kDisabled, kVisible);
}

void UICampaign::ShowPage(kv::XWin* page, bool show) {
  if (page == nullptr) return;
  // kVisible is set in both directions, because a page that fades out still has to be drawn. The
  // two cases differ in kDisabled, and that is why onBack tests this flag and not the visibility.
  page->ModifyFlags(kVisible | (show ? 0u : kDisabled), show ? kDisabled : 0u);
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString(show ? kFadeIn : kFadeOut));
  effect->Start();
  page->SetEffect(effect);
}

void UICampaign::SwitchTo(const char16_t* name) {
  // ShowPage accepts null, so a missing page, already logged by Control, does not keep the other
  // one from changing.
  ShowPage(Control(kMissionPage, kControlMissing), false);
  ShowPage(Control(name, kControlMissing), true);
}

void UICampaign::onBack() {
  // The sub-page shown is the one not disabled; the first such in this order.
  for (const char16_t* name : {kAchievementsPage, kUpgradesPage, kStatisticsPage}) {
    kv::XWin* page = FindChildByName(kv::kvString(name), false);
    if (page != nullptr && !page->HasFlag(kDisabled)) {
      // The three back buttons share this handler, so the page to leave is found by its flag and
      // not by the button pressed.
      ShowPage(page, false);
      break;
    }
  }
  ShowPage(Control(kMissionPage, kControlMissing), true);
}

void UICampaign::onMainMenu() {
  // The menu's own event: the logic ends the campaign's mode, which closes this screen.
  if (UIMainMenu* menu = UIMainMenu::GetInstance())
    menu->InvokeEvent(menu->FindEvent(kv::kvString(u"ReturnToMainMenu")), nullptr, 0);
}

void UICampaign::onStartCombat() {
  // The covers are not needed for the start itself: without a main window the event is still sent.
  // They get the main window as parent and are not kept here.
  if (UIAppMain* main = UIAppMain::Get()) {
    new UIScreenHider(main, kCoverHold, kCoverFade, true, false);
    new UIScreenHider(main, kGuardHold, kGuardFade, false, true);
  }
  // Has to be set before SendParams, which writes the whole of m_params into the event.
  m_params.mode = logic::COMBAT_PARAMS::kModeLocal;
  SendParams(m_startEvent);
}

void UICampaign::onDifficultyChanged() { SendParams(m_updateEvent); }

bool UICampaign::SendParams(int32_t eventId) {
  auto* difficulty = dynamic_cast<kv::XComboBox*>(Control(kDifficultyList, kControlMissing));
  // Without the list there is no choice to send, so nothing is stored or posted and the caller
  // gets false.
  if (difficulty == nullptr) return false;
  m_params.difficulty = difficulty->GetSelected();
  // Stored, not saved: the next save takes it along.
  if (app::Profile* profile = app::Profile::Instance())
    profile->SetValue(kv::kvString(kDifficultySetting), Variant::fromInt(m_params.difficulty));
  kv::kvDataStorage storage;
  // The start and the update event carry the same parameters; only the id tells the receiver which
  // one was meant.
  m_params.Write(storage);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(eventId, GetEventerId(), storage.Data(), storage.ByteSize());
  return true;
}

// ---- The achievements page ----

int32_t UICampaign::CountRows(const std::vector<int32_t>& widths, int32_t width, int32_t spacing) {
  // Wraps the widths greedily, with spacing counted only between neighbours of a row. Example:
  // three items of 40 in a width of 100 with spacing 5 reach 40, then 85, then 130, so the third
  // opens row 2. An empty list counts as one row. Callers leave out items wider than the width
  // beforehand: such an item adds a row whatever the spacing, and their loops that narrow the
  // spacing could then fail to reach their limit.
  int32_t rows = 1;
  // 64 bits wide, so that adding up many widths does not overflow.
  int64_t taken = 0;
  for (int32_t each : widths) {
    const int64_t needed = each + taken + (taken > 0 ? spacing : 0);
    if (needed > width) {
      ++rows;
      taken = each;
    } else {
      taken = needed;
    }
  }
  return rows;
}

void UICampaign::InitAchievementsPage() {
  kv::XWin* page = Control(kAchievementsPage, kControlMissing);
  if (page == nullptr) return;
  std::optional<kv::kvDataManager::DataLockGuard> hold;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data != nullptr) hold.emplace(*data);
  app::Profile* profile = app::Profile::Instance();
  const campaign::Progress progress = profile != nullptr ? campaign::ReadProgress(*profile) : campaign::Progress();
  kv::XWin* background = Control(kv::kvString::Format(u"commonMedalBackground_%s", progress.name.c_str()), kControlMissing);
  if (background == nullptr) return;
  SetVisible(*background, true);
  if (!progress.name.empty()) {
    // The old records go first, because the loop below appends to the list.
    ClearMedals();
    kv::kvDMNodeCollection nodes(2048);
    if (data != nullptr) data->FindNodes(u"/root/preferences/campaigns/medals/medal", nodes);
    for (uint32_t i = 0; i < nodes.Count(); ++i) {
      kv::kvDMNode* node = nodes.getItem(i);
      const kv::kvString* owner = node->GetAttribute(u"campaign");
      // Medals of other campaigns, or with no campaign named, are passed over. The rest are kept
      // whether won or not, since the mission page works out its spacing over all of them.
      if (owner == nullptr || *owner != progress.name) continue;
      // A missing text reads as empty and a missing size as 0. A mission width of 0 later makes
      // the mission page scale the large size instead.
      const auto text = [&](std::u16string_view path) { return node->GetValueByPath(path, Variant::fromWString(u"")).toWString(); };
      const auto number = [&](std::u16string_view path) { return node->GetValueByPath(path, Variant::fromInt(0)).toInt(); };
      Medal medal;
      const kv::kvString* id = node->GetAttribute(u"text_uid");
      medal.id = id != nullptr ? *id : kv::kvString();
      medal.texture = text(u"UI/texture");
      medal.name = app::Localize(text(u"name"), true);
      medal.description = app::Localize(text(u"description"), true);
      medal.dxSmall = number(u"UI/dx_small");
      medal.dySmall = number(u"UI/dy_small");
      medal.dxLarge = number(u"UI/dx_large");
      medal.dyLarge = number(u"UI/dy_large");
      medal.dxMission = number(u"UI/dx_mission");
      medal.dyMission = number(u"UI/dy_mission");
      m_medals.push_back(medal);
    }
    const std::set<kv::kvString> won(progress.medals.begin(), progress.medals.end());
    kv::XWin* none = Control(u"txtNoAwards", kControlMissing);
    if (none == nullptr) return;
    if (!won.empty()) {
      SetVisible(*none, false);
      // A medal counts as won when its text_uid is among the ids stored in the progress.
      for (Medal& medal : m_medals) medal.awarded = won.count(medal.id) != 0;
    } else {
      SetVisible(*none, true);
      Relayout(none);
    }
  }
  // This order is needed: the mission page shows only medals whose spriteId has been set, and
  // CreateMedalSprites sets it.
  CreateMedalSprites();
  updateMedalsInMissionPage();
  InitSubPage(kAchievementsPage, u"btnAchievmentsBack");
}

void UICampaign::ClearMedals() {
  kv::XWin* panel = Control(u"achievementsPanel", kControlMissing);
  kv::XWin* details = panel != nullptr ? Control(u"spMedalSprite", kControlMissing) : nullptr;
  // Without the panel or the details picture nothing is cleared and the list keeps its records.
  if (details == nullptr) return;
  // Reset so that the first click on a new sprite is not compared with the id of a destroyed one.
  m_selectedMedal = -1;
  SetVisible(*details, false);
  // The windows have to go before the list is emptied, since the records hold the only ids by
  // which they are found.
  for (const Medal& medal : m_medals)
    for (int32_t id : {medal.spriteId, medal.missionId})
      if (kv::XWin* window = id >= 0 ? panel->FindChildById(id, false) : nullptr) window->Destroy();
  m_medals.clear();
}

void UICampaign::CreateMedalSprites() {
  auto* panel = dynamic_cast<kv::XWinLua*>(Control(u"achievementsPanel", kControlMissing));
  if (panel == nullptr) return;
  const kv::XRect& area = panel->GetRect();
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  // A medal wider than the panel fits no row: it is left out, so that the spacing is worked out
  // over the medals that fit.
  std::vector<Medal*> shown;
  std::vector<int32_t> widths;
  int64_t sum = 0;
  // Only awarded medals get a sprite. The widths gathered here are what CountRows and the row loop
  // below both work on, so the two agree on where a row breaks.
  for (Medal& medal : m_medals) {
    if (!medal.awarded) continue;
    if (medal.dxSmall > width) {
      kv::kvLog::Error(u"UICampaign::CreateMedalSprites: medal %s is wider than the panel; it is not shown", medal.id.c_str());
      continue;
    }
    shown.push_back(&medal);
    widths.push_back(medal.dxSmall);
    sum += medal.dxSmall;
  }
  if (shown.empty()) return;
  int32_t spacing = m_medalDistanceX;
  int32_t rows = CountRows(widths, width, spacing);
  // More than three rows are squeezed into three. Example: 20 medals of 50 in a width of 300 take
  // 4 rows at spacing 10. The estimate (900 - 1000) / 20 gives -5, which still wraps into 4 rows,
  // so the loop lowers it to -9, where 7 medals fit a row. A negative spacing makes neighbours
  // overlap.
  if (rows > 3) {
    rows = 3;
    spacing = static_cast<int32_t>((3 * static_cast<int64_t>(width) - sum) / static_cast<int64_t>(shown.size()));
    while (CountRows(widths, width, spacing) > 3) --spacing;
  }
  bool first = true;
  size_t next = 0;
  for (int32_t row = 0; next < shown.size(); ++row) {
    // The row's medals, then centred.
    size_t end = next;
    int64_t taken = 0;
    while (end < shown.size() && (end == next || taken + shown[end]->dxSmall <= width)) taken += shown[end++]->dxSmall + spacing;
    // The middle of the row's band. Example: a height of 300 with 3 rows gives 50, 150 and 250.
    const int32_t centre = height / rows - height / (2 * rows) + row * (height / rows);
    // The sum in taken ends with one spacing too many, which is added back before halving.
    // Example: three medals of 50 with spacing 10 take 180, so in a width of 300 the row starts at
    // (300 + 10 - 180) / 2 = 65 and leaves 65 free on the right as well.
    int64_t x = (width + spacing - taken) / 2;
    for (size_t i = next; i < end; ++i) {
      Medal& medal = *shown[i];
      auto* sprite = new UIMedalSprite(panel, UIMedalSprite::Look{medal.texture, medal.dxSmall, medal.dySmall, true});
      kv::UICreator::Instance().InitUI(sprite, kv::kvString(UIMedalSprite::kScript), true);
      sprite->onGUICreate();
      medal.spriteId = sprite->GetId();
      if (kv::kvEventManager* events = kv::kvEventManager::Instance())
        events->AddListener(sprite->GetClickEvent(), GetEventerId(), this, &UICampaign::OnMedalClick, GetEventQueue());
      // The position is worked out from the panel's rectangle, with the margins added; half the
      // sprite's height is taken off to centre it on the row.
      sprite->MoveTo(area.left + static_cast<int32_t>(x) + m_marginLeft,
                     area.top + centre + m_marginTop - (sprite->GetRect().bottom - sprite->GetRect().top) / 2);
      x += medal.dxSmall + spacing;
      // Releasing the button on the first medal in code stands for the player's click, so that the
      // page can open with a medal chosen. It comes after AddListener, as the click event needs
      // its listener by then.
      if (first) {
        first = false;
        sprite->onLeftButtonUp({0, 0});
      }
    }
    next = end;
  }
}

void UICampaign::OnMedalClick() {
  auto* sender = dynamic_cast<UIMedalSprite*>(kv::XWin::GetEventSender(GetEventQueue()));
  // A click on the medal already selected changes nothing, which also keeps the fade from starting
  // again.
  if (sender == nullptr || sender->GetId() == m_selectedMedal) return;
  const auto found = std::find_if(m_medals.begin(), m_medals.end(), [&](const Medal& m) { return m.spriteId == sender->GetId(); });
  if (found == m_medals.end()) return;
  // Looked up by id and not by a kept pointer, because the sprite may have been destroyed since it
  // was selected.
  if (auto* previous = dynamic_cast<UIMedalSprite*>(m_selectedMedal >= 0 ? kv::XWin::FindById(m_selectedMedal) : nullptr))
    previous->Deselect();
  m_selectedMedal = sender->GetId();
  auto* name = dynamic_cast<kv::XStaticText*>(Control(u"txtMedalName", kControlMissing));
  auto* description = name != nullptr ? dynamic_cast<kv::XStaticText*>(Control(u"txtMedalDescription", kControlMissing)) : nullptr;
  auto* texts = description != nullptr ? dynamic_cast<kv::XContainer*>(Control(u"conTextContainer", kControlMissing)) : nullptr;
  auto* picture = texts != nullptr ? dynamic_cast<kv::XSprite*>(Control(u"spMedalSprite", kControlMissing)) : nullptr;
  // Each lookup above runs only when the one before it succeeded, so this one test covers all four
  // controls.
  if (picture == nullptr) return;
  name->SetText(found->name);
  description->SetText(found->description);
  texts->Arrange();
  SetVisible(*picture, true);
  picture->SetLayoutSize(found->dxLarge, found->dyLarge);
  picture->SetSprite(found->texture);
  Relayout(picture);
  if (kv::XWin* holder = description->GetParent()) {
    auto* effect = new kv::kvEffect();
    effect->Parse(kv::kvString(u"alpha:1; duration:0.6; endless:1"));
    effect->Start();
    holder->SetEffect(effect);
  }
}

void UICampaign::updateMedalsInMissionPage() {
  // An empty list leaves the place untouched.
  if (m_medals.empty()) return;
  kv::XWin* place = Control(u"wndAchievmentsPlace", kControlMissing);
  if (place == nullptr) return;
  place->DestroyChildren();
  // The icons these ids named were children of the place and have just been destroyed.
  for (Medal& medal : m_medals) medal.missionId = -1;
  // The place's tag is a percentage: a tag of 50 gives 0.5, so a large width of 120 becomes an
  // icon of 60.
  const float scale = static_cast<float>(place->GetTag()) * 0.01f;
  const kv::XRect area = place->GetRect();
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  // The mission sizes; a medal wider than the place is left out of it (logged).
  struct Icon {
    Medal* medal;
    int32_t width, height;
  };
  std::vector<Icon> icons;
  std::vector<int32_t> widths;
  int64_t sum = 0;
  // Medals not yet won are measured too. The spacing is thus worked out for the full collection
  // and does not shift as further medals are awarded.
  for (Medal& medal : m_medals) {
    Icon icon{&medal, medal.dxMission, medal.dyMission};
    if (icon.width == 0) {
      kv::kvLog::Error(u"UICampaign::updateMedalsInMissionPage: Medal %s hasn't _ss-texture or dimensions in campaigns.xml",
                       medal.texture.c_str());
      icon.width = static_cast<int32_t>(static_cast<float>(medal.dxLarge) * scale);
      icon.height = static_cast<int32_t>(static_cast<float>(medal.dyLarge) * scale);
    }
    if (icon.width > width) {
      kv::kvLog::Error(u"UICampaign::updateMedalsInMissionPage: medal %s is wider than the mission page's place; it is not shown there",
                       medal.id.c_str());
      continue;
    }
    icons.push_back(icon);
    widths.push_back(icon.width);
    sum += icon.width;
  }
  if (sum == 0) return;
  int32_t spacing = 5;
  // The icons have to fit two rows. Example: ten icons of 50 in a width of 200 take 4 rows at
  // spacing 5. The estimate (400 - 500) / 9 gives -11, still 3 rows, and the loop goes down to
  // -13, where 5 icons fit a row. A single icon counts as having one gap, which avoids a division
  // by 0.
  if (CountRows(widths, width, spacing) >= 3) {
    const int64_t gaps = icons.size() < 2 ? 1 : static_cast<int64_t>(icons.size()) - 1;
    spacing = static_cast<int32_t>((2 * static_cast<int64_t>(width) - sum) / gaps);
    while (CountRows(widths, width, spacing) > 2) --spacing;
  }
  std::vector<Icon*> shown;
  for (Icon& icon : icons)
    if (icon.medal->awarded && icon.medal->spriteId >= 0) shown.push_back(&icon);
  // The first row spans the place when medals are left for the second.
  int64_t taken = 0;
  size_t inFirst = 0;
  // Counts how many of the icons shown fit the first row at the normal spacing.
  while (inFirst < shown.size() && taken + shown[inFirst]->width + (taken > 0 ? spacing : 0) <= width)
    taken += shown[inFirst++]->width + (taken > 0 ? spacing : 0);
  int64_t firstSpacing = spacing;
  // The room left over is shared among the gaps of the first row. Example: three icons of 50 at
  // spacing 5 take 160 of 200, so each of the two gaps grows by 20 to 25 and the icons start at 0,
  // 75 and 150, the last one ending at 200.
  if (inFirst > 1 && inFirst < shown.size()) firstSpacing = spacing + (width - taken) / static_cast<int64_t>(inFirst - 1);
  int64_t x = 0;
  bool secondRow = false;
  for (Icon* icon : shown) {
    // The row changes once at most; after that, icons stay in the second row whatever their
    // position.
    if (!secondRow && width < x + icon->width) {
      secondRow = true;
      x = 0;
    }
    Medal& medal = *icon->medal;
    auto* sprite = new kv::XSprite(place, kv::kvString());
    medal.missionId = sprite->GetId();
    if (medal.dxMission != 0) {
      // The last four characters, the extension, are replaced. Example: "a/b.dds" leads to
      // "a/b_ss.dds". A shorter name leaves an empty base, since the subtraction would otherwise
      // wrap around.
      const kv::kvString base(std::u16string_view(medal.texture).substr(0, medal.texture.size() >= 4 ? medal.texture.size() - 4 : 0));
      sprite->SetSprite(kv::kvString::Format(u"texture:%s_ss.dds, src-rect: 0|0|%d|%d", base.c_str(), medal.dxMission, medal.dyMission));
    } else {
      sprite->SetSprite(medal.texture);
    }
    sprite->SetLayoutSize(icon->width, icon->height);
    sprite->MarkCreated();
    // The rows are centred at a quarter and three quarters of the height: 20 and 60 for a height
    // of 80.
    const int32_t centre = secondRow ? 3 * height / 4 : height / 4;
    sprite->MoveTo(area.left + static_cast<int32_t>(x), area.top + centre - icon->height / 2);
    sprite->SetSize(icon->width, icon->height);
    x += icon->width + (secondRow ? spacing : firstSpacing);
  }
}

// ---- The upgrades page ----

bool UICampaign::IsUpgradeBought(const kv::kvString& id) const {
  // An id without a record counts as not bought.
  const auto found = m_upgrades.find(id);
  return found != m_upgrades.end() && found->second.bought;
}

void UICampaign::InitUpgradesPage() {
  kv::XWin* page = Control(kUpgradesPage, kControlMissing);
  if (page == nullptr) return;
  {
    // The block ends the lock before InitSubPage runs, which touches only windows and listeners.
    std::optional<kv::kvDataManager::DataLockGuard> hold;
    if (kv::kvDataManager* data = kv::kvDataManager::Instance()) hold.emplace(*data);
    InitUpgradesPageLocked(page);
  }
  InitSubPage(kUpgradesPage, u"btnUpgradesBack");
}

void UICampaign::ClearUpgrades() {
  m_selectedUpgrade = -1;
  // Destroys the groups first, then whatever the records still name. Ids are looked up again each
  // time, so a window that has already gone with its group is not found and not destroyed twice.
  if (kv::XWin* groups = Control(u"UpgradesPage_conGroups", kControlMissing)) groups->DestroyChildren();
  for (const auto& [id, record] : m_upgrades)
    for (int32_t window : {record.spriteId, record.storageId, record.missionIconId})
      if (kv::XWin* found = window >= 0 ? kv::XWin::FindById(window) : nullptr) found->Destroy();
  for (const auto& [sprite, storage] : m_upgradeSprites)
    for (int32_t window : {sprite, storage})
      if (kv::XWin* found = kv::XWin::FindById(window)) found->Destroy();
  m_upgrades.clear();
  m_upgradeSprites.clear();
}

void UICampaign::InitUpgradesPageLocked(kv::XWin* /*page*/) {
  app::Profile* profile = app::Profile::Instance();
  const campaign::Progress progress = profile != nullptr ? campaign::ReadProgress(*profile) : campaign::Progress();
  if (progress.name.empty()) return;
  kv::XWin* levels = Control(u"winLevelsBk", kControlMissing);
  if (levels == nullptr) return;
  // Comes before the flash button is decided, which compares m_points with the cheapest next
  // price.
  SetPoints(progress.points);
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  // The sprites are made once, while there are no records; a later refresh keeps them and only
  // updates their state and the mission page's icons.
  if (m_upgrades.empty() && data != nullptr) {
    ClearUpgrades();
    kv::kvDMNodeCollection groups(2048);
    data->FindNodes(u"/root/preferences/campaigns/upgrades/item", groups);
    kv::kvString levelQuery;
    // The campaign's name is put in by the query builder, and a name it refuses ends the filling
    // of the page here.
    if (!kv::kvDMQuery::Build(levelQuery, u"item[@campaign='%s']", {std::u16string_view(progress.name)})) return;
    for (uint32_t g = 0; g < groups.Count(); ++g) {
      kv::kvDMNode* group = groups.getItem(g);
      kv::kvDMNode* ui = group->GetChild(u"UI");
      if (ui == nullptr) continue;
      // Blocks are named by the group's position in the data. A group without a UI node gets no
      // block but still uses up its number.
      const kv::kvString blockName = kv::kvString::Format(u"spUpgradesBk_%d", static_cast<int32_t>(g));
      kv::XWin* block = FindChildByName(blockName, false);
      if (block == nullptr) {
        kv::XWin* container = Control(u"UpgradesPage_conGroups", kControlMissing);
        if (container == nullptr) return;
        auto* made = new kv::XSprite(container, blockName);
        kv::UICreator::Instance().InitUI(made, kv::kvString::Format(u"%s:CreateUpgradeLeftBlock", kScript), true);
        made->onGUICreate();
        block = made;
      }
      auto* title = dynamic_cast<kv::XTextButton*>(block->FindChildByName(kv::kvString(u"blockTitle"), false));
      if (title == nullptr) {
        kv::kvLog::Error(kv::RuntimeFormat(kControlMissing), u"blockTitle");
        return;
      }
      title->SetText(app::Localize(ui->GetValueByPath(u"title", Variant::fromWString(u"")).toWString(), true));
      Relayout(title);
      kv::kvDMNodeCollection upgrades(2048);
      group->FindNodes(u"items/item", upgrades);
      for (uint32_t i = 0; i < upgrades.Count(); ++i) {
        kv::kvDMNode* upgrade = upgrades.getItem(i);
        kv::kvDMNodeCollection levelNodes(2048);
        upgrade->FindNodes(levelQuery, levelNodes);
        // An upgrade without levels for this campaign gets no sprite, though its position still
        // counts for the row below.
        if (levelNodes.Count() == 0) continue;
        // Four upgrades share a row: positions 0 to 3 go to row_0, position 5 to row_1.
        auto* row = dynamic_cast<kv::XWinLua*>(block->FindChildByName(kv::kvString::Format(u"row_%d", static_cast<int32_t>(i / 4)), false));
        if (row == nullptr) {
          kv::kvLog::Error(u"UIInit: control not found - row_%d", static_cast<int32_t>(i / 4));
          return;
        }
        const auto text = [](kv::kvDMNode* node, std::u16string_view path) {
          return node->GetValueByPath(path, Variant::fromWString(u"")).toWString();
        };
        auto* sprite = new UIUpgradeSprite(this, text(upgrade, u"UI/sprite"), row, app::Localize(text(upgrade, u"name"), true), levels);
        kv::UICreator::Instance().InitUI(sprite, kv::kvString::Format(u"%s:UIUpgradeSprite", kScript), true);
        sprite->onGUICreate();
        if (auto* arranged = dynamic_cast<kv::XContainer*>(row)) arranged->Arrange();
        Relayout(row);
        UILevelItemStorage* storage = sprite->GetStorage();
        // Kept apart from the upgrade records, so that a sprite is known to ClearUpgrades and to
        // the updates even when it has no levels recorded.
        m_upgradeSprites[sprite->GetId()] = storage != nullptr ? storage->GetId() : -1;
        for (uint32_t l = 0; l < levelNodes.Count() && storage != nullptr; ++l) {
          kv::kvDMNode* level = levelNodes.getItem(l);
          std::vector<kv::kvString> dependencies;
          kv::kvDMNodeCollection needed(2048);
          level->FindNodes(u"dependency/text_uid", needed);
          for (uint32_t d = 0; d < needed.Count(); ++d) dependencies.push_back(needed.getItem(d)->getValue().toWString());
          const kv::kvString* levelText = level->GetAttribute(u"level");
          const int32_t offered = levelText != nullptr ? Variant::fromWString(*levelText).toInt() : 0;
          const kv::kvString* uid = level->GetAttribute(u"text_uid");
          const kv::kvString id = uid != nullptr ? *uid : kv::kvString();
          // The id is the key of the record, so the first level with it wins and a repeated one is
          // logged and left out.
          if (m_upgrades.count(id) != 0) {
            kv::kvLog::Error(u"UICampaign::InitUpgradesPage: Identical upgrade UIDs: %s", id.c_str());
            continue;
          }
          const kv::kvString icon = text(level, u"UI/sprite");
          // The last argument is true while the campaign has not reached the level's mission: with
          // a level offered at 3 and progress at 2 it is true, at 3 it is false. A level without
          // the attribute is offered from 0 on.
          kv::XWin* item = storage->AddLevelItem(id, icon, app::Localize(text(level, u"UI/description"), true),
                                                 level->GetValueByPath(u"price", Variant::fromInt(0)).toInt(), dependencies,
                                                 progress.mission < offered);
          if (item == nullptr) continue;
          sprite->UpdateState(false);
          kv::XWin* buy = item->FindChildByName(kv::kvString(u"btnBuy"), false);
          if (buy == nullptr) {
            kv::kvLog::Error(kv::RuntimeFormat(kControlMissing), u"btnBuy");
            return;
          }
          // A new record starts as not bought and without an icon on the mission page; the stored
          // progress is applied to it further down.
          m_upgrades[id] = UpgradeRecord{false, icon, buy->GetId(), -1, sprite->GetId(), storage->GetId()};
        }
        // Only the first sprite is selected, as long as selecting it sets m_selectedUpgrade.
        if (m_selectedUpgrade < 0) sprite->Select();
      }
    }
  }
  // The flash limit: the smallest next price of an available upgrade with a level left.
  int32_t limit = -1;
  for (const auto& [spriteId, storageId] : m_upgradeSprites) {
    auto* sprite = dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(spriteId));
    if (sprite == nullptr || sprite->GetStorage() == nullptr) continue;
    sprite->UpdateState(true);
    const UILevelItemStorage::State state = sprite->GetStorage()->GetState();
    // The limit starts at -1 for none found. Example: available upgrades at 300 and 200 and an
    // unavailable one at 100 give 200, so 250 points are enough to show the flash button.
    if (state.available && state.nextPrice >= 0 && (limit < 0 || state.nextPrice < limit)) limit = state.nextPrice;
  }
  if (limit >= 0 && m_points >= limit) {
    kv::XWin* flash = Control(u"upgradeFlashButton", kControlMissing);
    if (flash == nullptr) return;
    SetVisible(*flash, true);
  }
  // Goes back to 0 together with the icons, because it is the grid cell the next icon takes.
  m_upgradeIcons = 0;
  kv::XWin* place = Control(u"wndUpgradesPlace", kControlMissing);
  if (place == nullptr) return;
  place->DestroyChildren();
  for (auto& [id, record] : m_upgrades) record.missionIconId = -1;
  for (const kv::kvString& id : progress.upgrades) {
    auto found = m_upgrades.find(id);
    // A stored id that the campaign's data no longer defines is skipped without an icon.
    if (found == m_upgrades.end()) continue;
    // Has to be set before the next call, which refuses a record that is not bought.
    found->second.bought = true;
    addUpgradeToMissionPage(id);
    if (auto* sprite = dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(found->second.spriteId))) {
      sprite->UpdateState(false);
      if (sprite->GetId() == m_selectedUpgrade && sprite->GetStorage() != nullptr) sprite->GetStorage()->RefreshItems();
    }
  }
}

void UICampaign::SetPoints(int32_t points) {
  // Stored before any label is looked up, so the amount is right even when a label is missing.
  m_points = points;
  auto* money = dynamic_cast<kv::XStaticText*>(Control(u"lbMoney", kControlMissing));
  if (money == nullptr) return;
  money->SetText(kv::kvString::Format(u"%d", points));
  Relayout(money);
  auto* total = dynamic_cast<kv::XStaticText*>(Control(u"lbTotalPoints", kControlMissing));
  if (total == nullptr) return;
  total->SetText(kv::kvString::Format(u"%s %d", app::Localize(kv::kvString(u"MISSION_MONEY"), true).c_str(), points));
  Relayout(total);
  if (auto* container = dynamic_cast<kv::XContainer*>(FindChildByName(kv::kvString(u"moneyTextContainer"), false))) {
    container->Arrange();
    Relayout(container);
  }
}

void UICampaign::BuyUpgrade(const kv::kvString& id, int32_t price) {
  // A price equal to the points is still affordable and leaves 0.
  if (price > m_points) return;
  SetPoints(m_points - price);
  auto found = m_upgrades.find(id);
  app::Profile* profile = app::Profile::Instance();
  if (found != m_upgrades.end()) {
    // Marked before the icon is added and before the list of bought ids is gathered, since both
    // read this flag.
    found->second.bought = true;
    addUpgradeToMissionPage(id);
    if (auto* selected = dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(m_selectedUpgrade))) selected->UpdateState(false);
    std::set<kv::kvString> bought;
    for (const auto& [each, record] : m_upgrades)
      if (record.bought) bought.insert(each);
    if (profile != nullptr) {
      // The stored list is written anew from all the bought records, not extended. The points go
      // in beside it, and the save at the end takes both along.
      profile->SetValue(kv::kvString(u"$CURRENT_CAMPAIGN/upgrades"), Variant::fromWString(campaign::JoinUpgrades(bought)));
      profile->SetValue(kv::kvString(u"$CURRENT_CAMPAIGN/progress/points"), Variant::fromInt(m_points));
    }
    // The other sprites are updated too, as the points left and the upgrades owned have changed
    // for them as well.
    for (const auto& [spriteId, storageId] : m_upgradeSprites)
      if (auto* sprite = dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(spriteId)); sprite != nullptr && spriteId != m_selectedUpgrade)
        sprite->UpdateState(false);
  }
  if (profile != nullptr) profile->SaveCurrentProfile();
}

void UICampaign::addUpgradeToMissionPage(const kv::kvString& id) {
  if (m_upgrades.empty()) return;
  kv::XWin* place = Control(u"wndUpgradesPlace", kControlMissing);
  if (place == nullptr) return;
  auto found = m_upgrades.find(id);
  if (found == m_upgrades.end()) {
    kv::kvLog::Error(u"UICampaign::addUpgradeToMissionPage: Add non-existent upgrade %s", id.c_str());
    return;
  }
  UpgradeRecord& record = found->second;
  if (!record.bought) {
    kv::kvLog::Error(u"UICampaign::addUpgradeToMissionPage: Add unbought upgrade %s", id.c_str());
    return;
  }
  auto* sprite = dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(record.spriteId));
  std::u16string_view file(record.icon);
  // Keeps only the file name, after the last slash of either kind: "a/b.dds" gives "b.dds". The
  // directory comes from the upgrade's sprite.
  const size_t cut = file.find_last_of(u"/\\");
  const kv::kvString name(cut == std::u16string_view::npos ? file : file.substr(cut + 1));
  const kv::kvString path = kv::kvString::Format(u"%s/%s", sprite != nullptr ? sprite->GetBriefingDir().c_str() : u"", name.c_str());
  // Tested before the icon is made, so a missing picture takes up no cell of the grid.
  if (!ResourceExists(path)) {
    kv::kvLog::Error(u"UICampaign::addUpgradeToMissionPage: Texture file not exist: %s", path.c_str());
    return;
  }
  auto* icon = new kv::XSprite(place, kv::kvString());
  record.missionIconId = icon->GetId();
  icon->SetSprite(kv::kvString::Format(u"texture:%s,%s", path.c_str(), sprite != nullptr ? sprite->GetBriefingRect().c_str() : u""));
  icon->MarkCreated();
  // The size is read from the picture itself, so SetSprite has to come first.
  const int32_t w = icon->GetSprite().GetWidth(), h = icon->GetSprite().GetHeight();
  const kv::XRect area = place->GetRect();
  const int32_t width = area.right - area.left, height = area.bottom - area.top;
  // Counts all records, bought or not, so that the number of columns stays the same as further
  // upgrades are bought.
  const auto n = static_cast<int32_t>(m_upgrades.size());
  // A third of the records, rounded up, for a grid of three rows: 10 records give 4 columns.
  const int32_t cols = (n + 2) / 3;
  const int32_t k = m_upgradeIcons++;
  // One column (three records or fewer): the formula's divisor would be 0; the icons go at x = 0.
  const int32_t x = cols > 1 ? (width - w) * (k % cols) / (cols - 1) : 0;
  // Example: with 4 columns, icon 5 goes to column 1 of row 1. In a place of 200 by 150 an icon of
  // 20 by 30 then gets x = 180 * 1 / 3 = 60 and y = 10 + 50 = 60. An icon higher than a third of
  // the place starts at the top of its row and not above it.
  const int32_t y = std::max(0, (height / 3 - h) / 2) + (k / cols) * (height / 3);
  icon->MoveTo(area.left + x, area.top + y);
  icon->SetSize(w, h);
}
