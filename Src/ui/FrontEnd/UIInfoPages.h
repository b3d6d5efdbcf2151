#pragma once
// The information pages of a mission's end, shown one after the other in the end-of-mission
// briefing's "gui_place": the survival result (the time held out, against the best time of the
// scenario at its difficulty), one page per medal won, and a congratulation with the mission's
// rating. Each page is a hidden Lua window of its own screen file, dressed with pictures of the
// player's side taken from the folder its Lua table names ("recource_dir", spelled so), and
// fills itself when it is created (onGUICreate).
//
// The three factory steps make the pages of a mission result, each appending the window ids of
// the pages it made; the briefing calls them in the order below and then the statistics page's
// (UIInfoPageStatistics.h). Rewards and congratulation are no part of a quick combat; whether the
// game is one is read with the logic thread suspended (unless the caller is the logic thread).
//
// Rules: main thread. The pages belong to their parent window. The medal look-up and the
// survival-time update hold the data lock; the survival page is the only one that writes (the
// best time of the scenario and difficulty under "settings/survival", saved at once).
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

namespace app {
struct GameStatusRecord;
}

// The base of the pages: a hidden Lua window under the parent (without a name unless given).
class UIInfoPageBase : public kv::XWinLua {
 public:
  explicit UIInfoPageBase(kv::XWin* parent, const kv::kvString& name = kv::kvString());

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Fills the page again from its data; the pages of this file fill themselves once, on creation.
  virtual void UpdatePage() {}

  const kv::kvString& GetSide() const { return m_side; }
  const kv::kvString& GetResourceDir() const { return m_resourceDir; }

  // Shows or hides the window (null: nothing).
  static void SetVisible(kv::XWin* window, bool visible);
  // Applies a Lua window's layout again (after its text or size changed); nothing for others.
  static void LayOutAgain(kv::XWin* window);
  // The text of a static text or label; nothing for other windows.
  static void SetLabel(kv::XWin* window, const kv::kvString& text);

 protected:
  // Stores the side and runs the page's screen file (the page is created with its parent).
  void Build(const kv::kvString& side, const char16_t* screenFile);
  void SetSide(const kv::kvString& side) { m_side = side; }
  // The picture "<recource_dir>/<pattern with the side>" given to the sprite when it exists.
  void Dress(kv::XWin* sprite, const char16_t* pattern) const;
  // The control of that name (depth-first); missing: "UIInit: control not found - %s", null.
  kv::XWin* Required(const char16_t* name);
  template <class T>
  T* Required(const char16_t* name) {
    return dynamic_cast<T*>(Required(name));
  }

 private:
  kv::kvString m_side;
  kv::kvString m_resourceDir;
};

// A medal won: its large picture, name and description, and whether it was won for the main
// tasks (the first medal) or for additional ones.
class UIInfoPageReward : public UIInfoPageBase {
 public:
  static constexpr const char16_t* kScreen = u"Data/GUI/Game/UIInfoPageReward.lua";
  UIInfoPageReward(kv::XWin* parent, const kv::kvString& side, const kv::kvString& medalId, bool mainTasks);
  kv::kvString GetClassName() const override;
  void onGUICreate() override;

 private:
  // The medal's picture and texts from the campaign data (under the data lock).
  void FillMedal();

  kv::kvString m_medalId;
  bool m_mainTasks;
};

// The mission's rating (1 excellent, 2 very good, 3 good, 4 mediocre): its title and text (the
// texts of side "ger" and of every other side) and the matching cell of the eagles strip.
class UIInfoPageCongratulations : public UIInfoPageBase {
 public:
  static constexpr const char16_t* kScreen = u"Data/GUI/Game/UIInfoPageCongratulations.lua";
  UIInfoPageCongratulations(kv::XWin* parent, const kv::kvString& side, int32_t rating);
  kv::kvString GetClassName() const override;
  void onGUICreate() override;

 private:
  int32_t m_rating;
};

// The time held out in a survival battle, the gain over the best time before and that best time.
class UIInfoPageSurvivalTime : public UIInfoPageBase {
 public:
  static constexpr const char16_t* kScreen = u"Data/GUI/Game/UIInfoPageSurvivalTime.lua";
  UIInfoPageSurvivalTime(kv::XWin* parent, const kv::kvString& side, int32_t survivalMs);
  kv::kvString GetClassName() const override;
  void onGUICreate() override;

 private:
  // The best time before this result (0 for none) and, for a new best, its storing.
  int64_t UpdateBestTime();

  int32_t m_survivalMs;
};

// The side of a result: the name of its race prototype.
kv::kvString SideOfRace(int32_t raceId);

// The factory steps; each does nothing without a record.
void AddSurvivalPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record);
void AddRewardPages(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record);
void AddCongratulationsPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record);
