#pragma once
// The small invisible windows of the mission HUD that decide which units carry the fire-range
// rings (attachment 4) and the hot-track highlight (2, with 0x100 for an ally and 0x200 for an
// enemy); the display layer draws both.
// - UIFireRangesCtrl: the rings of the company under the cursor (or of the one selected company
//   while an attack tool is active), 0.2 s after the cursor settles on it and for 1.0 s after it
//   leaves; shown by the HUD's "switchFireRanges".
// - UIUnitsHotTrackCtrl ("UIUnitsHotTrackCtrl"): the highlight of the company under the cursor and
//   of the company it carries or is carried by.
// - UIFireRangeCtrl ("FireRangesCtrl"): the rings of the one unit under the cursor, from its
//   default weapon; the developer overlay makes it as a child of the HUD.
// Every change is a dsp::cmd::ToggleSelection built on the spot and run at once against the
// dispatcher's entities, not queued. The hover delay is the display tweakable (0.2 s).
// Rules: main thread only; the HUD (mission::MarkersHud) and the dispatcher outlive the controls.
#include <cstdint>
#include <functional>
#include <list>

#include "ui/Mission/MarkersHud.h"
#include "zorez/XWin/XWin.h"

namespace dsp {
class CmdDispatcher;
}

namespace hot_track {

// Wall-clock seconds.
using Clock = std::function<float()>;
// The interface's unscaled clock.
float WallClock();
// Whether the window and all its parents are visible.
bool IsShownAll(const kv::XWin& window);
// Runs a dsp::cmd::ToggleSelection with the companies and attachments against the dispatcher (null:
// the active one).
void Toggle(dsp::CmdDispatcher* dispatcher, std::list<int32_t> select, std::list<int32_t> unselect,
            int32_t attachments);

}  // namespace hot_track

// Shared by the company controls: the HUD, the dispatcher, the clock, the target and its deadline.
class UICompanyTrackCtrl : public kv::XWin {
 public:
  int32_t GetTarget() const { return m_target; }

 protected:
  UICompanyTrackCtrl(kv::XWin* hudWindow, const kv::kvString& name, mission::MarkersHud* hud,
                     hot_track::Clock clock, dsp::CmdDispatcher* dispatcher);
  float HoverDelay() const;
  // Step 4 of both controls: the deadline moves while the target stays the shown one (by `hold`,
  // or by the delay while none is shown); true when the change is due now.
  bool Due(int32_t target, float hold);

  mission::MarkersHud* m_hud;
  hot_track::Clock m_clock;
  dsp::CmdDispatcher* m_dispatcher;
  int32_t m_target = -1;
  float m_deadline = 0.0f;
};

class UIFireRangesCtrl : public UICompanyTrackCtrl {
 public:
  static constexpr int32_t kAttachment = 0x4;
  // Starts hidden: the HUD's switch shows it. A null clock is the wall clock.
  UIFireRangesCtrl(kv::XWin* hudWindow, const kv::kvString& name, mission::MarkersHud* hud,
                   hot_track::Clock clock = {}, dsp::CmdDispatcher* dispatcher = nullptr);
  kv::kvString GetClassName() const override { return kv::kvString(u"UIFireRangesCtrl"); }
  bool Run() override;
  // Takes the shown rings away; the HUD calls it when fire ranges are switched off.
  void Clear();
};

class UIUnitsHotTrackCtrl : public UICompanyTrackCtrl {
 public:
  static constexpr const char16_t* kName = u"UIUnitsHotTrackCtrl";
  static constexpr int32_t kOwn = 0x2;
  static constexpr int32_t kAlly = 0x102;
  static constexpr int32_t kEnemy = 0x202;
  UIUnitsHotTrackCtrl(kv::XWin* hudWindow, mission::MarkersHud* hud, hot_track::Clock clock = {},
                      dsp::CmdDispatcher* dispatcher = nullptr);
  kv::kvString GetClassName() const override { return kv::kvString(kName); }
  bool Run() override;
  // Takes the highlight away (all three highlight bits).
  void Clear();

 private:
  // The company and, when it has one, its linked company.
  std::list<int32_t> WithLinked(int32_t company);
};

class UIFireRangeCtrl : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"FireRangesCtrl";
  static constexpr int32_t kAttachment = 0x4;
  UIFireRangeCtrl(kv::XWin* hudWindow, mission::MarkersHud* hud, dsp::CmdDispatcher* dispatcher = nullptr);
  kv::kvString GetClassName() const override { return kv::kvString(u"UIFireRangeCtrl"); }
  bool Run() override;
  int32_t GetTarget() const { return m_target; }

 private:
  mission::MarkersHud* m_hud;
  dsp::CmdDispatcher* m_dispatcher;
  int32_t m_target = -1;
};
