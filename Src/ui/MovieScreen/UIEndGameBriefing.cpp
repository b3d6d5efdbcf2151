/*
 * Turns a finished mission's record into a result screen and walks the player through its pages.
 * The constructor copies the record, settles kind and side and collects the page ids in m_pages;
 * onGUICreate then picks pictures, texts and colours from these and queues the opening jobs, so it
 * has to come second. Each click on "btnNext" reaches OnNext, which moves m_currentPage on and
 * sets m_done past the last page. The ending itself waits for the next Run, which clears m_done,
 * sets m_ended and posts the quit event.
 */
#include "ui/MovieScreen/UIEndGameBriefing.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/FrontEnd/UIInfoPages.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIJobs.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::kvString;

// The lock is taken before the game pointer is fetched and is held until the flags have been read.
// Without a current game the answer is false.
bool IsTutorialGame() {
  logic::CurrentGameLock lock;
  const logic::LGameBase* game = logic::GetCurrentGame();
  return game != nullptr && (game->m_ruleFlags & logic::kRuleTutorial) != 0;
}

// Applies the window's own alignment once more; a window that is not an XWinLua is left as it is.
void LayOutAgain(kv::XWin* window) {
  if (auto* lua = dynamic_cast<kv::XWinLua*>(window)) lua->ApplyLayout(lua->GetAlign());
}

// A duration from Lua: no number counts as none.
float Seconds(const kv::variant& value) {
  const float seconds = value.AsFloat();
  // NaN is the one float that differs from itself, so it becomes 0 here; a negative number passes
  // through unchanged.
  return seconds == seconds ? seconds : 0.0f;
}

}  // namespace

// The first match wins, so a record with both surrender and victory set gives kSurrender, not
// kVictory, and a null record gives kAborted even in a tutorial.
int32_t UIEndGameBriefing::KindOf(const app::GameStatusRecord* record, bool tutorial) {
  if (record == nullptr) return kAborted;
  if (tutorial) return kTutorial;
  if (record->survival) return kSurvival;
  if (record->surrender) return kSurrender;
  if (record->aborted) return kAborted;
  return record->victory ? kVictory : kDefeat;
}

UIEndGameBriefing::UIEndGameBriefing(kv::XWin* parent, const app::GameStatusRecord* record)
    : UICommon(parent, kvString(u"UIEndGameBriefing")) {
  if (record != nullptr) {
    m_record = *record;
    m_side = SideOfRace(record->raceId);
  }
  m_kind = KindOf(record, record != nullptr && IsTutorialGame());
  RegisterPageEvents({kQuitEvent});
  // Kept because Run posts this id and GetQuitEventId hands it to whoever listens for the end.
  m_quitEvent = UICommon::GetEventId(kvString(kQuitEvent));
  kv::UICreator::Instance().InitUI(this, kvString(kScreen), true);

  kv::XWin* place = Control(u"gui_place");
  if (place == nullptr) return;
  // Points at the member copy, so the pages never see the caller's record, which may be gone after
  // the constructor.
  const app::GameStatusRecord* result = m_record ? &*m_record : nullptr;
  // The order of these calls is the order in which the player pages through the results.
  AddSurvivalPage(place, m_pages, result);
  AddRewardPages(place, m_pages, result);
  AddCongratulationsPage(place, m_pages, result);
  AddStatisticsPage(place, m_pages, result);
  if (m_pages.empty()) {
    // Run does the ending, because no one can listen for the quit event before the constructor has
    // returned its id.
    m_done = true;
  } else if (kv::XWin* first = kv::XWin::FindById(m_pages.front())) {
    first->ModifyFlags(kVisible, 0);
  }
}

kvString UIEndGameBriefing::GetClassName() const { return kvString(u"UIEndGameBriefing"); }

void UIEndGameBriefing::InitValue(const char* key, const kv::variant& value) {
  // A string_view must not be built from a null pointer, so a null key is compared as an empty
  // name and falls through to UICommon.
  const std::string_view name = key != nullptr ? key : "";
  if (name == "resource_dir") {
    m_resourceDir = value.AsString();
  } else if (name == "effect_duration") {
    m_effectDuration = Seconds(value);
  } else if (name == "band_margin_top_end") {
    m_bandMarginTopEnd = value.AsInt();
  } else if (name == "moving_time") {
    m_movingTime = Seconds(value);
  } else if (name == "pause_time") {
    m_pauseTime = Seconds(value);
  } else if (name == "text_color_victory") {
    m_victoryColour = ColourFromValue(value);
  } else if (name == "text_color_defeat") {
    m_defeatColour = ColourFromValue(value);
  } else {
    UICommon::InitValue(key, value);
  }
}

