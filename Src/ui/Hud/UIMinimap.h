#pragma once
// UIMinimap: the minimap of the player's mission HUD ("minimap", the screen file's type
// "UIMinimap"): a sprite window (its frame) with the map area inside it, in which a picture of the
// battlefield stands for the whole world. It converts between world points, map-area pixels and
// screen points (the map's horizontal axis follows the world's y, its vertical axis the world's x,
// both scaled by the larger side of the world, and points turned by the map's rotation about the
// map area's centre), moves the camera on a press or drag over the map area (the mouse stays
// captured until the release), hands the world point under the cursor to the HUD's cursor target
// record, and keeps the windows and script markers the scene commands put on it. It is also the
// gatherer that copies what the map shows from the battle, registered with the HUD's executer at
// one run a second; its drawing renders the map into one texture at most five times a second.
// Rules: main thread, except Gather (logic thread, under the gatherer's lock) and the conversions,
// which read only the map area, the rotation and the world size. The gathered records and the
// marker table are shared with the gather under its lock. Windows are made by the main thread
// only; marker and icon windows are children of the minimap (the window tree owns them).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "engine/Math/crvVec.h"
#include "ui/Gatherers/GathererBase.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICombatantHuman;
namespace logic {
class Layout;
}

class UIMinimap : public app::MinimapWindow, public gatherer::GathererBase {
 public:
  // The camera stays this far inside the world's edges.
  static constexpr float kEdgeMargin = 5.0f;
  static constexpr float kGatherPeriod = 1.0f;
  static constexpr float kDegreesToRadians = 0.017453292f;
  // A window placed on the map stands this many pixels above its point.
  static constexpr int32_t kPlaceLift = 9;
  static constexpr const char16_t* kReinforcementSprite =
      u"texture:data/GUI/Game/dds/reinforcement_point.dds, mode:none, src-rect:0|0|50|25";
  static constexpr int32_t kReinforcementSpriteWidth = 56;
  static constexpr int32_t kReinforcementSpriteHeight = 28;
  // The plain white picture the dots are drawn with, tinted by their colour.
  static constexpr const char16_t* kDotSprite = u"texture:data/GUI/white.dds, mode:none, src-rect:0|0|16|16";

  static constexpr float kRedrawPeriod = 0.2f;
  // The half-period of the highlighted reinforcement point's blink.
  static constexpr float kBlinkHalfPeriod = 0.2f;
  // Redraws a newly hot-tracked company's dots alternate through.
  static constexpr int32_t kBlinkSteps = 3;
  static constexpr uint32_t kZoneColour = 0xff00ff00u;
  static constexpr uint32_t kPreviewColour = 0xffffffffu;
  static constexpr uint32_t kCameraColour = 0xff4047b5u;
  static constexpr uint32_t kEnemyReinforcementColour = 0xff0000u;
  // The game mode's flag that shows every reinforcement point.
  static constexpr int32_t kShowAllReinforcementsFlag = 0x10000;
  static constexpr const char16_t* kControlPointSprite =
      u"texture:Data/GUI/Game/dds/minimap_controlpoint.dds, src-rect: 0|0|44|11";
  static constexpr int32_t kControlPointSide = 11;

  struct MinimapDot {
    int32_t x = 0;  // map-area pixels
    int32_t y = 0;
    float size = 1.0f;
    bool flash = false;
    int32_t companyId = -1;
    int32_t owner = -1;
  };
  // A dot as the last redraw coloured it, in map-area pixels.
  struct DrawnDot {
    int32_t x = 0;
    int32_t y = 0;
    float size = 1.0f;
    uint32_t colour = 0;
  };
  struct MinimapControlPoint {
    int32_t id = -1;
    float x = 0.0f;  // world
    float y = 0.0f;
    bool hidden = false;
    int32_t owner = -1;
    int32_t icon = -1;  // the icon window's id; -1 until the main thread made it
  };
  struct MinimapReinforcementPoint {
    int32_t id = 0;
    float x = 0.0f;  // world
    float y = 0.0f;
    bool enabled = true;
    bool enemy = false;
    int32_t iconX = 0;  // screen pixels
    int32_t iconY = 0;
    float angle = 0.0f;
  };

  // A mission script's marker, shown by its window until removed.
  struct MinimapMarker {
    int32_t markerId = 0;
    int32_t companyId = -1;  // -1: standing at (x, y)
    float x = 0.0f;
    float y = 0.0f;
    int32_t window = -1;  // the window's id
    float timeLeft = 0.0f;  // seconds, 0 = unlimited
    float countedFrom = 0.0f;  // wall clock of the addition: no time before it counts
  };

