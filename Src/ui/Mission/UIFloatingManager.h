#pragma once
// The mission HUD's "floatingCtrlManager": the window that owns every marker floating over a point
// of the battlefield (control points, objective targets, support-fire markers). Each frame it
// makes the control-point markers once the gatherer has them, hands the objectives' states to
// their markers, follows the display layer's support markers, projects every marker's point onto
// the screen and draws the markers farthest first. Markers of shown objectives and support markers
// stay on the screen: behind the camera they are mirrored through the camera plane, past the
// screen border they stand on it, and under a covering window (the minimap, a panel) they slide
// toward the screen centre in 6-unit steps until they are clear.
// Marker ids: -1 takes the next automatic id (10001 first), shared by every kind; an id in use
// destroys the new marker. A marker's destructor detaches it (DetachMarker).
// Ownership: the markers are child windows; the manager destroys markers
// only through their Destroy.
// Rules: main thread only; the HUD (FloatingHud) outlives the manager; gathered data is read
// under the combat-properties gatherer's lock, one walk at a time.
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace dsp {
class InterfaceGraphic;
class SupportMarkersEntity;
}
namespace gatherer {
class CombatProperties;
}

class UIControlPointToolTip;
class UIFloatingManager;
class UIObjectiveFloating;
class UIObjectiveToolTip;

// What the manager needs of the player's HUD (UICombatantHuman), which sits above it.
class FloatingHud {
 public:
  virtual ~FloatingHud() = default;
  // The HUD's combat-properties gatherer (null: no gathered data).
  virtual gatherer::CombatProperties* GetFloatingProperties() = 0;
  // The unit-marker colour of the combatant's colour profile (ARGB), support markers' background.
  virtual uint32_t GetUnitMarkerColour(int32_t combatant) const = 0;
  // The display layer's support markers (null: none are followed).
  virtual dsp::SupportMarkersEntity* GetSupportMarkers() const = 0;
  // The combatant whose HUD this is: its race picks the companies a control point's tool tip shows.
  virtual int32_t GetViewerCombatant() const = 0;
  // The control-point atlas column of the combatant's colour profile (0 without a profile).
  virtual int32_t GetControlPointColumn(int32_t combatant) const = 0;
  // Whether a marker standing over the window is still clear: the HUD's alert buttons and the
  // objective buttons' parts do not cover markers.
  virtual bool IsMarkerPassThrough(const kv::XWin* window) const = 0;
};

// The plain part every marker window has: its world point, its distance to the camera, the side of
// the camera it is on (2 in front; 1 and 0 behind, to one side or the other), its id and manager,
// and the screen depth its picture is drawn at (0..1; a marker kept on the screen from behind the
// camera stands in front of everything). The world point's y is a height above the ground.
class UIFloating {
 public:
  float m_worldX = 0.0f;
  float m_worldY = 0.0f;
  float m_worldZ = 0.0f;
  float m_distance = 0.0f;
  float m_depth = 0.0f;
  int32_t m_side = 2;
  int32_t m_markerId = -1;
  UIFloatingManager* m_manager = nullptr;

 protected:
  UIFloating() = default;
  ~UIFloating() = default;
  // The marker's destructor calls this: the manager forgets the marker.
  void DetachFromManager();
};

// The screen geometry of the screen-keeping placement, in interface units.
namespace floating {

// A crossing with a rectangle edge: kind 3 is a proper crossing; side 0 top, 1 right, 2 bottom,
// 3 left; kind 4 marks a corner that needs no correction.
struct EdgePoint {
  int32_t kind = 0;
  float x = 0.0f;
  float y = 0.0f;
  int32_t side = 0;
};

// Whether a screen point is clear of covering windows, and the rectangle of the window under it.
class ScreenProbe {
 public:
  virtual ~ScreenProbe() = default;
  virtual bool IsFree(float x, float y) const = 0;
  // False when no window is under the point.
  virtual bool CoveringRect(float x, float y, kv::XRect* rect) const = 0;
};

// What covers markers over the HUD, taken once a frame. Covering: the HUD's visible windows that
// draw a picture (the minimap, the bottom bar, the companies and order panels, buttons), also
// those the mouse passes through (a player sees a marker under them no better), and the window
// the tree's hit test finds there unless it is the HUD, a marker or a pass-through window. Free:
// the HUD's full-screen root and windows spanning all of it (a backplane), windows drawing
// nothing, hidden windows and all below them, the markers' own windows and tool tips, and the
// HUD's pass-through windows (alert buttons, the objective buttons' parts) with their children.
class HudCover : public ScreenProbe {
 public:
  // markers: the manager, whose subtree never covers. face may be null (nothing passes through).
  // markerWindows, when given: the manager's marker windows, sorted by address, which the hit
  // test's answer is looked up in before its class is asked.
  HudCover(kv::XWin* hud, const kv::XWin* markers, const FloatingHud* face,
           const std::vector<const kv::XWin*>* markerWindows = nullptr);
  bool IsFree(float x, float y) const override;
  bool CoveringRect(float x, float y, kv::XRect* rect) const override;
  // The covering pictures' rectangles, in drawing order.
  const std::vector<kv::XRect>& GetPictures() const { return m_pictures; }

