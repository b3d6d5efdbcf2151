/*
 * Creates the pages of a mission's result and fills their controls. A factory step checks the
 * record and makes a page, whose constructor stores its data and then calls Build to run the
 * screen file; InitValue picks the picture folder out of the values passed to it. onGUICreate then
 * fetches the controls by name, dresses the sprites from side and folder and sets the texts,
 * stopping at the first required control that is missing. The medal page reads its data from the
 * data manager, and the survival page also updates the profile.
 */
#include "ui/FrontEnd/UIInfoPages.h"

#include <optional>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "app/Process/MovieScreen.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Units/Prototypes.h"
#include "ui/FrontEnd/LogicPause.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

constexpr const char16_t* kBackground = u"%s/stat_bk_%s.dds";
constexpr const char16_t* kHatching = u"%s/congr_hatching_bakc_%s.dds";
constexpr const char16_t* kLaurels = u"%s/congr_laurels_%s.dds";
constexpr const char16_t* kEagles = u"%s/congr_eagles_%s.dds";
constexpr const char16_t* kSurvivalEagle = u"%s/survival_eagle_%s.dds";
constexpr const char16_t* kMedalNode = u"/root/preferences/campaigns/medals/medal[@text_uid='%s']";
constexpr const char16_t* kSurvivalRoot = u"settings/survival";
constexpr const char16_t* kSurvivalScenario = u"settings/survival/scenario[@id='%s']";

const kvString& Local(const kvString& key) { return app::Localize(key, false); }

// The pause lasts until the return and so covers both reading the game pointer and testing its
// type. Without a current game the cast gives null and the answer is false.
bool IsQuickCombat() {
  LogicPause pause;
  return dynamic_cast<logic::LGameQuickCombat*>(logic::GetCurrentGame()) != nullptr;
}

void Append(std::vector<int32_t>& pages, const kv::XWin* page) { pages.push_back(page->GetId()); }

}  // namespace

// ---- The base ----

UIInfoPageBase::UIInfoPageBase(kv::XWin* parent, const kvString& name) : kv::XWinLua(parent, name) {
  ModifyFlags(0, kVisible);
}

kvString UIInfoPageBase::GetClassName() const { return kvString(u"UIInfoPageBase"); }