  // The HUD is the owner (not owned; null for a minimap without one); the minimap is the parent's
  // child. With a HUD the gatherer is registered with the HUD's executer.
  UIMinimap(kv::XWin* parent, UICombatantHuman* hud, const kv::kvString& name = kv::kvString(kName));
  // Takes the gatherer back from the HUD's executer (waiting for a gather in progress).
  ~UIMinimap() override;
  kv::kvString GetClassName() const override;

  void onGUICreate() override;
  void onDraw() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onMouseMove(kv::XPoint point, kv::XPoint delta) override;
  // "map_left", "map_top" (each moving the area, its size kept), "map_width", "map_height";
  // every other key goes to the sprite.
  void InitValue(const char* key, const kv::variant& value) override;
  // Logic thread, under the gatherer's lock: the dots of every unit but the flagged combatant's,
  // the control points (recorded only: their icons are windows, made by the main thread's
  // redraw), the reinforcement points of the HUD's side and the others', the places of the
  // company-bound markers (a marker whose company is gone is removed at the next redraw).
  void Gather(logic::CombatState& state) override;

  // Renders the map texture: the picture, the overlay, the zone's outline, the preview, the
  // camera's outline; colours the dots (their blink step) for DrawDots; then places the control
  // point icons and the markers.
  void Redraw();
  // The last redraw's dots over the drawn map texture, each a square of its size in screen pixels
  // (at least one) round its map point. The map texture is drawn scaled and filtered with the
  // interface, which would blend a one-pixel dot into the picture under it: the dots are drawn
  // after it, unscaled, in their exact colour.
  void DrawDots(kv::kvGUIRenderer& renderer);
  // The reinforcement points' icons at the map's border (under the gatherer's lock).
  void DrawReinforcementPoints();
  // Counts the timed markers down by the time since the last redraw, removes the expired ones
  // and places every marker's window.
  void UpdateMarkers(float now);
  // Records the reinforcement point unless it lies more than 100 world units inside the map's
  // edge; one nearer or beyond is shown on the border, turned towards the map's centre.
  void AddReinforcementPoint(int32_t id, bool enabled, float x, float y, bool enemy);
  // One redraw's step of the hot-tracked company's blink; true when the company changed.
  bool UpdateHotTrackBlink(int32_t company);
  // Moves the far corner along the line from the near one onto the world's border.
  static void ClipViewCorner(crvVec2& far, crvVec2 near, float width, float height);
  // The view's outline on the world (the screen's corners 0 to 3 on the ground, the two far ones
  // clipped), its three near sides drawn.
  void ViewCorners(crvVec2 (&corners)[4]) const;

  // Gathered and drawing state (tests read it under the lock).
  const std::vector<MinimapDot>& GetDots() const { return m_dots; }
  const std::vector<MinimapControlPoint>& GetControlPoints() const { return m_controlPoints; }
  const std::vector<MinimapReinforcementPoint>& GetReinforcementPoints() const { return m_reinforcementPoints; }
  // The dots the last redraw coloured (main thread).
  const std::vector<DrawnDot>& GetDrawnDots() const { return m_drawnDots; }
  int32_t GetRenderTexture() const { return m_renderTexture; }
  int32_t GetBlinkCount() const { return m_blinkCount; }
  bool GetBlinkPhase() const { return m_blinkPhase; }
  void SetGameFlags(int32_t flags) { m_gameFlags = flags; }

  // The picture is opened at the first redraw that finds it without a texture.
  void SetPicture(const kv::kvString& path) { m_picturePath = path; }
  const kv::kvString& GetPicturePath() const { return m_picturePath; }
  void SetRotation(int32_t degrees) { m_rotation = static_cast<float>(degrees) * kDegreesToRadians; }
  float GetRotation() const { return m_rotation; }
  // The overlay (the scripted playable zone's picture) over the map area; an empty path only
  // clears it.
  void SetOverlay(const kv::kvString& path);
  void ClearOverlay();
  const kv::kvSpriteDesc& GetOverlay() const { return m_overlay; }
  // The formation being dragged, drawn over the map (not owned; null: none).
  void SetPreviewLayout(const logic::Layout* layout) { m_previewLayout = layout; }
  const logic::Layout* GetPreviewLayout() const { return m_previewLayout; }
  void SetHighlightedReinforcementPoint(int32_t id) { m_highlightedReinforcement = id; }
  int32_t GetHighlightedReinforcementPoint() const { return m_highlightedReinforcement; }
  // Left, top, right, bottom of the map area, relative to the window.
  const kv::XRect& GetMapArea() const { return m_mapArea; }
  int32_t GetGameFlags() const { return m_gameFlags; }