 private:
  void Collect(kv::XWin* window);
  // The window the hit test finds, when it covers.
  const kv::XWin* HitCover(float x, float y) const;
  // The topmost covering picture holding the point, or null.
  const kv::XRect* PictureAt(float x, float y) const;

  kv::XWin* m_hud;
  kv::XWin* m_root;
  const kv::XWin* m_markers;
  const FloatingHud* m_face;
  const std::vector<const kv::XWin*>* m_markerWindows;
  std::vector<kv::XRect> m_pictures;
};

// The border point on the way from the centre toward the target, slid back toward the centre in
// 6-unit steps past covering windows (at most 50 rounds). centreCovered tells whether the last
// covering window holds the centre.
EdgePoint FindEdgePoint(crvVec2 centre, crvVec2 target, const kv::XRect& area, const ScreenProbe& probe,
                        bool* centreCovered);
// The top-left corner of a marker of w x h whose corner stands on the (shifted) border point,
// moved only vertically so that its other corners stay clear.
crvVec2 AdjustMarkerCorners(crvVec2 centre, const EdgePoint& shifted, int32_t w, int32_t h, const kv::XRect& area,
                            const ScreenProbe& probe);
// Clamped into the area, the right and bottom limits winning.
crvVec2 ClampInto(crvVec2 point, int32_t w, int32_t h, const kv::XRect& area);

// The manager's children filed by the screen cells their rectangles cover, for the hit tests of
// one frame's screen keeping (each marker asks the tree's hit test at least once, and the walk
// over every marker made that quadratic in the markers). A hit test asks, from the last child
// back as the walk over the children does, only the children filed in the point's cell and those
// that cannot be filed (windows with children of their own, such as the tool tips, and windows
// that are no marker): the same answer as the walk. Markers keep the window's own hit test (their
// rectangle, visibility, enabled and transparent flags). Valid while nothing but the frame's own
// moves, re-filed through Moved, changes a child's rectangle or the children; storage is kept
// from one frame to the next, and so are the filed rectangles while the windows' hit epoch stays
// where the last frame's moves left it (nothing any hit test sees has changed since).
class MarkerHits {
 public:
  // Files the children; a child's slot is its place among them. markers: the windows that are
  // markers, sorted by address.
  void Build(const std::list<kv::XWin*>& children, const kv::XRect& area, const std::vector<const kv::XWin*>& markers);
  // Takes the last frame's filing again when nothing a hit test sees changed since it was sealed
  // and the area is the same; false when it must be built.
  bool Reuse(const kv::XRect& area);
  // Ends the frame's use, keeping the filing for the next frame's Reuse.
  void Seal();
  // Files the child of the slot again where its rectangle is now.
  void Moved(uint32_t slot);
  void Clear() { m_active = false; }
  bool IsActive() const { return m_active; }
  // The first non-null hit test of the children that may hold the point, from the last one back.
  kv::XWin* Hit(kv::XPoint point) const;

 private:
  static constexpr int32_t kCell = 64;
  struct Child {
    kv::XWin* window = nullptr;
    bool filed = false;  // in the cells of `rect`, else asked for every point
    kv::XRect rect{};
  };
  struct Span {
    int32_t column0, column1, row0, row1;
  };
  int32_t Column(int32_t x) const;
  int32_t Row(int32_t y) const;
  Span SpanOf(const kv::XRect& rect) const;
  void File(uint32_t slot);
  void Unfile(uint32_t slot);

  bool m_active = false;
  bool m_sealed = false;
  uint64_t m_sealedEpoch = 0;
  kv::XRect m_given{};  // the area the filing was built for
  kv::XRect m_area{};
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  std::vector<Child> m_children;
  std::vector<std::vector<uint32_t>> m_cells;  // slots in increasing order
  std::vector<uint32_t> m_unfiled;             // slots in increasing order
};

}  // namespace floating

