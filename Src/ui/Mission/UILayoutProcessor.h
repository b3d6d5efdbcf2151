#pragma once
// The formation preview's processors: while the player drags a move (or unloading, or placement)
// order, UILayoutMoveProcessor shows where every selected company will stand and face, fitting
// them onto the ground with a LayoutMapper (ui/Mission/LayoutMapper.h); while the player turns the
// selection in place, UILayoutRotateProcessor shows the new facing. Both keep a working copy of
// the selection's logic::Layout, one Phantom per company and one CentralMarker
// (ui/Mission/Phantom.h); the phantoms glide and fade through DspPhantomUpdater commands pushed
// onto the display command queue, so the mouse handler only computes targets. The order tool that
// makes a processor copies GetLayout into its control command on release.
// Calling order of the tools: construct, fill the company prototypes, Init, then per mouse move
// Hide (no valid target) or CollectDeselected / RemoveCompanies / Refit, Show while hidden, DragTo;
// Accept or Cancel, and destruction, which fades the phantoms by state.
// DragTo's flags: 0x3 a mouse button held, 0x30 a Shift key held.
// Ownership: the processor owns its phantoms, marker and mapper until it hands phantoms and marker
// to a disappear or remove command, and never touches them afterwards.
// Rules: main thread only; the hud (may be null), the back end and the dispatcher outlive it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Math/crvVec.h"
#include "logic/Orders/Layout.h"
#include "zorez/XWin/XWin.h"

namespace dsp {
class CmdDispatcher;
class InterfaceGraphic;
}  // namespace dsp

namespace mission {

class CentralMarker;
class LayoutMapper;
class Phantom;

// The small face of a formation preview that the HUD and its minimap see.
class UILayoutVisualizerBasic {
 public:
  virtual ~UILayoutVisualizerBasic() = default;
  virtual void DragTo(kv::XPoint point, int32_t flags) = 0;
  virtual void Hide() = 0;
  virtual const logic::Layout& GetLayout() const = 0;
};

// What the processors need of the player's HUD (UICombatantHuman) and its minimap, which it may
// lack: then no point lies on the minimap and nothing is handed to it.
class PreviewHud {
 public:
  virtual ~PreviewHud() = default;
  // The player's combatant, whose fire-range colours the rings take.
  virtual int32_t GetCombatantId() const = 0;
  // The player's fire-range display switch.
  virtual bool IsFireRangesVisible() const = 0;
  // Whether the screen point lies on the minimap's map area.
  virtual bool IsMinimapPoint(int32_t x, int32_t y) const = 0;
  // The world point (x, ground height, y) under a screen point: through the minimap on its map
  // area, else the ground's pick.
  virtual crvVec3 ScreenToWorld(int32_t x, int32_t y) const = 0;
  // The minimap's rotation in radians.
  virtual float GetMinimapRotation() const = 0;
  // The layout of the formation being dragged, which the minimap draws as well; null takes it back.
  virtual void SetMinimapLayoutVisualizer(const logic::Layout* layout) = 0;
};

class UILayoutProcessor : public UILayoutVisualizerBasic {
 public:
  enum State : int32_t { kConstructed = 0, kHidden = 1, kInitialised = 2, kPlacing = 3, kAccepted = 4, kCancelled = 5 };
  static constexpr int32_t kButtonFlags = 0x3;
  static constexpr int32_t kShiftFlags = 0x30;
  // The symbol colour of the phantoms Show makes.
  static constexpr uint32_t kShowColour = 0xFF00CEFFu;

  // A null back end is the registered one, a null dispatcher the active one.
  explicit UILayoutProcessor(PreviewHud* hud, dsp::InterfaceGraphic* graphics = nullptr,
                             dsp::CmdDispatcher* dispatcher = nullptr);
  // Fades or removes the phantoms by state (see the .cpp), then deletes the mapper.
  ~UILayoutProcessor() override;
  UILayoutProcessor(const UILayoutProcessor&) = delete;
  UILayoutProcessor& operator=(const UILayoutProcessor&) = delete;

