/*
 * Previews a company on the ground through engine items: a footprint symbol, a model and range
 * rings for a phantom, and one pointer model for the marker. The constructor makes the symbol,
 * Show the model and AddFireRanges the rings, while SetReference, SetCurrent and MoveStep only
 * change the stored pose and the shape that follows it. Nothing moves on the ground until Update
 * turns that pose into transforms, so it has to run after them. The marker has no such second
 * step: SetPosition places its item at once, if Create has made one.
 */
#include "ui/Mission/Phantom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Scene/ItemController.h"
#include "logic/Core/Angles.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Log/kvLog.h"

namespace mission {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The carriers' rings are told apart from the units' own by their colour.
constexpr uint32_t kCarrierColourFlip = 0x01010101u;
// Item description values: land orientation and mark flags.
constexpr int32_t kPhantomLandOrientation = 1;
constexpr uint32_t kPhantomMarks = 1;
constexpr int32_t kMarkerLandOrientation = 2;
constexpr uint32_t kMarkerMarks = 10;

dsp::InterfaceGraphic* BackEnd(dsp::InterfaceGraphic* given) {
  return given != nullptr ? given : dsp::InterfaceGraphic::Instance();
}

// The turn by yaw about the vertical at the engine point.
crvMat34 Turned(float yaw, const crvVec3& at) {
  // With yaw = pi/2 - d and d = 0, c is 0 and s is 1, so the z axis becomes (1, 0, 0), which is
  // the map direction (1, 0).
  const float c = std::cos(yaw);
  const float s = std::sin(yaw);
  crvMat34 t;
  t.x = {c, 0.0f, -s};
  t.y = {0.0f, 1.0f, 0.0f};
  t.z = {s, 0.0f, c};
  t.translation = at;
  return t;
}

dsp::BaseController* MakeItem(dsp::InterfaceGraphic* graphics, const char16_t* model, int32_t landOrientation,
                              uint32_t marks) {
  if (graphics == nullptr) return nullptr;
  dsp::ItemCreateInfo info;
  info.m_szModel = model;
  info.m_nFlags = 0;
  info.m_nLandOrientation = landOrientation;
  info.m_nMarkFlags = marks;
  return graphics->CreateItem(&info);
}

// Takes the pointer by reference and clears it, so that a second release does nothing. The back
// end removes the controller when there is one; only without it is the controller deleted here.
void Release(dsp::InterfaceGraphic* graphics, dsp::BaseController*& controller) {
  if (controller == nullptr) return;
  if (graphics != nullptr) {
    graphics->RemoveController(controller, false);
  } else {
    delete controller;
  }
  controller = nullptr;
}

// The engine item's transparency; a controller bound to no engine item uses its own setter.
void SetItemTransparency(dsp::BaseController& controller, float alpha, const char* complaint) {
  auto* engineBound = dynamic_cast<dsp::CrvBaseController*>(&controller);
  if (engineBound == nullptr) {
    kv::kvLog::ErrorA("%s", complaint);
    controller.SetTransparency(alpha);
    return;
  }
  if (crv::ItemController* item = engineBound->GetItemController()) item->setTransparency(alpha, 0);
}

float Height(dsp::InterfaceGraphic* graphics, float x, float y) {
  return graphics != nullptr ? graphics->GetHeight(x, y) : 0.0f;
}

}  // namespace

// ---- Phantom ----

Phantom::Phantom(float referenceX, float referenceY, float referenceAngle, int32_t tag, int32_t transformationType,
                 const logic::Shape& shape, uint32_t colour, bool hasSymbol, int32_t companyPrototypeId,
                 int32_t companyId, dsp::InterfaceGraphic* graphics, dsp::CmdDispatcher* dispatcher)
    : m_tag(tag),
      m_transformationType(transformationType),
      m_shape(shape.clone()),
      m_current{shape.getX(), shape.getY(), shape.getDirection()},
      m_target(m_current),
      m_width(shape.getSize().y),
      m_depth(shape.getSize().x),
      m_colour(colour),
      m_reference{referenceX, referenceY, referenceAngle},
      m_hasSymbol(hasSymbol),
      m_companyPrototypeId(companyPrototypeId),
      m_companyId(companyId),
      m_graphics(BackEnd(graphics)),
      m_dispatcher(dispatcher) {
  // The phantom moves its own clone of the shape, not the caller's. The shape's size is read with
  // y as the width and x as the depth.
  if (!m_hasSymbol || m_graphics == nullptr) return;
  m_symbol = m_graphics->CreateCursorController(2, m_width, m_depth);
  applyColour();
}

