#pragma once
// UIFloatingMarkersCtrl, the HUD's "FloatingMarkersCtrl": one marker over every company that has
// unit entities on the battlefield, drawn with the scene at the company's average point: a small
// tag in the owner's colour (white when selected), or a large badge (the company's icon, its life
// bar and its readiness countdown) for the company under the cursor, or for every company in the
// HUD's marker mode 2 (the all-large flag). Other combatants' markers outside the playable zone
// shrink between 300 and 323 units from the camera and vanish beyond. Nearer markers are drawn
// last and win the hover, which the HUD's click takes (GetHoveredCompany).
// Per frame: one projection and one ground-height query per company, not per unit; the records,
// the drawing list and the icons are reused, and a record whose company has no unit entity left
// goes, at most one a frame.
// Rules: main thread only; the HUD (mission::MarkersHud) outlives the control; gathered data is
// read under the companies gatherer's lock.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Math/crvVec.h"
#include "ui/Mission/MarkersHud.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace dsp {
class CmdDispatcher;
class InterfaceGraphic;
class UnitEntity;
}  // namespace dsp

namespace company_markers {

// The atlases: the marker cells, the life-bar rows and the countdown; the icon of a prototype.
enum class Atlas : int32_t { kMarker = 0, kLifeBar = 1, kCountdown = 2, kIcon = 3 };

inline constexpr float kShrinkStart = 300.0f;
inline constexpr float kShrinkEnd = 323.0f;
// The least scale drawn.
inline constexpr float kLeastScale = 1.1920929e-7f;
inline constexpr int32_t kLifeBarRows = 10;
inline constexpr int32_t kLifeBarRowHeight = 21;

// The scale of a marker d units from the camera: 1 for the player's own companies and for points
// inside the playable zone, else 1 below 300, falling to 0 at 323 and 0 beyond.
float Scale(bool own, bool insideZone, float distance);
// The rectangle shrunk by s (only when s < 1): the width s times about the same centre, the height
// s times with the bottom kept.
kv::kvGUIRect Shrink(const kv::kvGUIRect& rect, float s);
// The life-bar atlas row for a health fraction, limited to the atlas's rows 0..9 (a fraction of 0
// would ask for row 10, one above 1 for negative rows).
int32_t LifeBarRow(float health);

}  // namespace company_markers