  void Hide() override;
  const logic::Layout& GetLayout() const override { return m_layout; }

  // Copies the layout, takes the mapper (may be null), state 2; the anchor is the mouse's place.
  virtual void Init(const logic::Layout& layout, std::unique_ptr<LayoutMapper> mapper);
  // One phantom per company of the layout; state 3 unless it is 2.
  virtual void Show();
  virtual void Accept() { m_state = kAccepted; }
  virtual void Cancel() { m_state = kCancelled; }
  // The company's phantom from its shape and prototype, in the map slot (an older one in the slot
  // goes to the display to be removed).
  virtual void AddPhantom(float referenceX, float referenceY, float referenceAngle, int32_t companyId, int32_t tag,
                          int32_t transformationType, const logic::Shape& shape, uint32_t colour);
  virtual void RemovePhantom(int32_t companyId);
  // Appends the ids with a phantom that the selection lacks (all of them for an empty selection);
  // whether any was appended.
  virtual bool CollectDeselected(const std::vector<int32_t>& selection, std::vector<int32_t>& out) const;
  // Takes the companies out of the preview: their phantoms fade out with the cancel tint.
  virtual void RemoveCompanies(const std::vector<int32_t>& companies);
  virtual void Refit() {}
  // The world point under the screen point: on the minimap while the anchor lies there, else the
  // ground pick.
  virtual void ScreenToGround(kv::XPoint point, float& x, float& y) const;

  // Every phantom goes at once to a remove command; a fresh hidden marker takes the old one's place.
  void ClearPhantoms();
  // ScreenToGround, walking from the point towards the anchor mouse while the pick lies outside the
  // world; (-1, -1) when no pick inside is found.
  void PickGround(kv::XPoint point, float& x, float& y) const;
  // A glide command for the phantoms (byCommand), or every phantom placed at once.
  void UpdatePhantoms(bool byCommand);
  void RevealPhantoms();
  void ShowFireRanges(int32_t mode);

  // Filled by the tool before Init: company id -> company prototype id.
  std::map<int32_t, int32_t>& CompanyPrototypes() { return m_companyPrototypes; }

  int32_t state() const { return m_state; }
  int32_t inputMode() const { return m_inputMode; }
  kv::XPoint anchorMouse() const { return m_anchorMouse; }
  float anchorGroundX() const { return m_anchorGroundX; }
  float anchorGroundY() const { return m_anchorGroundY; }
  const std::map<int32_t, Phantom*>& phantoms() const { return m_phantoms; }
  const CentralMarker* centralMarker() const { return m_marker; }
  bool markerWanted() const { return m_markerWanted; }
  bool revealed() const { return m_revealed; }
  bool fireRangesShown() const { return m_fireRangesShown; }
  LayoutMapper* mapper() const { return m_mapper.get(); }

 protected:
  // Whether a phantom has its footprint.
  virtual bool PhantomsHaveSymbols() const { return true; }
  // The moment the phantoms are handed over for good: state 5 fades them with the cancel tint,
  // 2 to 4 plainly, 0 and 1 remove them.
  void ReleasePhantoms();
  // Places the marker and makes its item when it has none yet.
  void PlaceMarker(float x, float y, float direction);
  void Push(int32_t kind, std::map<int32_t, Phantom*>& phantoms, CentralMarker* marker, bool cancelTint,
            const logic::Layout& layout);
  bool FireRangeDisplayOn() const;
  dsp::InterfaceGraphic* graphics() const;
  float GroundHeight(float x, float y) const;