// The key has to match the spelling in the Lua table letter for letter. The null test comes first
// because a string_view must not be built from a null pointer; a null key goes on to the base
// class like any other.
void UIInfoPageBase::InitValue(const char* key, const kv::variant& value) {
  if (key != nullptr && std::string_view(key) == "recource_dir") {
    m_resourceDir = value.AsString();
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

// The side is stored before the screen file runs, since Dress needs it. The derived constructors
// call this in their bodies, when their own members are set and virtual calls already reach the
// derived class.
void UIInfoPageBase::Build(const kvString& side, const char16_t* screenFile) {
  m_side = side;
  kv::UICreator::Instance().InitUI(this, kvString(screenFile), true);
}

// The pattern must hold two %s, first the folder and then the side: with folder "pics" and side
// "ger", kBackground gives "pics/stat_bk_ger.dds". If that picture does not exist or the window is
// no sprite, the window stays as the screen file made it.
void UIInfoPageBase::Dress(kv::XWin* sprite, const char16_t* pattern) const {
  auto* target = dynamic_cast<kv::XSprite*>(sprite);
  const kvString path = kvString::FormatUnchecked(pattern, m_resourceDir.c_str(), m_side.c_str());
  if (target == nullptr || !ResourceExists(path)) return;
  target->SetSprite(path);
  target->Refresh();
}

void UIInfoPageBase::SetVisible(kv::XWin* window, bool visible) {
  // The first argument holds the flags to set, the second those to clear, so exactly one of the
  // two carries kVisible.
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

void UIInfoPageBase::LayOutAgain(kv::XWin* window) {
  if (auto* lua = dynamic_cast<kv::XWinLua*>(window)) lua->ApplyLayout(lua->GetAlign());
}

void UIInfoPageBase::SetLabel(kv::XWin* window, const kvString& text) {
  if (auto* label = dynamic_cast<kv::XStaticText*>(window)) label->SetText(text);
}

kv::XWin* UIInfoPageBase::Required(const char16_t* name) {
  kv::XWin* window = FindChildByName(kvString(name), false);
  if (window == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return window;
}

// ---- Reward ----

UIInfoPageReward::UIInfoPageReward(kv::XWin* parent, const kvString& side, const kvString& medalId, bool mainTasks)
    : UIInfoPageBase(parent), m_medalId(medalId), m_mainTasks(mainTasks) {
  Build(side, kScreen);
}

kvString UIInfoPageReward::GetClassName() const { return kvString(u"UIInfoPageReward"); }

void UIInfoPageReward::onGUICreate() {
  UIInfoPageBase::onGUICreate();
  kv::XWin* background = Required(u"bk_sprite");
  if (background == nullptr) return;
  Dress(background, kBackground);
  kv::XWin* frame = Required(u"MedalBk");
  if (frame == nullptr) return;
  Dress(frame, kHatching);
  kv::XWin* reason = Required(u"txtAwardReason");
  if (reason == nullptr) return;
  SetLabel(reason, Local(kvString(m_mainTasks ? u"AWARDS_FOR_MAIN_TASKS" : u"AWARDS_FOR_ADDITIONAL_TASKS")));
  FillMedal();
}

// The picture is described in the medal's "UI" child, name and description in the medal node
// itself. Without the child the method returns early and the texts stay unset too.
void UIInfoPageReward::FillMedal() {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  const kvString query = frontend::QueryWithName(kMedalNode, m_medalId);
  if (data == nullptr || query.empty()) return;
  // Held to the end of the method, because the nodes are still read for the last label.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* medal = data->GetNode(query);
  kv::kvDMNode* ui = medal != nullptr ? medal->GetChild(u"UI") : nullptr;
  if (ui == nullptr) return;
  const kvString texture = ui->GetValueByPath(u"texture", Variant::fromWString(u"")).toWString();
  // A missing texture skips just the picture, and the texts below are still filled.
  if (ResourceExists(texture)) {
    auto* picture = Required<kv::XSprite>(u"spMedalSprite");
    if (picture == nullptr) return;
    picture->SetSprite(texture);
    // The size from the data has to be set before ApplyLayout, which places the sprite by it.
    picture->SetLayoutSize(ui->GetValueByPath(u"dx_large", Variant::fromInt(0)).toInt(),
                           ui->GetValueByPath(u"dy_large", Variant::fromInt(0)).toInt());
    picture->ApplyLayout(picture->GetAlign());
    picture->Refresh();
  }
  SetLabel(FindChildByName(kvString(u"MedalName"), false),
           Local(medal->GetValueByPath(u"name", Variant::fromWString(u"")).toWString()));
  SetLabel(FindChildByName(kvString(u"MedalDescription"), false),
           Local(medal->GetValueByPath(u"description", Variant::fromWString(u"")).toWString()));
  // Comes last, so that the container arranges the labels with their final texts.
  if (auto* texts = dynamic_cast<kv::XContainer*>(FindChildByName(kvString(u"TextContainer"), false))) texts->Arrange();
}

// ---- Congratulations ----

UIInfoPageCongratulations::UIInfoPageCongratulations(kv::XWin* parent, const kvString& side, int32_t rating)
    : UIInfoPageBase(parent), m_rating(rating) {
  Build(side, kScreen);
}

kvString UIInfoPageCongratulations::GetClassName() const { return kvString(u"UIInfoPageCongratulations"); }

void UIInfoPageCongratulations::onGUICreate() {
  UIInfoPageBase::onGUICreate();
  kv::XWin* parts[4] = {};
  const char16_t* names[4] = {u"bk_sprite", u"EagleBk", u"LaurelsSprite", u"spEagleSprite"};
  // All four controls are fetched before the first is dressed, so a missing one leaves the whole
  // page as the screen file made it.
  for (int i = 0; i < 4; ++i) {
    parts[i] = Required(names[i]);
    if (parts[i] == nullptr) return;
  }
  Dress(parts[0], kBackground);
  Dress(parts[1], kHatching);
  Dress(parts[2], kLaurels);

  struct Rating {
    const char16_t* title;
    const char16_t* text;
    int32_t frame;
  };
  // Ordered by rating, with the index one below it, while the frames run the other way: rating 1
  // takes entry 0 and frame 3, rating 4 takes entry 3 and frame 0.
  static constexpr Rating kRatings[] = {{u"CONGR_EXELLENT_TITLE", u"CONGR_EXELLENT_TEXT_%s", 3},
                                        {u"CONGR_VERYGOOD_TITLE", u"CONGR_VERYGOOD_TEXT_%s", 2},
                                        {u"CONGR_GOOD_TITLE", u"CONGR_GOOD_TEXT_%s", 1},
                                        {u"CONGR_MEDIOCRE_TITLE", u"CONGR_MEDIOCRE_TEXT_%s", 0}};
  // Guards the index into kRatings. A rating outside 1 to 4 leaves title and text alone and shows
  // frame 3.
  const bool known = m_rating >= 1 && m_rating <= 4;
  const int32_t frame = known ? kRatings[m_rating - 1].frame : 3;
  if (known) {
    const Rating& rating = kRatings[m_rating - 1];
    const char16_t* suffix = GetSide() == u"ger" ? u"GER" : u"USA";
    kv::XWin* title = FindChildByName(kvString(u"CongratulationTitle"), false);
    kv::XWin* text = FindChildByName(kvString(u"CongratulationText"), false);
    SetLabel(title, Local(kvString(rating.title)));
    // The table's text key has one %s for the suffix: rating 2 on side "ger" gives
    // "CONGR_VERYGOOD_TEXT_GER".
    SetLabel(text, Local(kvString::FormatUnchecked(rating.text, suffix)));
    LayOutAgain(title);
    LayOutAgain(text);
  }
  const kvString strip = kvString::FormatUnchecked(kEagles, GetResourceDir().c_str(), GetSide().c_str());
  if (!ResourceExists(strip)) return;
  auto* eagle = dynamic_cast<kv::XSprite*>(parts[3]);
  if (eagle == nullptr) return;
  const kv::XRect& cell = eagle->GetRect();
  // The control's own size is taken as the size of one frame in the strip. For a control 100 wide
  // and 80 high, frame 2 gives the source rectangle 200|0|300|80, that is left, top, right and
  // bottom.
  const int32_t w = cell.right - cell.left, h = cell.bottom - cell.top;
  eagle->SetSprite(kvString::Format(u"texture: %s, src-rect:%d|0|%d|%d", strip.c_str(), w * frame, w * (frame + 1), h));
  eagle->Refresh();
}

// ---- Survival ----

UIInfoPageSurvivalTime::UIInfoPageSurvivalTime(kv::XWin* parent, const kvString& side, int32_t survivalMs)
    : UIInfoPageBase(parent), m_survivalMs(survivalMs) {
  Build(side, kScreen);
}

kvString UIInfoPageSurvivalTime::GetClassName() const { return kvString(u"UIInfoPageSurvivalTime"); }

// Returns the time stored before this result, so that the caller can work out the gain. The early
// returns give 0, the same value as for a scenario without a time yet.
int64_t UIInfoPageSurvivalTime::UpdateBestTime() {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  app::Profile* profile = app::Profile::Instance();
  kv::kvDMNode* settings = profile != nullptr ? profile->GetWorkingTree() : nullptr;
  if (data == nullptr || settings == nullptr) return 0;
  kvString scenario;
  int32_t difficulty = 0;
  {
    // Read before the data lock is taken: the logic thread takes the two the other way round.
    logic::CurrentGameLock lock;
    const logic::LGameBase* game = logic::GetCurrentGame();
    if (game == nullptr) return 0;
    scenario = game->GetParams().scenario;
    difficulty = game->GetParams().difficulty;
  }
  // The game lock ended with the block above, so this method never holds both locks at once.
  // Scenario and difficulty were copied out for that reason.
  kv::kvDataManager::DataLockGuard hold(*data);
  static constexpr const char16_t* kDifficulties[] = {u"easy", u"normal", u"hard"};
  // Keeps the index into kDifficulties in range: 0 is easy, 1 normal and 2 hard.
  if (difficulty < 0 || difficulty > 2) {
    kv::kvLog::Error(u"UIInfoPageSurvivalTime::onGUICreate: unknown difficulty %d", difficulty);
    return 0;
  }
  kv::kvDMNode* root = settings->GetNode(kSurvivalRoot);
  const kvString query = frontend::QueryWithName(kSurvivalScenario, scenario);
  if (root == nullptr || query.empty()) {
    kv::kvLog::Error(u"UIInfoPageSurvivalTime::onGUICreate: no user settings node '%s'", kSurvivalRoot);
    return 0;
  }
  kv::kvDMNode* entry = settings->GetNode(query);
  if (entry == nullptr) {
    // The new entry gets the scenario's id as an attribute, by which the query above finds it next
    // time.
    entry = root->AddChild(new kv::kvDMNode(u"scenario"));
    entry->SetAttribute(u"id", scenario.c_str());
  }
  const char16_t* level = kDifficulties[difficulty];
  int64_t best = 0;
  kv::kvDMNode* time = entry->GetChild(level);
  if (time != nullptr) {
    best = time->getValue().toInt();
  } else {
    // best stays 0 for a new node, so any time above 0 also passes the test below and is saved.
    time = entry->AddChild(new kv::kvDMNode(level));
    time->setValue(Variant::fromInt(m_survivalMs));
  }
  // With 90000 stored and 120000 reached, 120000 is written and saved and 90000 returned. An equal
  // or shorter time changes nothing and is not saved.
  if (best < m_survivalMs) {
    time->setValue(Variant::fromInt(m_survivalMs));
    profile->SaveCurrentProfile();
  }
  return best;
}

void UIInfoPageSurvivalTime::onGUICreate() {
  UIInfoPageBase::onGUICreate();
  for (auto [name, pattern] :
       {std::pair{u"bk_sprite", kBackground}, std::pair{u"EagleBk", kHatching}, std::pair{u"Eagle", kSurvivalEagle}}) {
    kv::XWin* sprite = Required(name);
    if (sprite == nullptr) return;
    Dress(sprite, pattern);
  }
  // Called once per page: a second call would return the time just stored, and newBest would be
  // false. It runs before the text controls are looked up, so a missing one of those does not keep
  // the time from being stored.
  const int64_t best = UpdateBestTime();
  const int64_t time = m_survivalMs;
  const bool newBest = best < time;
  kv::XWin* title = Required(u"SurvivalTitle");
  if (title == nullptr) return;
  SetVisible(title, newBest);
  kv::XWin* current = Required(u"CurrentTime");
  if (current == nullptr) return;
  SetLabel(current, FormatDuration(time, true));
  kv::XWin* delta = Required(u"DeltaTime");
  if (delta == nullptr) return;
  // For 120000 against 90000 the label shows the gain of 30000 milliseconds; with no earlier time
  // it shows the whole time held out.
  if (newBest) SetLabel(delta, kvString::Format(u"+%s", FormatDuration(time - best, true).c_str()));
  SetVisible(delta, newBest);
  kv::XWin* bestTime = Required(u"BestTime");
  if (bestTime == nullptr) return;
  // This is the best time before the present result, even when that result has just replaced it in
  // the profile.
  SetLabel(bestTime, kvString::Format(u"%s %s", app::Localize(kvString(u"SURVIVAL_BEST_TIME"), true).c_str(),
                                      FormatDuration(best, true).c_str()));
  LayOutAgain(bestTime);
  // Follows the labels, whose new texts and visibility the container's layout may depend on.
  LayOutAgain(FindChildByName(kvString(u"CenterContainer"), false));
}

// ---- The factory steps ----

kvString SideOfRace(int32_t raceId) {
  // An unknown race gives an empty side. The picture names then end in "_.dds", and Dress changes
  // a sprite just when such a file exists.
  const logic::RacePrototype* race = logic::GetRacePrototypeByID(static_cast<uint32_t>(raceId));
  return race != nullptr ? race->name : kvString();
}

// Unlike the two steps below, this one has no test for a quick combat; the record's survival flag
// alone decides.
void AddSurvivalPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record) {
  if (record == nullptr || !record->survival) return;
  Append(pages, new UIInfoPageSurvivalTime(parent, SideOfRace(record->raceId), record->gameTime));
}

void AddRewardPages(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record) {
  if (record == nullptr || IsQuickCombat()) return;
  const kvString side = SideOfRace(record->raceId);
  bool first = true;
  // The order of the medals matters: the first is presented as won for the main tasks, each later
  // one as won for additional tasks.
  for (const kvString& medal : record->medals) {
    Append(pages, new UIInfoPageReward(parent, side, medal, first));
    first = false;
  }
}

void AddCongratulationsPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record) {
  // A rating of 0 means no page. The record is tested first, so without one the logic thread is
  // not paused at all.
  if (record == nullptr || IsQuickCombat() || record->missionRating == 0) return;
  Append(pages, new UIInfoPageCongratulations(parent, SideOfRace(record->raceId), record->missionRating));
}