  // The map-area pixel of a world point.
  kv::XPoint WorldToMap(float x, float y) const;
  // The world point (x, y) of a screen point.
  crvVec2 ScreenToWorld(kv::XPoint point) const;
  // The ground point (x, height, y) under a screen point.
  crvVec3 ScreenToGround(int32_t x, int32_t y) const;
  // Whether the screen point lies in the map area (left and top inside, right and bottom out).
  bool ContainsMapPoint(kv::XPoint point) const;
  // The point turned by the angle about the map area's centre, in whole pixels.
  kv::XPoint RotatePoint(kv::XPoint point, float angle) const;

  // Moves the camera so that it looks at the world point (x, z): the view's horizontal offset at
  // the camera's height above the ground is kept, the position clamped into the world, and the
  // camera climbs by the ground's difference.
  void MoveCameraTo(float x, float z);
  // MoveCameraTo the mean ground point of the company's display units; nothing without any.
  void CenterOnCompany(int32_t companyId);
  // While the screen point lies in the map area, MoveCameraTo its world point.
  void TrackCameraAt(kv::XPoint point);
  bool IsDragging() const { return m_dragging; }

  // How a segment meets an edge: the kind and the point on the edge.
  enum Crossing : int32_t {
    kParallel = 0,
    kCollinear = 1,   // parallel and on one line, within 0.025
    kAtEnd = 2,       // on an end of either segment (a parameter exactly 0 or 1)
    kProper = 3,      // inside both
    kOutside = 4,     // the lines cross beyond the segments
  };
  struct SegmentCrossing {
    int32_t kind = kParallel;
    crvVec2 point;
  };
  // Lines count as parallel while the magnitude of the denominator stays below this.
  static constexpr float kParallelEpsilon = 0.025f;
  static SegmentCrossing IntersectSegments(crvVec2 edgeStart, crvVec2 edgeEnd, crvVec2 start, crvVec2 end);
  // The edges top, right, bottom and left in this order: the first proper or end-point crossing;
  // without one, the top edge's result.
  static SegmentCrossing IntersectRectangleBorder(const kv::XRect& rect, crvVec2 start, crvVec2 end);

  void PlaceChildAt(float x, float y, kv::XWin* window) override;
  void AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) override;
  void RemoveMarker(int32_t scriptId) override;
  // The script markers by id.
  const std::map<int32_t, std::unique_ptr<MinimapMarker>>& GetMarkers() const { return m_markers; }

 private:
  // The world's larger side (the camera handler's world, 1024 without one).
  static float WorldScale();
  // The HUD while it lives, else null.
  UICombatantHuman* Hud() const;
  int32_t HotTrackedCompany() const;
  void UpdateControlPointIcons();
  // Moves the window to the map place of the world point (see PlaceChildAt).
  void PlaceWindow(kv::XWin& window, float x, float y) const;

  UICombatantHuman* m_hud;
  int32_t m_hudId = -1;
  kv::kvSpriteDesc m_picture;
  kv::kvSpriteDesc m_overlay;
  kv::kvSpriteDesc m_reinforcementSprite;
  kv::kvSpriteDesc m_dotSprite;
  std::vector<DrawnDot> m_drawnDots;
  int32_t m_renderTexture = 0;
  kv::XRect m_mapArea{0, 0, 256, 256};
  float m_rotation = 0.0f;
  kv::kvString m_picturePath;
  int32_t m_highlightedReinforcement = -1;
  std::map<int32_t, std::unique_ptr<MinimapMarker>> m_markers;
  const logic::Layout* m_previewLayout = nullptr;
  int32_t m_gameFlags = 0;
  bool m_dragging = false;
  std::vector<MinimapDot> m_dots;
  std::vector<MinimapReinforcementPoint> m_reinforcementPoints;
  std::vector<MinimapControlPoint> m_controlPoints;
  // Markers whose company the last gather no longer found.
  std::vector<int32_t> m_orphanedMarkers;
  bool m_controlPointsPlaced = false;
  float m_blinkEnd = 0.0f;
  float m_nextRedraw = 0.0f;
  float m_lastRedraw = 0.0f;
  int32_t m_blinkCount = 0;
  bool m_blinkPhase = false;
  int32_t m_lastHotTracked = -1;
};