  std::map<int32_t, int32_t> m_companyPrototypes;
  std::unique_ptr<LayoutMapper> m_mapper;
  PreviewHud* m_hud;
  logic::Layout m_layout;
  kv::XPoint m_anchorMouse{0, 0};
  float m_anchorGroundX = 0.0f;
  float m_anchorGroundY = 0.0f;
  std::map<int32_t, Phantom*> m_phantoms;
  int32_t m_state = kConstructed;
  int32_t m_inputMode = 0;
  CentralMarker* m_marker;
  bool m_markerWanted = true;
  bool m_revealed = true;
  bool m_fireRangesShown = false;
  dsp::InterfaceGraphic* m_graphics;
  dsp::CmdDispatcher* m_dispatcher;
};

class UILayoutMoveProcessor : public UILayoutProcessor {
 public:
  static constexpr float kMaxFront = 250.0f;
  static constexpr float kMaxDepth = 200.0f;
  static constexpr float kCompanyGap = 9.0f;
  static constexpr int32_t kVariantCount = 6;
  static constexpr float kLevelMarginFactor = 0.05f;
  static constexpr float kMinimumDrag = 10.0f;
  // A drag length must change by more than this before the level follows it.
  static constexpr float kLevelHysteresis = 11.666667f;
  static constexpr float kRevealDelay = 0.5f;
  static constexpr float kStillDelay = 0.3f;

  // The layout it will edit is handed to the hud's minimap at once.
  explicit UILayoutMoveProcessor(PreviewHud* hud, dsp::InterfaceGraphic* graphics = nullptr,
                                 dsp::CmdDispatcher* dispatcher = nullptr);
  // Takes the layout back from the minimap first.
  ~UILayoutMoveProcessor() override;

  // Nothing at all for an empty layout.
  void Init(const logic::Layout& layout, std::unique_ptr<LayoutMapper> mapper) override;
  void DragTo(kv::XPoint point, int32_t flags) override;
  void Show() override;
  void Hide() override;
  void AddPhantom(float referenceX, float referenceY, float referenceAngle, int32_t companyId, int32_t tag,
                  int32_t transformationType, const logic::Shape& shape, uint32_t colour) override;
  void Refit() override;
  // Every phantom with the tag takes the colour.
  void SetPhantomColour(int32_t tag, uint32_t colour);

  // The arrangement level of a drag of that many pixels on a screen whose smaller side is
  // screenSide; updates the filtered drag length.
  int32_t LevelFor(float screenLength, float screenSide);

  float lastFacing() const { return m_lastFacing; }
  float filteredDragLength() const { return m_filteredDragLength; }
  bool firstPlacement() const { return m_firstPlacement; }

 private:
  // Steps 1 and 4 of Init: the mapper's limits from the deepest shape, then its preparation.
  void PrepareMapper();
  void GroundDrag(kv::XPoint point, int32_t flags, float now);
  void MinimapDrag(kv::XPoint point, int32_t flags, float now);
  void Place(int32_t level, float facing, bool shiftHeld);
  float ScreenSide() const;

  float m_lastFacing = 0.0f;
  bool m_firstPlacement = true;
  float m_createdAt;
  float m_filteredDragLength = 0.0f;
  float m_lastAnchorX = -1.0f;
  float m_lastAnchorY = -1.0f;
  float m_stillUntil = 0.0f;
};

class UILayoutRotateProcessor : public UILayoutProcessor {
 public:
  static constexpr int32_t kRotateThreshold = 10;
  static constexpr float kGroundThreshold = 5.0f;

  explicit UILayoutRotateProcessor(PreviewHud* hud, dsp::InterfaceGraphic* graphics = nullptr,
                                   dsp::CmdDispatcher* dispatcher = nullptr);
  // Its phantoms always fade plainly.
  ~UILayoutRotateProcessor() override;

  void Init(const logic::Layout& layout, std::unique_ptr<LayoutMapper> mapper) override;
  void DragTo(kv::XPoint point, int32_t flags) override;
  void AddPhantom(float referenceX, float referenceY, float referenceAngle, int32_t companyId, int32_t tag,
                  int32_t transformationType, const logic::Shape& shape, uint32_t colour) override;

  int32_t rotateThreshold() const { return m_rotateThreshold; }

 protected:
  bool PhantomsHaveSymbols() const override { return false; }

 private:
  // Every shape keeps its anchor and faces the angle; the reference becomes (anchor ground, angle).
  void FaceAll(float angle);

  int32_t m_rotateThreshold = kRotateThreshold;
};

}  // namespace mission