class UIFloatingMarkersCtrl : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"FloatingMarkersCtrl";
  static constexpr const char16_t* kMarkerAtlas = u"data/GUI/Game/markers/_marker.dds";
  static constexpr const char16_t* kLifeBarAtlas = u"data/GUI/Game/markers/_big_lifebar.dds";
  static constexpr const char16_t* kCountdownAtlas = u"data/GUI/Game/markers/_countdown.dds";
  // The height over the ground at which a marker stands.
  static constexpr float kLift = 3.0f;

  struct Record {
    crvVec3 sum;
    crvVec3 screen;  // x, y and, once placed, the camera distance
    float depth = 0.0f;  // the screen depth (0..1) of the marker's point
    bool selected = false;
    int32_t count = 0;
    int32_t prototypeIndex = -1;
    int32_t combatant = -1;
    int32_t stamp = 0;
    int32_t company = -1;
    // This frame's drawing: the sort key, the place among the lookups, the frame it was drawn
    // in and the frame it was put in order in.
    uint64_t key = 0;
    int32_t lookup = -1;
    int32_t drawnFrame = 0;
    int32_t orderedFrame = 0;
  };

  // Null graphics and dispatcher: the registered back end and the active dispatcher. Hidden until
  // the HUD's marker mode shows it.
  UIFloatingMarkersCtrl(kv::XWin* hudWindow, mission::MarkersHud* hud, dsp::InterfaceGraphic* graphics = nullptr,
                        dsp::CmdDispatcher* dispatcher = nullptr);
  ~UIFloatingMarkersCtrl() override;
  UIFloatingMarkersCtrl(const UIFloatingMarkersCtrl&) = delete;
  UIFloatingMarkersCtrl& operator=(const UIFloatingMarkersCtrl&) = delete;

  kv::kvString GetClassName() const override { return kv::kvString(u"UIFloatingMarkersCtrl"); }
  void onGUICreate() override;
  bool Run() override { return false; }
  void onDraw() override;

  // The company whose marker is under the cursor while the control is shown, else -1.
  int32_t GetHoveredCompany() const { return HasFlag(kVisible) ? m_hovered : -1; }
  void SetAllLarge(bool allLarge) { m_allLarge = allLarge; }
  bool IsAllLarge() const { return m_allLarge; }
  // The records by company id (the id table of slots with a free list), null without one.
  const Record* FindRecord(int32_t company) const;
  size_t GetRecordCount() const { return m_records.size() - m_freeSlots.size(); }
  // Company ids from here on get no marker: the id table stays bounded.
  static constexpr int32_t kCompanyIdLimit = 1 << 20;

 protected:
  // One 3D sprite of the company whose marker point is `at`, drawn with the scene at the point's
  // screen depth (0..1): the destination in interface units and the source cell in texels of the
  // atlas (or of the prototype's icon). Through the GUI renderer here.
  virtual void DrawSprite(company_markers::Atlas atlas, int32_t prototypeIndex, const crvVec3& at, float depth,
                          const kv::kvGUIRect& destination, const kv::kvGUIRect& source, uint32_t colour);
  // The cursor in interface units: the root window's mouse.
  virtual kv::XPoint CursorPosition() const;
  // The camera's position: the engine camera's transformation.
  virtual crvVec3 CameraPosition() const;
  // Whether the prototype's icon exists (made on first use and kept for the battle).
  virtual bool HasIcon(int32_t prototypeIndex);

 private:
  // Sums the unit entities' positions into their companies' records; the number of entities.
  int32_t Gather(dsp::CmdDispatcher& dispatcher);
  // Averages and projects the records of this frame into the drawing list, farthest first; the
  // stale record to delete (the last one met), or null.
  Record* Place();
  // Puts this frame's drawn records in their drawing order, from the last frame's.
  void Order();
  // Draws the record's marker; its hover rectangle, or false when nothing was drawn.
  bool DrawMarker(const Record& record, const mission::MarkerCompany& company, bool large, kv::kvGUIRect* hover);
  kv::kvGUIRect DrawTag(const Record& record, float s, const crvVec3& at);
  kv::kvGUIRect DrawBadge(const Record& record, const mission::MarkerCompany& company, float s, const crvVec3& at);
  kv::kvSpriteDesc* AtlasSprite(company_markers::Atlas atlas, int32_t prototypeIndex);

  mission::MarkersHud* m_hud;
  dsp::InterfaceGraphic* m_graphics;
  dsp::CmdDispatcher* m_dispatcher;
  crvVec3 m_camera;
  Record* MutableRecord(int32_t company);
  Record& AddRecord(int32_t company);
  void RemoveRecord(Record& record);

  // Slots of records (a free one has company -1), the slot + 1 of each company id (0: none) and
  // the free slots.
  std::vector<Record> m_records;
  std::vector<int32_t> m_slots;
  std::vector<int32_t> m_freeSlots;
  // This frame's unit entities, in the dispatcher's order.
  std::vector<const dsp::UnitEntity*> m_entities;
  // The gathered companies of the records drawn this frame, in the records' order, and the
  // order of drawing: the records' keys, (distance bits << 32) | slot, farthest first (with the
  // next frame's order being built beside it).
  std::vector<mission::MarkerLookup> m_lookups;
  std::vector<uint64_t> m_drawOrder;
  std::vector<uint64_t> m_nextOrder;
  int32_t m_ownCombatant = -1;
  std::map<int32_t, std::unique_ptr<kv::kvSpriteDesc>> m_icons;
  kv::kvSpriteDesc m_markerSprite;
  kv::kvSpriteDesc m_lifeBarSprite;
  kv::kvSpriteDesc m_countdownSprite;
  bool m_atlasesMade = false;
  int32_t m_frame = 0;
  int32_t m_hovered = -1;
  bool m_allLarge = false;
};