class UIFloatingManager : public app::FloatingMarkerManager {
 public:
  struct Entry {
    kv::XWin* window = nullptr;
    UIFloating* floating = nullptr;
    float screenX = 0.0f;
    float screenY = 0.0f;
    float depth = 0.0f;
    uint32_t hitSlot = 0;  // the window's place among the children, while a frame's hits are filed
    UIObjectiveFloating* objective = nullptr;  // the window as an objective's marker, if it is one
  };
  struct Objective {
    int32_t state = -1;
    std::vector<Entry*> markers;
  };
  static constexpr int32_t kFirstAutomaticId = 10000;
  // The hint of control-point markers, with the point's id.
  static constexpr const char16_t* kControlPointHint = u"#ControlPoint";

  // Null graphics: the registered back end. Hidden until the HUD's marker mode shows it.
  UIFloatingManager(kv::XWin* hudWindow, FloatingHud* hud, dsp::InterfaceGraphic* graphics = nullptr);
  ~UIFloatingManager() override;

  // The entry, or null when the window is no marker (logged) or the id is in use (the window is
  // destroyed).
  Entry* AttachControl(kv::XWin* window, int32_t markerId);
  void AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) override;
  void AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) override;
  void AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                          int32_t markerId) override;
  void RemoveMarker(int32_t markerId) override;
  void DetachMarker(int32_t markerId);

  // The control-point hint "#ControlPoint:<id>": -1 for an unknown point, 0 for a hidden one, else
  // the control-point tool tip's id, filled for the point; -1 for every other hint.
  int32_t ShowHint(const char16_t* text, kv::XPoint point) override;
  bool Run() override;
  void onDraw() override;
  // The window's own hit test; inside onDraw it finds the markers through the frame's filed
  // rectangles (floating::MarkerHits), with the same answer.
  kv::XWin* HitTest(kv::XPoint point) override;

  FloatingHud* GetHud() const { return m_hud; }
  // The tool tips, made with the manager on the interface's thread (else at its first Run); null
  // until then.
  UIControlPointToolTip* GetControlPointToolTip() const;
  UIObjectiveToolTip* GetObjectiveToolTip() const;
  dsp::InterfaceGraphic* GetGraphics() const;
  int32_t GetHoveredControlPoint() const { return m_hoveredControlPoint; }
  void SetHoveredControlPoint(int32_t id) { m_hoveredControlPoint = id; }
  int32_t GetHoveredObjective() const { return m_hoveredObjective; }
  void SetHoveredObjective(int32_t id) { m_hoveredObjective = id; }
  const std::map<int32_t, Entry>& GetMarkerTable() const { return m_markers; }
  const std::vector<Entry*>& GetDrawList() const { return m_drawList; }
  const std::map<int32_t, Objective>& GetObjectiveTable() const { return m_objectives; }
  // Support-marker id -> marker id.
  const std::map<int32_t, int32_t>& GetSupportMarkers() const { return m_supportMarkers; }

 private:
  void CreateToolTips();
  void CreateControlPointMarkers();
  void UpdateObjectiveStates();
  void SyncSupportMarkers();
  void Record(int32_t objective, Entry* entry);
  // The screen-keeping placement's top-left corner and depth.
  crvVec2 KeepOnScreen(const crvMat34& camera, crvVec3 point, int32_t w, int32_t h, const floating::ScreenProbe& probe,
                       float* depth) const;
  crvVec3 Project(crvVec3 point) const;
  float GroundHeight(float x, float z) const;

  FloatingHud* m_hud;
  dsp::InterfaceGraphic* m_graphics;
  std::vector<Entry*> m_drawList;
  std::map<int32_t, Objective> m_objectives;
  std::map<int32_t, Entry> m_markers;
  int32_t m_nextId = kFirstAutomaticId;
  bool m_controlPointsCreated = false;
  int32_t m_hoveredControlPoint = -1;
  int32_t m_hoveredObjective = -1;
  std::map<int32_t, int32_t> m_supportMarkers;
  // The display layer's current support-marker ids, asked every frame into the same storage.
  std::vector<int32_t> m_currentSupportMarkers;
  int32_t m_controlPointToolTip = -1;
  int32_t m_objectiveToolTip = -1;
  floating::MarkerHits m_hits;
  // The markers' windows sorted by address, and their entries in the same order: a frame asks
  // which windows are markers without asking their classes.
  std::vector<const kv::XWin*> m_markerWindows;
  std::vector<Entry*> m_markerEntries;
};
