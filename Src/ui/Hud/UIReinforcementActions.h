#pragma once
// The order tools behind the reinforcement panel's buttons. A click on a button activates the
// tool of its kind and makes it the order panel's current tool; the tool then takes the mouse over
// the battlefield until it sends its one purchase or is cancelled:
// - action::Placement previews the bought company (company id 0 in the preview's layout) with the
//   formation preview, shows the route it would walk from its entry point after 0.3 s at rest or
//   on a press, and sends BuyCompany on a click;
// - action::Paratroopers previews the drop the same way, without the route, and sends BuyParashute;
// - action::Airstrike and action::ArtillerySupport show the support's area marker over valid
//   targets and send BuyAirstrike or BuyArtillerySupport on the release.
// Each purchase plays its verb ("<verb>_<company prototype>") and locks the panel for a second; the
// active button shows the pressed look until the first release.
// Rules: main thread only. Company records are read under the companies gatherer's lock, the
// battle grid through GridCellAt (the game client's lock). The panel owns the four tools, and the
// preview and marker exist only while a tool is active.
#include <cstdint>
#include <functional>
#include <memory>

#include "dsp/Commands/BaseController.h"
#include "ui/Hud/UIActionsMove.h"
#include "zorez/Text/kvString.h"

class UIReinforcement;
namespace logic {
class CompanyPrototype;
}

namespace action {

// The kind word of every reinforcement tool (kind 1 in the top byte).
inline constexpr int32_t kReinforcementToolCode = 0x1000000;
// The free bit of the activation's flags (the panel button tag's top byte).
inline constexpr int32_t kFreeFlag = 0x10000000;

// Sets or clears the pressed look of the button of the prototype (free twin or not), looked up in
// "reinforcement_instance", then in "reinforcement_external"; nothing when neither has it.
void MarkButton(bool on, UICombatantHuman* owner, int32_t prototype, bool free);
// Plays "<verb>_<company prototype name>" (verbs by number as the order voices' kinds) when the
// sound system runs, and the light effect (kind 1 for "attack", 0 otherwise).
void PlayReinforcementSound(const logic::CompanyPrototype* prototype, int32_t verb);
// Every verb name played goes to the listener too (tests; empty: none).
void SetReinforcementSoundListener(std::function<void(const kv::kvString&)> listener);

// What the four tools share: the prototype being bought, the free flag and the panel to lock.
class ReinforcementTool {
 public:
  virtual ~ReinforcementTool() = default;
  int32_t GetPrototype() const { return m_prototype; }
  bool IsFree() const { return m_free; }
  // The panel that owns the tool (locked after a purchase); null: the HUD's panel.
  void SetPanel(UIReinforcement* panel) { m_panel = panel; }

 protected:
  void Start(UICombatantHuman* owner, int32_t prototype, int32_t flags);
  void LockPanel(UICombatantHuman* owner);
  const logic::CompanyPrototype* Prototype() const;

  int32_t m_prototype = -1;
  bool m_free = false;
  UIReinforcement* m_panel = nullptr;
};

class Placement : public MoveBase, public ReinforcementTool {
 public:
  static constexpr uint32_t kColour = 0xff00ceffu;
  // The path shows after the mouse rested this long within kStillDistance (seconds, world units).
  static constexpr float kPathDelay = 0.3f;
  static constexpr float kStillDistance = 0.4f;
  enum PathMode : int32_t { kNoPath = 0, kHoverPath = 1, kPressPath = 2 };

  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return kReinforcementToolCode; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  // CanPlace: the grid reports the point (the cursor's, the preview's anchor while dragging), it
  // lies in the playable zone, and its cell neither blocks the company's movement type nor carries
  // 0x800000.
  bool IsTargetPointValid() override;
  void SetPreviewColour() override;
  // The company being bought: id 0.
  void GetOrderedCompanies(std::vector<int32_t>& out, int32_t kind) override;

  int32_t GetPathMode() const { return m_pathMode; }

 protected:
  virtual const char16_t* HelpKey() const { return u"actionReinforcement_Help"; }
  // The purchase of the accepted preview.
  virtual void SendPurchase();
  void HidePath();
  void ShowPath(float x, float y);

  float m_lastX = -10000.0f;
  float m_lastY = -10000.0f;
  float m_holdUntil = 0.0f;
  int32_t m_pathMode = kNoPath;
  bool m_pathDisplay = true;
};

class Paratroopers : public Placement {
 public:
  Paratroopers() { m_pathDisplay = false; }

 protected:
  const char16_t* HelpKey() const override { return u"actionParatroopers_Help"; }
  void SendPurchase() override;
};

// The air strike and the artillery: a target point with the area marker.
class SupportTool : public ProviderBase, public ReinforcementTool {
 public:
  ~SupportTool() override;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return kReinforcementToolCode; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  // CanTarget: the terrain point under the mouse is known and lies in the playable zone.
  bool CanTarget() const;
  const dsp::BaseController* GetMarker() const { return m_marker.get(); }

 protected:
  virtual const char16_t* HelpKey() const = 0;
  virtual int32_t Cursor() const = 0;
  virtual int32_t MarkerKind() const = 0;
  virtual void SendPurchase(float x, float z) = 0;

 private:
  std::unique_ptr<dsp::BaseController> m_marker;
};

class Airstrike : public SupportTool {
 protected:
  const char16_t* HelpKey() const override { return u"actionAirstrike_Help"; }
  int32_t Cursor() const override { return 21; }
  int32_t MarkerKind() const override { return 1; }
  void SendPurchase(float x, float z) override;
};

class ArtillerySupport : public SupportTool {
 protected:
  const char16_t* HelpKey() const override { return u"actionArtillerySupport_Help"; }
  int32_t Cursor() const override { return 20; }
  int32_t MarkerKind() const override { return 0; }
  void SendPurchase(float x, float z) override;
};

}  // namespace action