Phantom::~Phantom() {
  RemoveFireRanges();
  release(m_symbol);
  release(m_model);
}

void Phantom::release(dsp::BaseController*& controller) { Release(m_graphics, controller); }

dsp::CmdDispatcher* Phantom::dispatcher() const {
  return m_dispatcher != nullptr ? m_dispatcher : dsp::CmdDispatcher::Active();
}

void Phantom::Show() {
  // A standing model is kept; after RemoveModel, or when no item could be made, the next call
  // tries again. A new model gets its place from the next Update.
  if (m_model != nullptr) return;
  const logic::CompanyPrototype* company = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(m_companyPrototypeId));
  if (company == nullptr || company->phantom.empty()) return;
  m_model = MakeItem(m_graphics, company->phantom.c_str(), kPhantomLandOrientation, kPhantomMarks);
}

void Phantom::Update() {
  const float d = m_current.direction;
  const float yaw = kPi / 2 - d;
  float x = m_current.x;
  float y = m_current.y;
  // The model stands on the symbol's centre; without a symbol on the position itself.
  if (m_hasSymbol) {
    switch (m_transformationType) {
      case kCentred:
        break;
      case kFrontCentre:
        // The position is the middle of the front edge, so the centre lies half the depth behind
        // it: position (10, 20), direction 0 and depth 8 give the centre (6, 20).
        x -= std::cos(d) * m_depth * 0.5f;
        y -= std::sin(d) * m_depth * 0.5f;
        break;
      default:
        kv::kvLog::ErrorA("%s", "unknown Phantom transformation type, probably memory is corrupted");
        return;
    }
  }
  const crvMat34 place = Turned(yaw, {x, Height(m_graphics, x, y) + kPhantomLift, y});
  if (m_symbol != nullptr) m_symbol->SetTransform(&place);
  if (m_model != nullptr) m_model->SetTransform(&place);

  switch (m_fireRangeMode) {
    case kNoFireRanges:
      break;
    case kShapeFireRanges:
      // Ring places come from the shape, which followAnchor keeps at the current pose, and each
      // ring takes the ground height at its own point.
      for (auto& [slot, carrier] : m_carriers) {
        dsp::BaseController* ring = carrier->GetItemController();
        if (ring == nullptr) continue;
        const logic::Position unit = m_shape->getUnitPosition(slot);
        const crvMat34 at = Turned(yaw, {unit.x, Height(m_graphics, unit.x, unit.y) + kPhantomLift, unit.y});
        ring->SetTransform(&at);
      }
      break;
    case kUnitFireRanges: {
      std::map<int32_t, bool> met;
      if (dsp::CmdDispatcher* units = dispatcher()) {
        units->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
          if (entity.m_logicalID < 0 || entity.m_companyID != m_companyId) return;
          auto carrier = m_carriers.find(entity.m_logicalID);
          if (carrier == m_carriers.end()) return;
          // Marked before the transforms are looked at, so that a unit without a drawn item keeps
          // its ring where it was instead of losing it.
          met[entity.m_logicalID] = true;
          dsp::BaseController* own = entity.GetItemController();
          dsp::BaseController* ring = carrier->second->GetItemController();
          const crvMat34* drawn = own != nullptr ? own->GetTransform() : nullptr;
          if (ring == nullptr || drawn == nullptr) return;
          const crvVec3& p = drawn->translation;
          const crvMat34 at = Turned(yaw, {p.x, p.y + kPhantomLift, p.z});
          ring->SetTransform(&at);
        });
      }
      // Drops the rings of units that the walk did not meet, going on from the iterator erase
      // returns. Without a dispatcher nothing was met, so every carrier goes.
      for (auto carrier = m_carriers.begin(); carrier != m_carriers.end();) {
        carrier = met.count(carrier->first) != 0 ? std::next(carrier) : m_carriers.erase(carrier);
      }
      break;
    }
    default:
      kv::kvLog::ErrorA("%s", "Phantom::Update unknown fire range mode");
      break;
  }
}

// Has to run after each change of the current pose, because the rings of mode 1 are placed from
// the shape.
void Phantom::followAnchor() { m_shape->setPosition(m_current.x, m_current.y, m_current.direction); }

