#pragma once
// The display commands the mission script's control commands push: alerts removed, objective
// markers attached and removed, map entities removed at once, the playable-zone border, the end of
// a skipped scripted scene and a control point shown or hidden. The objective markers go to the
// floating-marker manager of the combatant's human HUD (app::FloatingMarkerManager): without a HUD
// for the combatant on this machine they end without effect, while the HUD has no manager yet
// they wait. The control point's show or hide runs on the dispatcher. The others are data classes
// until the interface and the scripted scenes run them: each is finished at once. Clone makes an
// equal copy, so that the commands the script side keeps can be queued again.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

// A point of the map plane (logic x, y).
struct MapPoint {
  static constexpr const char* kTypeName = "struct dsp::cmd::MapPoint";
  float x = 0.0f;
  float y = 0.0f;
  // "x", "y".
  void Serialize(kv::Archive& ar) { ar.Member("x", x).Member("y", y); }
  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// Removes the ordinary alerts a combatant's HUD shows (the children of its "allertContainer");
// a talking-head alert stays. Done in every case.
class RemoveAllAlerts : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::RemoveAllAlerts";
  RemoveAllAlerts() = default;
  explicit RemoveAllAlerts(int32_t combatant) : combatantID(combatant) {}
  CmdBase* Clone() const override { return new RemoveAllAlerts(combatantID); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<dsp::CmdBase>(*this)", "combatantID".
  void Serialize(kv::Archive& ar) override;

  int32_t combatantID = -1;
};

// What every objective marker names: the objective, the script's marker index (-1: the manager
// takes the next free one) and the combatant whose interface shows it.
struct ObjectiveMarker {
  int32_t objectiveID = -1;
  int32_t markerIndex = -1;
  int32_t combatantID = -1;
  friend bool operator==(const ObjectiveMarker&, const ObjectiveMarker&) = default;
};

// A floating marker at (x, height, y).
class ObjectiveAttachMapPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ObjectiveAttachMapPoint";
  CmdBase* Clone() const override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass", then unnamed: combatant, marker id, objective id, the point, height.
  void Serialize(kv::Archive& ar) override;

  ObjectiveMarker m_marker;
  MapPoint m_point;
  float m_height = 0.0f;
};

// A marker over companies.
class ObjectiveAttachGroup : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ObjectiveAttachGroup";
  CmdBase* Clone() const override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass", then unnamed: objective id, marker id, combatant, the companies.
  void Serialize(kv::Archive& ar) override;

  ObjectiveMarker m_marker;
  std::vector<int32_t> m_companyIDs;
};

// A marker over map entities, at height above each.
class ObjectiveAttachTaggedObject : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ObjectiveAttachTaggedObject";
  CmdBase* Clone() const override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass", then unnamed: objective id, marker id, combatant, height, the map entities.
  void Serialize(kv::Archive& ar) override;

  ObjectiveMarker m_marker;
  float m_height = 0.0f;
  std::vector<int32_t> m_mapEntityIDs;
};

// Removes a combatant's marker of that index (-1 removes nothing).
class RemoveObjectiveMarker : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::RemoveObjectiveMarker";
  RemoveObjectiveMarker() = default;
  RemoveObjectiveMarker(int32_t marker, int32_t combatant) : markerIndex(marker), combatantID(combatant) {}
  CmdBase* Clone() const override { return new RemoveObjectiveMarker(markerIndex, combatantID); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass", then unnamed: combatant, marker id.
  void Serialize(kv::Archive& ar) override;

  int32_t markerIndex = -1;
  int32_t combatantID = -1;
};

// Destroys a map entity at once, without its destruction picture: the ruined model stays standing
// without a controller, its record goes. Finished in its first run (the dispatcher's step,
// dsp/Units/MapEntitySteps.cpp).
class DestroyMapEntityInstantly : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyMapEntityInstantly";
  DestroyMapEntityInstantly() = default;
  explicit DestroyMapEntityInstantly(int32_t entity) : m_zLogicalID(entity) {}
  CmdBase* Clone() const override { return new DestroyMapEntityInstantly(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The base part, then the id, without names.
  void Serialize(kv::Archive& ar) override;

  int32_t m_zLogicalID = -1;  // the map entity
};

// The playable-zone border of this client's combatant; no points clear it. The texture and the
// minimap are resource paths, opened only inside their mount by whoever shows them.
class SetPlayableZone : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SetPlayableZone";
  static constexpr const char16_t* kDefaultTexture = u"Data/GUI/Game/3D/playable_border.dds";
  static constexpr int32_t kPhaseBuild = 0;
  static constexpr int32_t kPhaseMinimap = 10;
  CmdBase* Clone() const override;
  // Phase 0 builds the border, phase 10 waits until the HUD's minimap takes the zone picture;
  // no points remove the zone. The dispatcher's step (dsp/Display/PlayableZoneSteps.cpp).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass", "m_points", "m_minimap", "m_Phase", "m_texture", "m_width", "m_length",
  // "m_combatantID".
  void Serialize(kv::Archive& ar) override;

  int32_t m_Phase = 0;
  std::vector<MapPoint> m_points;
  std::u16string m_minimap;
  std::u16string m_texture = kDefaultTexture;
  float m_width = 1.5f;
  float m_length = 10.0f;
  int32_t m_combatantID = 0;
};

// Shows or hides a control point's ring and flag: a hidden point's item is released (its entity
// keeps its owner, colours and flag), a shown one gets its item again, its flag raised unless
// m_combatantID is -1. The dispatcher's step (dsp/Display/ControlPointSteps.cpp); done at once.
class ShowControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ShowControlPoint";
  ShowControlPoint() = default;
  ShowControlPoint(int32_t combatant, int32_t point, bool hide)
      : m_combatantID(combatant), m_pointID(point), m_isHide(hide) {}
  CmdBase* Clone() const override { return new ShowControlPoint(m_combatantID, m_pointID, m_isHide); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_pointID", "m_isHide", "m_combatantID".
  void Serialize(kv::Archive& ar) override;

  int32_t m_combatantID = -1;  // the point's owner
  int32_t m_pointID = 0;
  bool m_isHide = false;
};

}  // namespace dsp::cmd
