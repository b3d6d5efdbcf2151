#pragma once
// The order button panel ("group_actions", UIActionContainer) and the order tool interface
// (action::ProviderBase). The panel owns the tools, shows the buttons the selection allows (a
// button per key that at least one selected company offers, unless the entry insists on every
// company), binds their hot keys, and routes the mouse and keys to the tool in use; the tool turns
// them into one control command that the player HUD sends (UICombatantHuman::SendControl).
// Tool protocol (doAction events): 0 activate (sub-code, the panel), 1 cancel, 2 execute once,
// 3 press, 4 release, 5 move, 6 key down, 7 key up, 8 becomes the cursor tool, 9 stops being it,
// 10 per frame as cursor tool. Results: kDone (the panel ends the tool), kNotConsumed (the input
// goes on to the parents); 1 is consumed, 0x101 not handled.
// Rules: main thread only; every read of company records holds the companies gatherer's lock.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XSprite.h"

class UICombatantHuman;
namespace gatherer {
struct CompanyInfo;
class CompaniesBase;
}  // namespace gatherer
namespace logic {
class UnitPrototype;
class UnitWeaponInfo;
}  // namespace logic
namespace logic::cmd::control {
class ControlBase;
class CompanyCommand;
}

class UIActionContainer;

// One button a tool offers for a company (or, at level 1, a help entry).
struct ActionButtonEntry {
  int32_t key = -1;    // bits 16-19 the kind (0x2 one-shot, 0x4 tool), bits 0-15 the sub-code
  int32_t spare = -1;  // not read by the panel
  bool keepAlone = true;  // survives when not every selected company offers the key
  int32_t hotKey = 0;     // DirectInput code, 0 for none
  kv::kvString name;      // the button window's name in the HUD's screen
  float remaining = -1.0f;
  float total = -1.0f;
};
using ActionButtonList = std::vector<ActionButtonEntry>;

namespace action {

inline constexpr int32_t kDone = 0x002;
inline constexpr int32_t kNotConsumed = 0x100;
inline constexpr int32_t kConsumed = 1;
inline constexpr int32_t kNotHandled = 0x101;
inline constexpr int32_t kToolKey = 0x40001;

enum Event : int32_t {
  kActivate = 0, kCancel = 1, kExecute = 2, kPress = 3, kRelease = 4, kMove = 5, kKeyDown = 6, kKeyUp = 7,
  kBecomeCursor = 8, kLeaveCursor = 9, kCursorFrame = 10
};

// Modifier bits of the root window.
inline constexpr int32_t kControlBits = 0x03;
inline constexpr int32_t kAltBits = 0x0c;
inline constexpr int32_t kShiftBits = 0x30;
// The root's modifier bits now (0 without a root).
int32_t Modifiers();
inline bool ControlHeld() { return (Modifiers() & kControlBits) != 0; }
inline bool ShiftHeld() { return (Modifiers() & kShiftBits) != 0; }
// Wall-clock seconds of the interface.
float Now();
// Set only around ExecuteAction of a hot key.
bool StartedByHotKey();
void SetStartedByHotKey(bool on);
// Puts the mouse cursor in the middle of the back buffer.
void CentreMouse();

// The voice kinds of orders: the first part of a voice event's name (VoiceKindText).
enum VoiceKind : int32_t {
  kVoiceSelection = 1, kVoiceMove = 2, kVoiceMoveInTransport = 3, kVoiceAttack = 4, kVoiceAttackTracking = 5,
  kVoiceStop = 6, kVoiceLoad = 7, kVoiceUnload = 8, kVoiceCannot = 9, kVoiceOther = 10
};

// Company state tests (all bits of a mask).
inline constexpr uint32_t kPassenger = 0x10002;
inline constexpr uint32_t kInFortification = 0x10001;
inline constexpr uint32_t kBoarding = 0x20;
inline constexpr uint32_t kUnloading = 0x40;
inline constexpr uint32_t kCarrier = 0x4;
inline bool HasAll(uint32_t state, uint32_t mask) { return (state & mask) == mask; }
// Unit prototype flags.
inline constexpr int32_t kCountdownWeapon = 0x2000;
inline constexpr int32_t kAttacksGround = 0x200000;
inline constexpr int32_t kFixedA = 0x100000;
inline constexpr int32_t kFixedB = 0x400000;
inline constexpr int32_t kGroundCountdown = 0x1000000;
// The record's unit prototype flags (0 without one).
int32_t UnitFlags(const gatherer::CompanyInfo& record);
// The default weapon of the record's unit prototype is a real one (not the store's dummy, index 0,
// nor the shared weapon of a state without mounts).
bool HasWeapon(const gatherer::CompanyInfo& record);

// Whether the weapon does direct damage to units of the prototype.
bool CanAttackPrototype(const logic::UnitWeaponInfo& weapon, const logic::UnitPrototype& target);

class ProviderBase {
 public:
  virtual ~ProviderBase() = default;
  virtual void SetOwner(UICombatantHuman* owner) { m_owner = owner; }
  virtual void CollectButtons(const gatherer::CompanyInfo* /*record*/, ActionButtonList& /*entries*/, int32_t /*level*/) {}
  virtual int32_t GetTypeCode() const = 0;
  virtual int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) = 0;
  virtual bool IsDefaultAtCursor() { return false; }
  virtual bool CanOrder(const gatherer::CompanyInfo& /*record*/, int32_t /*kind*/) { return false; }

  // Under the companies gatherer's lock: CanOrder on the live record, false without one.
  bool CanOrderById(int32_t companyId, int32_t kind);