void Phantom::SetReference(float x, float y, float angle) {
  // Turn and offset are measured from the old reference, so both have to be taken before it is
  // replaced below.
  const float turn = logic::WrapAngle(angle - m_reference.direction, kPi);
  const float dx = m_current.x - m_reference.x;
  const float dy = m_current.y - m_reference.y;
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  // With an offset of (4, 0) and a quarter turn, c is 0 and s is 1, and the phantom lands at (x, y
  // + 4).
  m_current.x = x + dx * c - dy * s;
  m_current.y = y + dx * s + dy * c;
  m_current.direction = angle;
  m_target.direction = angle;
  m_reference = {x, y, angle};
  followAnchor();
}

void Phantom::SetCurrent(const Pose& pose) {
  m_current = pose;
  m_target = pose;
  m_moving = false;
  followAnchor();
}

// Reads the time of the last step but does not store now: the caller keeps it current through
// SetLastTime. The moving flag is not tested here either.
void Phantom::MoveStep(float remaining, float minimumSpeed, float now) {
  m_current.direction = m_target.direction;
  const float dt = now - m_lastTime;
  const float dx = m_target.x - m_current.x;
  const float dy = m_target.y - m_current.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  const float heading = std::atan2(dy, dx);
  // Past the fade time (remaining 0 or below) the minimum speed alone drives the glide.
  const float speed = remaining > 0.0f ? std::max(minimumSpeed, distance / remaining) : minimumSpeed;
  // A distance of 10 with 2 remaining and a minimum speed of 3 gives speed 5; a dt of 0.5 then
  // moves the phantom by 2.5.
  m_current.x += std::cos(heading) * speed * dt;
  m_current.y += std::sin(heading) * speed * dt;
  const float ex = m_target.x - m_current.x;
  const float ey = m_target.y - m_current.y;
  // Ends the glide once a step brings the phantom no nearer: at distance 1 a step of 2.5 leaves
  // 1.5, so it is set on the target. Starting on the target ends it too, since 0 < 0 is false, and
  // the negated test also catches a distance that is not a number.
  if (!(std::sqrt(ex * ex + ey * ey) < distance)) {
    m_current.x = m_target.x;
    m_current.y = m_target.y;
    // On arrival the facing changes from the target's to the reference's.
    m_current.direction = m_reference.direction;
    m_target.direction = m_reference.direction;
    m_moving = false;
  }
  followAnchor();
}

void Phantom::applyColour() {
  auto* symbol = dynamic_cast<dsp::PhantomController*>(m_symbol);
  if (symbol == nullptr) return;
  // Clamped first, because converting a negative float to unsigned is undefined. Alpha 0.5 gives
  // 127, or 0x7F, so the colour 0xFF00CEFF is sent as 0x7F00CEFF.
  const auto alphaByte = static_cast<uint32_t>(std::clamp(m_alpha, 0.0f, 1.0f) * 255.0f);
  symbol->SetColor((m_colour & 0x00FFFFFFu) | alphaByte << 24);
}

void Phantom::SetSymbolColour(uint32_t colour) {
  if (!m_hasSymbol) return;
  m_colour = colour;
  applyColour();
}

void Phantom::SetAlpha(float alpha) {
  m_alpha = alpha;
  applyColour();
}

// Acts on the model, not on the symbol, and the value is not stored: a model made later by Show
// does not get it.
void Phantom::SetSymbolAlpha(float alpha) {
  if (m_model == nullptr) return;
  SetItemTransparency(*m_model, alpha,
                      "Phantom::SetSymbolAlpha - can't transform dsp::UnitController * to dsp::CrvBaseController*");
}

void Phantom::RemoveModel() { release(m_model); }