// For controls the screen is expected to have: a missing one is logged and null is returned, which
// the caller has to check.
kv::XWin* UIEndGameBriefing::Control(const char16_t* name) {
  kv::XWin* window = FindChildByName(kvString(name), false);
  if (window == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return window;
}

void UIEndGameBriefing::onGUICreate() {
  UICommon::onGUICreate();
  if (auto* band = dynamic_cast<kv::XSprite*>(FindChildByName(kvString(u"Band"), false))) {
    // Victory alone takes the "win" picture; defeat, surrender, abort and survival share "lose".
    // With folder "gui" and side "x", a defeat gives "gui/band_x_lose.dds". A tutorial or the
    // neutral side uses the common picture.
    const kvString path = m_kind != kTutorial && m_side != u"neutral"
                              ? kvString::Format(u"%s/band_%s_%s.dds", m_resourceDir.c_str(), m_side.c_str(),
                                                 m_kind == kVictory ? u"win" : u"lose")
                              : kvString::Format(u"%s/band_tutorial_complete.dds", m_resourceDir.c_str());
    if (ResourceExists(path)) {
      band->SetSprite(kvString::Format(u"texture: %s", path.c_str()));
      band->Refresh();
    }
  }

  auto* title = dynamic_cast<kv::XStaticText*>(Control(u"txtTitle"));
  if (title == nullptr) return;
  // Stays in force for abort, surrender and survival, which have no caption of their own here.
  const char16_t* caption = u"MISSION_ABORTED_CAPTION";
  if (m_kind == kVictory) caption = u"MISSION_VICTOTY_CAPTION";
  if (m_kind == kDefeat) caption = u"MISSION_DEFEAT_CAPTION";
  if (m_kind == kTutorial) caption = u"MISSION_TUTORIAL_COMPLETE";
  title->SetText(app::Localize(kvString(caption), false));
  if (m_kind == kVictory) title->SetColorRGB(m_victoryColour);
  if (m_kind == kDefeat) title->SetColorRGB(m_defeatColour);
  // Laid out after the text is set, since the new caption can differ in width.
  title->ApplyLayout(title->GetAlign());

  auto* icon = dynamic_cast<kv::XSprite*>(Control(u"RowIcon"));
  if (icon == nullptr) return;
  const kvString iconPath = kvString::Format(u"%s/stat_victory_icon_%s.dds", m_resourceDir.c_str(), m_side.c_str());
  if (ResourceExists(iconPath)) {
    icon->SetSprite(iconPath);
    icon->Refresh();
  }
  if (m_kind == kTutorial || m_kind == kSurvival) icon->ModifyFlags(0, kVisible);

  kv::XWin* texts = Control(u"TextContainer");
  if (texts == nullptr) return;
  LayOutAgain(texts);

  kv::XWin* band = Control(u"BandBk");
  if (band == nullptr) return;
  // The top given by the layout is read before MoveTo overwrites it; the mover job brings the band
  // back here.
  const int32_t placeTop = band->GetRect().top;
  // The back buffer in the windows' own (unscaled) units.
  const kv::kvGUIRect screen = kv::kvGUIRenderer::UnscaleRect(kv::XWinServices::Get().GetScreenRect());
  const int32_t bandHeight = band->GetRect().bottom - band->GetRect().top;
  // With a screen from 0 to 1080, a band 200 high and a margin of 40, the start is (1080 - 200) /
  // 2 + 0 - 40 = 400. The sum is done in 64 bits and clamped to half the int32 range, so an
  // extreme margin from Lua cannot overflow it.
  const int64_t startTop = (int64_t{screen.bottom - screen.top} - bandHeight) / 2 + screen.top - m_bandMarginTopEnd;
  band->MoveTo(band->GetRect().left, static_cast<int32_t>(std::clamp<int64_t>(startTop, INT32_MIN / 2, INT32_MAX / 2)));

  // Queued in the order the player sees them: the band's fade, the pause, the rise to placeTop,
  // then the backgrounds.
  AddJob(new UIJob_ChangeVisibilityWithEffect({band->GetId()}, {}, m_effectDuration, true));
  AddJob(new UIJob_Pause(m_pauseTime));
  AddJob(new UIJob_Mover(band, m_movingTime, placeTop));
  kv::XWin* environment1 = Control(u"EnvironmentBK_1");
  kv::XWin* environment2 = Control(u"EnvironmentBK_2");
  if (environment1 == nullptr || environment2 == nullptr) return;
  AddJob(new UIJob_ChangeVisibilityWithEffect({environment1->GetId(), environment2->GetId()}, {}, m_effectDuration,
                                              false));

  kv::XWin* next = FindChildByName(kvString(u"btnNext"), false);
  if (next == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", u"btnNext");
  } else if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kvString::Format(u"%s.%s", next->GetEventerName().c_str(), u"OnClick"), GetEventerId(), this,
                        &UIEndGameBriefing::OnNext, GetEventQueue());
  }
  ModifyFlags(kTabStop, 0);
  SetFocus();
}

void UIEndGameBriefing::OnNext() {
  // The end has come: further clicks until the parent closes change nothing.
  if (m_ended) return;
  // With pages {7, 9} the first click fades in 9 and hides 7; the second finds no next page, gets
  // -1 and sets m_done.
  const size_t index = static_cast<size_t>(m_currentPage);
  const int32_t current = index < m_pages.size() ? m_pages[index] : -1;
  const int32_t next = index + 1 < m_pages.size() ? m_pages[index + 1] : -1;
  ++m_currentPage;
  if (next < 0) {
    m_done = true;
    return;
  }
  std::vector<int32_t> hide;
  if (current >= 0) hide.push_back(current);
  AddJob(new UIJob_ChangeVisibilityWithEffect({next}, std::move(hide), m_effectDuration, true));
}

void UIEndGameBriefing::StoreCampaignStatistics() { SaveCampaignStatistics(); }

bool UIEndGameBriefing::Run() {
  if (!m_done) return UICommon::Run();
  // Cleared so that the ending runs once; later frames go to UICommon::Run again while m_ended
  // keeps OnNext from asking for a second ending.
  m_done = false;
  m_ended = true;
  if (m_kind == kVictory) StoreCampaignStatistics();
  if (UIAppMain* main = UIAppMain::Get()) {
    // Both hang under the main window rather than this one, so the fade can go on after the
    // briefing is destroyed with its parent.
    new UIScreenHider(main, 4.0f, 0.3f, true, false);
    new UIScreenHider(main, 1.5f, 0.3f, false, true);
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_quitEvent, GetEventerId(), nullptr, 0);
  return true;
}
