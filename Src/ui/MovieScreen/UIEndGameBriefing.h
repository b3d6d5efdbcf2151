#pragma once
// UIEndGameBriefing: the end of a mission as the player sees it, inside the movie screen: a band
// with the result (victory, defeat, aborted, tutorial complete) fades in, waits, and rises to its
// place, the side's background pictures fade in, and the mission's information pages
// (UIInfoPages.h, then the statistics page) are paged through with "btnNext", one fade per click.
// After the last page (at once when there is none) a won mission's statistics go into the
// campaign progress, the screen fades to black and the briefing raises its "Quit" event.
//
// Made by whoever shows the end of the mission (the movie screen), with the mission's result
// record (copied; may be null). The maker hangs it in the window tree and then creates it
// (onGUICreate), which dresses the band and queues the opening.
// Lua keys of its screen file: "resource_dir" (the folder of the band and icon pictures),
// "effect_duration" (seconds of every fade, 1), "band_margin_top_end" (pixels by which the band
// starts above the screen's centre, 0), "moving_time" (seconds of the rise, 0: at once),
// "pause_time" (seconds between the band's fade-in and its rise, 0), "text_color_victory" and
// "text_color_defeat" (the title's colour).
// Rules: main thread. The pages read logic data with the logic thread suspended (made in the
// constructor); the briefing is destroyed with its parent.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/Process/MovieScreen.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"

class UIEndGameBriefing : public UICommon {
 public:
  static constexpr const char16_t* kScreen = u"data/GUI/Game/UIEndGameBriefing.lua";
  static constexpr const char16_t* kQuitEvent = u"Quit";

  // What the band and title show.
  enum Kind : int32_t {
    kVictory = 0,
    kDefeat = 1,
    kSurrender = 2,
    kAborted = 3,
    kTutorial = 4,
    kSurvival = 5,
  };

  // Runs the screen file and makes the pages of the record under "gui_place"; the first page is
  // shown. Without any page the briefing ends at its first frame.
  UIEndGameBriefing(kv::XWin* parent, const app::GameStatusRecord* record);

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Dresses the band, the title and the icon, places the band and queues the opening fades and
  // the rise; binds "btnNext" and takes the focus.
  void onGUICreate() override;
  // As a screen while the pages are paged through; at the end: the campaign statistics of a
  // victory, the two screen fades and "Quit", without running the children.
  bool Run() override;

  int32_t GetKind() const { return m_kind; }
  const kv::kvString& GetSide() const { return m_side; }
  const std::vector<int32_t>& GetPages() const { return m_pages; }
  int32_t GetCurrentPage() const { return m_currentPage; }
  bool IsDone() const { return m_done; }
  int32_t GetQuitEventId() const { return m_quitEvent; }

  // A won mission's statistics into the campaign progress (SaveCampaignStatistics).
  virtual void StoreCampaignStatistics();

  // The kind a record gives (the tutorial first, then survival, surrender, abort, victory).
  static int32_t KindOf(const app::GameStatusRecord* record, bool tutorial);

 private:
  // "btnNext": the next page fades in over the current one; past the last page the briefing ends.
  void OnNext();
  kv::XWin* Control(const char16_t* name);

  std::vector<int32_t> m_pages;
  int32_t m_currentPage = 0;
  int32_t m_quitEvent = -1;
  kv::kvString m_side;
  int32_t m_kind = kAborted;
  std::optional<app::GameStatusRecord> m_record;
  kv::kvString m_resourceDir;
  float m_effectDuration = 1.0f;
  int32_t m_bandMarginTopEnd = 0;
  float m_movingTime = 0.0f;
  float m_pauseTime = 0.0f;
  uint32_t m_victoryColour = 0;
  uint32_t m_defeatColour = 0;
  bool m_done = false;
  bool m_ended = false;  // "Quit" was raised
};