std::unique_ptr<dsp::UnitEntity> Phantom::makeCarrier(int32_t unitPrototypeId, uint32_t primaryColour,
                                                      uint32_t secondaryColour) const {
  dsp::BaseController* item = MakeItem(m_graphics, kFireRangeCarrierModel, kPhantomLandOrientation, kPhantomMarks);
  if (item == nullptr) return nullptr;
  auto carrier = std::make_unique<dsp::UnitEntity>();
  carrier->SetDispatcher(m_dispatcher);
  carrier->SetItemController(item);
  carrier->InitFireRanges(unitPrototypeId);
  carrier->m_companyID = m_companyId;
  if (auto* rings = dynamic_cast<dsp::UnitController*>(item)) {
    // The two weapon ranges are read only after InitFireRanges has run. A colour 0xFF00CEFF goes
    // out as 0xFE01CFFE after the flip.
    const dsp::UnitEntity::dspFireRangeData& a = carrier->m_WeaponFireRanges[0];
    const dsp::UnitEntity::dspFireRangeData& b = carrier->m_WeaponFireRanges[1];
    if (a.IsValid()) rings->AddFireRange(a.min_range, a.max_range, a.fire_sector, primaryColour ^ kCarrierColourFlip);
    if (b.IsValid()) rings->AddFireRange(b.min_range, b.max_range, b.fire_sector, secondaryColour ^ kCarrierColourFlip);
  }
  return carrier;
}

void Phantom::AddFireRanges(int32_t mode, uint32_t primaryColour, uint32_t secondaryColour) {
  if (mode == kNoFireRanges) {
    RemoveFireRanges();
    return;
  }
  // Refused before anything is removed, so that a wrong mode leaves the present rings standing.
  if (mode != kShapeFireRanges && mode != kUnitFireRanges) {
    kv::kvLog::ErrorA("%s", "Phantom::AddFireRanges - unknown fire range mode");
    return;
  }
  // A second request replaces the rings instead of leaving the first ones standing.
  RemoveFireRanges();
  // Set after RemoveFireRanges, which resets the mode.
  m_fireRangeMode = mode;
  const logic::CompanyPrototype* company = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(m_companyPrototypeId));
  if (mode == kShapeFireRanges) {
    const logic::UnitPrototype* unit = company != nullptr ? company->GetPrimaryUnitPrototype() : nullptr;
    const int32_t unitPrototypeId = unit != nullptr ? unit->prototypeID : -1;
    const auto count = static_cast<int32_t>(m_shape->getUnitCount());
    for (int32_t slot = 0; slot < count; ++slot) {
      if (auto carrier = makeCarrier(unitPrototypeId, primaryColour, secondaryColour)) m_carriers[slot] = std::move(carrier);
    }
    return;
  }
  std::map<int32_t, int32_t> units;  // unit id -> unit prototype id
  if (dsp::CmdDispatcher* table = dispatcher()) {
    // The units are only listed during the walk and the carriers made after it, so that no entity
    // is created while the table is being walked.
    table->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
      if (entity.m_logicalID >= 0 && entity.m_companyID == m_companyId) units[entity.m_logicalID] = entity.m_prototypeID;
    });
  }
  for (const auto& [id, prototype] : units) {
    if (auto carrier = makeCarrier(prototype, primaryColour, secondaryColour)) m_carriers[id] = std::move(carrier);
  }
}

void Phantom::RemoveFireRanges() {
  m_fireRangeMode = kNoFireRanges;
  m_carriers.clear();
}

// ---- CentralMarker ----

CentralMarker::CentralMarker(dsp::InterfaceGraphic* graphics) : m_graphics(BackEnd(graphics)) {}

CentralMarker::~CentralMarker() { Release(m_graphics, m_controller); }

void CentralMarker::Create() {
  if (m_controller != nullptr) return;
  m_controller = MakeItem(m_graphics, kCentralMarkerModel, kMarkerLandOrientation, kMarkerMarks);
  // A new item does not know the stored alpha. Its place is not set here, so SetPosition has to
  // follow Create.
  SetAlpha(m_alpha);
}

void CentralMarker::SetPosition(float x, float y, float direction) {
  m_x = x;
  m_y = y;
  m_direction = direction;
  if (m_controller == nullptr) return;
  // The added half turn makes the pointer face against the direction: for direction 0 its z axis
  // is (-1, 0, 0).
  const float yaw = kPi / 2 - logic::WrapAngle(direction + kPi, kPi);
  const crvMat34 place = Turned(yaw, {x, Height(m_graphics, x, y) + kPhantomLift, y});
  m_controller->SetTransform(&place);
}

void CentralMarker::SetAlpha(float alpha) {
  m_alpha = alpha;
  if (m_controller == nullptr) return;
  SetItemTransparency(*m_controller, alpha,
                      "CentralMarker::SetAlpha - can't transform dsp::BaseController* to dsp::CrvBaseController*");
}

}  // namespace mission