  UICombatantHuman* owner() const { return m_owner; }
  int32_t available = 0;

 protected:
  gatherer::CompaniesBase& Companies() const;
  // The selected companies that pass CanOrderById with the kind, in selection order.
  std::vector<int32_t> SelectedPassing(int32_t kind);
  // The common steps of sending an order: the light effect, the order's voice (for the voice
  // list, the command's companies when null), the Shift flag, the HUD's road.
  void SendOrder(std::unique_ptr<logic::cmd::control::ControlBase> command, int32_t lightKind, int32_t voiceKind,
                 const std::vector<int32_t>* voiceList = nullptr);
  // A one-shot order: the command gets the selected companies passing CanOrderById with the kind
  // (none is no reason not to send it), the waypoint display notes an order without destination,
  // and it is sent with light kind 2.
  void SendToPassing(std::unique_ptr<logic::cmd::control::CompanyCommand> command, int32_t kind, int32_t voiceKind);

 private:
  UICombatantHuman* m_owner = nullptr;
};

}  // namespace action

class UIActionContainer : public kv::XPanel {
 public:
  UIActionContainer(kv::XWin* parent, const kv::kvString& name);
  ~UIActionContainer() override;
  kv::kvString GetClassName() const override { return kv::kvString(u"UIActionContainer"); }

  void onGUICreate() override;
  bool Run() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onRightButtonDown(kv::XPoint point) override;
  int32_t onRightButtonUp(kv::XPoint point) override;
  int32_t onMiddleButtonDown(kv::XPoint) override { return 1; }
  int32_t onMiddleButtonUp(kv::XPoint) override { return 1; }
  int32_t onMouseMove(kv::XPoint point, kv::XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;

  // Gives every tool the HUD; the HUD calls it once the screen is built.
  void SetOwner(UICombatantHuman* owner);
  void Refresh() override;
  void RefreshIfIdle();
  // How many times the buttons were rebuilt for the selection.
  int32_t GetRefreshCount() const { return m_refreshes; }
  // Every button hidden and disabled, its countdown ended, the panels as for no buttons.
  void ResetButtons();
  // The tool's buttons for the selection shown, enabled and tagged with their codes.
  void BindActionButtons(action::ProviderBase& tool);
  void ExecuteAction(int32_t code);
  void StartTool(action::ProviderBase& tool);
  void EndTool();
  int32_t PressTool(kv::XPoint point);
  // 1 passes the key on, 0 consumes it.
  int32_t OnHotKey(int32_t key, int32_t modifiers, bool pressed);
  int32_t OnRightPress(kv::XPoint point);
  static void ApplyKeyHint(kv::XWin* button, int32_t key);
  void OnButtonEvent();

  bool IsToolActive() const { return m_current != nullptr; }
  action::ProviderBase* GetCurrentTool() const { return m_current; }
  action::ProviderBase* GetCursorTool() const { return m_cursorTool; }
  int32_t GetLevel() const { return m_level; }
  // The tool of that type code, null when none.
  action::ProviderBase* FindTool(int32_t typeCode) const;
  struct HotKey {
    int32_t code = 0;
    int32_t button = -1;  // window id
    float remaining = -1.0f;  // the merged countdown of its entry
  };
  const std::map<int32_t, HotKey>& GetHotKeys() const { return m_hotKeys; }
  // The bound button of that name, null when none.
  kv::XWin* GetButton(const kv::kvString& name) const;

 private:
  bool RightScheme() const;
  int32_t Release(kv::XPoint point);
  kv::XWin* Panel(int32_t index) const { return kv::XWin::FindById(m_panels[index]); }

  std::vector<std::unique_ptr<action::ProviderBase>> m_tools;
  UICombatantHuman* m_owner = nullptr;
  int32_t m_panels[4] = {-1, -1, -1, -1};
  action::ProviderBase* m_current = nullptr;
  action::ProviderBase* m_cursorTool = nullptr;
  int32_t m_refreshes = 0;
  int32_t m_level = 0;
  bool m_byRightPress = false;
  std::map<int32_t, HotKey> m_hotKeys;
  // button name -> window id
  std::map<kv::kvString, int32_t> m_buttons;

  // A refresh (a reset and the tools' binds) is staged, then written once: a button shown before
  // and after it is no change of the windows shown (which would make the HUD draw and test its
  // windows anew), and a blink that stays the same kind goes on.
  enum class PanelEffect : uint8_t { Keep, None, BlinkEmpty, BlinkSome };
  struct StagedButton {
    bool shown = false;  // and enabled
    bool tagged = false;
    int32_t tag = 0;
    float remaining = 0.0f;  // the countdown of a countdown button
    float total = 1.0f;
  };
  struct StagedPanel {
    int8_t visible = -1;  // -1 as it is
    PanelEffect effect = PanelEffect::Keep;
  };
  // A panel with a blink shown while the blink shows anything at all (the first panel's rule).
  static void ShowByBlink(kv::XWin& panel);
  void StageReset();
  void StageBind(action::ProviderBase& tool);
  void ApplyStaged();
  // The button's staged state (window id), staged hidden when it was not yet; kept in id order.
  StagedButton& Staged(int32_t windowId);
  std::vector<std::pair<int32_t, StagedButton>> m_staged;
  StagedPanel m_stagedPanels[4];
  // The blink given to each of the first three panels last, and the effect made for it.
  PanelEffect m_panelBlinks[3] = {PanelEffect::None, PanelEffect::None, PanelEffect::None};
  const kv::kvEffect* m_panelEffects[3] = {nullptr, nullptr, nullptr};
};
