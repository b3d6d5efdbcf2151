/*
 * Draws company markers over the scene, each a small tag or a full badge, farthest first so that
 * nearer ones cover them. Each onDraw runs a fixed chain: Gather adds unit positions into company
 * records, Place turns the sums into averages, screen points and sort keys, Order sorts the keys,
 * and DrawMarker draws from a record and the company data looked up in one batch. The frame number
 * m_frame links the steps, since a record not stamped with it is skipped. A record keeps its slot
 * in m_records for life, and sort keys refer to it by that slot.
 */
#include "ui/Mission/UICompanyMarkers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>

#include "app/Hooks/AppHooks.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Mission/PlacedSprite.h"
#include "zorez/XWin/XWinMain.h"

namespace company_markers {

float Scale(bool own, bool insideZone, float distance) {
  if (own || insideZone) return 1.0f;
  if (distance < kShrinkStart) return 1.0f;
  // The factor is 1/23, so a distance 11.5 short of kShrinkEnd gives half size.
  if (distance < kShrinkEnd) return (kShrinkEnd - distance) * 0.04347826f;
  return 0.0f;
}

// Shrinks towards the middle of the bottom edge. For {10, 20, 41, 50} as left, top, right, bottom
// and s 0.5 the width is 15.5, the height 15 and the centre 25.5, which gives {17, 35, 32, 50}.
kv::kvGUIRect Shrink(const kv::kvGUIRect& rect, float s) {
  if (s >= 1.0f) return rect;
  const float width = static_cast<float>(rect.right - rect.left) * s;
  const float height = static_cast<float>(rect.bottom - rect.top) * s;
  const float centre = static_cast<float>(rect.left + rect.right) * 0.5f;
  kv::kvGUIRect out = rect;
  out.left = static_cast<int32_t>(centre - width * 0.5f);
  out.right = out.left + static_cast<int32_t>(width);
  out.top = rect.bottom - static_cast<int32_t>(height);
  return out;
}

// Row 0 stands for full health or more, and the row number rises as health falls. Health 0 gives
// kLifeBarRows, one past the end, which the final min brings back to the last row.
int32_t LifeBarRow(float health) {
  const float r = std::max(health, 0.0f);
  const float row = (1.0f - r) * static_cast<float>(kLifeBarRows);
  // Compared as a float first: a huge fraction's row would not fit an int.
  if (row <= 0.0f) return 0;
  return std::min(static_cast<int32_t>(row), kLifeBarRows - 1);
}

}  // namespace company_markers

namespace {

using company_markers::Atlas;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kCell = 31;
constexpr int32_t kCellHeight = 30;
constexpr int32_t kIconWidth = 29;
constexpr int32_t kIconHeight = 21;

bool Contains(const kv::kvGUIRect& rect, kv::XPoint point) {
  return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

float Distance(const crvVec3& a, const crvVec3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The entity's drawn position: its item controller's.
const crvVec3* EntityPosition(const dsp::UnitEntity& entity) {
  // Null means no drawn place, and Gather then skips the unit. The result may point into the
  // controller's transform, so it is read at once and not kept.
  dsp::BaseController* controller = entity.GetItemController();
  if (controller == nullptr) return nullptr;
  if (const crvVec3* position = controller->GetPosition()) return position;
  const crvMat34* transform = controller->GetTransform();
  return transform != nullptr ? &transform->translation : nullptr;
}

}  // namespace

UIFloatingMarkersCtrl::UIFloatingMarkersCtrl(kv::XWin* hudWindow, mission::MarkersHud* hud,
                                             dsp::InterfaceGraphic* graphics, dsp::CmdDispatcher* dispatcher)
    : kv::XWin(hudWindow, kv::kvString(kName)), m_hud(hud), m_graphics(graphics), m_dispatcher(dispatcher) {
  ModifyFlags(0, kVisible);
}

UIFloatingMarkersCtrl::~UIFloatingMarkersCtrl() = default;

void UIFloatingMarkersCtrl::onGUICreate() {
  if (!m_atlasesMade) {
    m_markerSprite.Set(kv::kvString::Format(u"texture:%s, mode:none", kMarkerAtlas));
    m_lifeBarSprite.Set(kv::kvString::Format(u"texture:%s, mode:none", kLifeBarAtlas));
    m_countdownSprite.Set(kv::kvString::Format(u"texture:%s, mode:none", kCountdownAtlas));
    m_atlasesMade = true;
  }
  kv::XWin::onGUICreate();
}

kv::XPoint UIFloatingMarkersCtrl::CursorPosition() const {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  // Without a root window the point lies so far out that no marker counts as hovered.
  return root != nullptr ? root->GetMousePos() : kv::XPoint{-100000, -100000};
}

crvVec3 UIFloatingMarkersCtrl::CameraPosition() const {
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  return camera.translation;
}

void UIFloatingMarkersCtrl::onDraw() {
  // Cleared before the early returns, so that no company of an earlier frame stays hovered.
  m_hovered = -1;
  dsp::CmdDispatcher* dispatcher = m_dispatcher != nullptr ? m_dispatcher : dsp::CmdDispatcher::Instance();
  if (dispatcher == nullptr || m_hud == nullptr) return;
  // Has to change before Gather, which tells fresh sums from old ones by it.
  ++m_frame;
  // Without unit entities nothing is drawn and no record goes.
  if (Gather(*dispatcher) == 0) return;
  const kv::XPoint cursor = CursorPosition();
  m_camera = CameraPosition();
  const CursorTargetInfo& target = m_hud->GetMarkerCursorTarget();
  // Records in use have ids of 0 or above, so -1 matches none and no badge opens for the cursor.
  const int32_t underCursor = target.m_controlTaken ? -1 : target.m_companyID;
  Record* stale = Place();
  {
    const mission::CompaniesLock lock(*m_hud);
    m_ownCombatant = m_hud->GetMarkersCombatant();
    // The gathered companies in the records' order, which mostly follows their ids, in one walk.
    m_hud->FindMarkerCompanies(m_lookups.data(), m_lookups.size(), false);
    for (const uint64_t key : m_drawOrder) {
      const Record* record = &m_records[static_cast<size_t>(key & 0xFFFFFFFFu)];
      const mission::MarkerLookup& company = m_lookups[static_cast<size_t>(record->lookup)];
      if (!company.found) continue;
      kv::kvGUIRect hover;
      if (!DrawMarker(*record, company.data, m_allLarge || record->company == underCursor, &hover)) continue;
      // The walk goes from far to near, so the last hit, the nearest marker, wins.
      if (Contains(hover, cursor)) m_hovered = record->company;
    }
  }
  // Done after the drawing and for one record a frame; other stale ones wait, skipped by their
  // stamp.
  if (stale != nullptr) RemoveRecord(*stale);
}

// m_slots holds the record's index plus one, so that 0 can mean none: a company in slot 0 is
// stored as 1.
const UIFloatingMarkersCtrl::Record* UIFloatingMarkersCtrl::FindRecord(int32_t company) const {
  if (company < 0 || static_cast<size_t>(company) >= m_slots.size() || m_slots[static_cast<size_t>(company)] == 0)
    return nullptr;
  return &m_records[static_cast<size_t>(m_slots[static_cast<size_t>(company)] - 1)];
}

UIFloatingMarkersCtrl::Record* UIFloatingMarkersCtrl::MutableRecord(int32_t company) {
  return const_cast<Record*>(std::as_const(*this).FindRecord(company));
}

// Needs an id of 0 or above that has no record yet. emplace_back may move the whole vector, so
// pointers to records taken earlier must not be used afterwards.
UIFloatingMarkersCtrl::Record& UIFloatingMarkersCtrl::AddRecord(int32_t company) {
  int32_t slot = 0;
  if (!m_freeSlots.empty()) {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
  } else {
    slot = static_cast<int32_t>(m_records.size());
    m_records.emplace_back();
  }
  if (static_cast<size_t>(company) >= m_slots.size()) m_slots.resize(static_cast<size_t>(company) + 1, 0);
  m_slots[static_cast<size_t>(company)] = slot + 1;
  Record& record = m_records[static_cast<size_t>(slot)];
  record = Record{};
  record.company = company;
  return record;
}

// The index comes from the address, so the reference has to be to an element of m_records. The
// slot is emptied but not erased, which keeps the other indices valid, and the company id is used
// before the reset clears it.
void UIFloatingMarkersCtrl::RemoveRecord(Record& record) {
  const auto slot = static_cast<int32_t>(&record - m_records.data());
  m_slots[static_cast<size_t>(record.company)] = 0;
  record = Record{};
  m_freeSlots.push_back(slot);
}

int32_t UIFloatingMarkersCtrl::Gather(dsp::CmdDispatcher& dispatcher) {
  // The entities lie scattered on the heap, each with its controller elsewhere: listed first in
  // one array, they are walked with the entity kAhead places on and the controller half as far
  // on already asked for, so that the waits for memory overlap instead of coming one by one.
  m_entities.clear();
  dispatcher.ForEachUnitEntity([this](const dsp::UnitEntity& entity) { m_entities.push_back(&entity); });
  constexpr size_t kAhead = 16;
  const size_t count = m_entities.size();
  const dsp::UnitEntity* const* entities = m_entities.data();
  // A company's units mostly follow one another: the last record serves them without a lookup.
  Record* last = nullptr;
  for (size_t i = 0; i < count; ++i) {
    // At i = 20 this asks for entity 36 and the next line for the controller of entity 28, which
    // was itself asked for at i = 12.
    if (i + kAhead < count) __builtin_prefetch(&entities[i + kAhead]->m_companyID);
    if (i + kAhead / 2 < count) __builtin_prefetch(entities[i + kAhead / 2]->GetItemController());
    const dsp::UnitEntity& entity = *entities[i];
    if (entity.m_companyID < 0) continue;
    const crvVec3* position = EntityPosition(entity);
    if (position == nullptr) continue;
    if (last == nullptr || last->company != entity.m_companyID) {
      // m_slots grows to the largest id used, so the limit bounds its size.
      if (entity.m_companyID >= kCompanyIdLimit) continue;
      Record* found = MutableRecord(entity.m_companyID);
      if (found == nullptr) {
        mission::MarkerCompany company;
        if (!m_hud->FindMarkerCompany(entity.m_companyID, true, &company)) continue;
        // A company without a marker gets no record, so the hud is asked about it again each time.
        if ((company.flags & mission::MarkerCompany::kNoMarker) != 0) continue;
        found = &AddRecord(entity.m_companyID);
        found->prototypeIndex = company.prototypeIndex;
      }
      last = found;
    }
    Record& record = *last;
    // Each unit overwrites combatant and selection, so the last one walked decides.
    record.combatant = entity.m_combatantID;
    // The first unit of the frame starts anew, because Place has turned the old sum into an
    // average.
    if (record.stamp != m_frame) {
      record.sum = {};
      record.count = 0;
    }
    record.selected = (entity.m_Attachments & dsp::UnitEntity::kSelected) != 0;
    record.stamp = m_frame;
    record.sum.x += position->x;
    record.sum.y += position->y;
    record.sum.z += position->z;
    ++record.count;
  }
  return static_cast<int32_t>(count);
}

UIFloatingMarkersCtrl::Record* UIFloatingMarkersCtrl::Place() {
  dsp::InterfaceGraphic* graphics = m_graphics != nullptr ? m_graphics : dsp::InterfaceGraphic::Instance();
  m_lookups.clear();
  Record* stale = nullptr;
  for (Record& record : m_records) {
    if (record.company == -1) continue;
    if (record.stamp != m_frame) {
      stale = &record;
      continue;
    }
    if (record.count <= 0 || graphics == nullptr) continue;
    const float n = static_cast<float>(record.count);
    // The sum holds the average from here on: two units at x 10 and 20 sum to 30 and give 15.
    // DrawMarker reads it as the company's place.
    record.sum = {record.sum.x / n, record.sum.y / n, record.sum.z / n};
    const float ground = graphics->GetHeight(record.sum.x, record.sum.z);
    graphics->GetScreenPosition(&record.screen, record.sum.x, ground + kLift, record.sum.z);
    if (record.screen.z >= 1.0f) continue;
    // The depth has to be saved before z is replaced by the camera distance. At distance 2 in slot
    // 3 the key becomes 0x4000000000000003.
    record.depth = record.screen.z;
    record.screen.z = Distance(m_camera, record.sum);
    // A distance is never negative, so its bits order as the distances do; the low word is the
    // record's slot, which keeps every key apart.
    record.key = (static_cast<uint64_t>(std::bit_cast<uint32_t>(record.screen.z)) << 32) |
                 static_cast<uint64_t>(&record - m_records.data());
    record.drawnFrame = m_frame;
    record.lookup = static_cast<int32_t>(m_lookups.size());
    m_lookups.push_back(mission::MarkerLookup{record.company, false, {}});
  }
  Order();
  return stale;
}

void UIFloatingMarkersCtrl::Order() {
  // The camera moves little from one frame to the next: this frame's order starts from the last
  // one's (the records drawn again, with their new keys, then the records new to the drawing), so
  // that an insertion sort has little to move; one that would move much gives way to a full sort.
  m_nextOrder.clear();
  for (const uint64_t key : m_drawOrder) {
    // Only the slot in the old key still counts; the distance in it is out of date, so the
    // record's new key is taken. If the slot has passed to another company, its old place is
    // merely a poorer start for the sort.
    Record& record = m_records[static_cast<size_t>(key & 0xFFFFFFFFu)];
    if (record.drawnFrame != m_frame || record.orderedFrame == m_frame) continue;
    record.orderedFrame = m_frame;
    m_nextOrder.push_back(record.key);
  }
  for (Record& record : m_records) {
    if (record.company == -1 || record.drawnFrame != m_frame || record.orderedFrame == m_frame) continue;
    record.orderedFrame = m_frame;
    m_nextOrder.push_back(record.key);
  }
  m_drawOrder.swap(m_nextOrder);
  // Farthest first.
  const size_t count = m_drawOrder.size();
  // Ten records may make 96 moves and a hundred 816, where the worst case for a hundred would be
  // 4950.
  const size_t budget = 8 * count + 16;
  size_t moves = 0;
  for (size_t i = 1; i < count && moves <= budget; ++i) {
    const uint64_t key = m_drawOrder[i];
    size_t j = i;
    for (; j > 0 && m_drawOrder[j - 1] < key && moves <= budget; --j, ++moves) m_drawOrder[j] = m_drawOrder[j - 1];
    // Runs even when the budget stops the inner loop halfway, so that no key is lost before the
    // full sort.
    m_drawOrder[j] = key;
  }
  if (moves > budget) std::sort(m_drawOrder.begin(), m_drawOrder.end(), std::greater<>());
}

bool UIFloatingMarkersCtrl::DrawMarker(const Record& record, const mission::MarkerCompany& company, bool large,
                                       kv::kvGUIRect* hover) {
  const bool own = record.combatant == m_ownCombatant;
  const bool inside = own || m_hud->IsMarkerInPlayableZone(record.sum.x, record.sum.z);
  // screen.z holds the camera distance by now, not the depth.
  const float s = company_markers::Scale(own, inside, record.screen.z);
  // Returns without setting hover, so the caller must not read it then.
  if (s < company_markers::kLeastScale) return false;
  *hover = large ? DrawBadge(record, company, s, record.sum) : DrawTag(record, s, record.sum);
  return true;
}

kv::kvGUIRect UIFloatingMarkersCtrl::DrawTag(const Record& record, float s, const crvVec3& at) {
  // At screen point (100, 200) the full tag covers {94, 193, 107, 200}, its bottom on the point.
  const int32_t left = static_cast<int32_t>(record.screen.x) - 6;
  const int32_t top = static_cast<int32_t>(record.screen.y) - 7;
  const kv::kvGUIRect full{left, top, left + 13, static_cast<int32_t>(record.screen.y)};
  const int32_t cell = record.selected ? 71 : 40;
  const uint32_t colour = record.selected ? kWhite : m_hud->GetCompanyMarkerColour(record.combatant);
  DrawSprite(Atlas::kMarker, -1, at, record.depth, company_markers::Shrink(full, s),
             kv::kvGUIRect{cell, 23, cell + 13, 30}, colour);
  // The unshrunk rectangle, so a small tag stays as easy to hover as a full one.
  return full;
}

kv::kvGUIRect UIFloatingMarkersCtrl::DrawBadge(const Record& record, const mission::MarkerCompany& company, float s,
                                               const crvVec3& at) {
  const kv::kvGUIRect cell = company_markers::Shrink(kv::kvGUIRect{0, 0, kCell, kCellHeight}, s);
  // The bottom edge stands on the screen point: (100, 200) at full size gives {85, 170, 116, 200}.
  const int32_t left = static_cast<int32_t>(record.screen.x - 15.0f * s);
  const int32_t top = static_cast<int32_t>(record.screen.y - 30.0f * s);
  const kv::kvGUIRect badge{left, top, left + (cell.right - cell.left), top + (cell.bottom - cell.top)};
  // The layers share one depth and are drawn from the back: base cell, coloured or selected cell,
  // icon, countdown, life bar. Their order decides what covers what.
  DrawSprite(Atlas::kMarker, -1, at, record.depth, badge, kv::kvGUIRect{0, 0, kCell, kCellHeight}, kWhite);
  if (record.selected) {
    DrawSprite(Atlas::kMarker, -1, at, record.depth, badge, kv::kvGUIRect{2 * kCell, 0, 3 * kCell, kCellHeight},
               kWhite);
  } else {
    DrawSprite(Atlas::kMarker, -1, at, record.depth, badge, kv::kvGUIRect{kCell, 0, 2 * kCell, kCellHeight},
               m_hud->GetCompanyMarkerColour(record.combatant));
  }
  const kv::kvGUIRect iconSize = company_markers::Shrink(kv::kvGUIRect{0, 0, kIconWidth, kIconHeight}, s);
  const int32_t iconLeft = static_cast<int32_t>(static_cast<float>(left) + s);
  const int32_t iconTop = static_cast<int32_t>(static_cast<float>(top) + s);
  const kv::kvGUIRect icon{iconLeft, iconTop, iconLeft + (iconSize.right - iconSize.left),
                           iconTop + (iconSize.bottom - iconSize.top)};
  // Must come before the icon's DrawSprite, since this call fills m_icons and AtlasSprite only
  // searches it.
  if (HasIcon(record.prototypeIndex))
    DrawSprite(Atlas::kIcon, record.prototypeIndex, at, record.depth, icon,
               kv::kvGUIRect{0, 0, kIconWidth, kIconHeight}, kWhite);
  const float q = m_hud->GetMarkerCountdown(record.company);
  if (q > 0.0f) {
    // Target and source are cut by the same share, so the picture is clipped from the right and
    // not squeezed: at full size q 0.5 leaves 15 of 31 pixels.
    const int32_t right = left + static_cast<int32_t>(q * static_cast<float>(badge.right - badge.left));
    DrawSprite(Atlas::kCountdown, -1, at, record.depth, kv::kvGUIRect{badge.left, badge.top, right, badge.bottom},
               kv::kvGUIRect{0, 0, static_cast<int32_t>(static_cast<float>(kCell) * q), kCellHeight}, kWhite);
  }
  const int32_t row = company_markers::LifeBarRow(company.health) * company_markers::kLifeBarRowHeight;
  DrawSprite(Atlas::kLifeBar, -1, at, record.depth, icon,
             kv::kvGUIRect{0, row, kIconWidth, row + company_markers::kLifeBarRowHeight}, kWhite);
  return badge;
}

bool UIFloatingMarkersCtrl::HasIcon(int32_t prototypeIndex) {
  if (prototypeIndex < 0) return false;
  auto found = m_icons.find(prototypeIndex);
  if (found == m_icons.end()) {
    std::unique_ptr<kv::kvSpriteDesc> icon;
    const logic::CompanyPrototype* prototype = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(prototypeIndex));
    if (prototype != nullptr) {
      const kv::kvString path = kv::kvString::Format(u"data/GUI/Game/markers/%s.dds", prototype->name.c_str());
      if (ResourceExists(path)) {
        icon = std::make_unique<kv::kvSpriteDesc>();
        icon->Set(kv::kvString::Format(u"texture:%s, mode:none", path.c_str()));
      }
    }
    // Failed lookups are stored too, as null, so that the resource is not searched for again in
    // every frame.
    found = m_icons.emplace(prototypeIndex, std::move(icon)).first;
  }
  return found->second != nullptr;
}

kv::kvSpriteDesc* UIFloatingMarkersCtrl::AtlasSprite(Atlas atlas, int32_t prototypeIndex) {
  switch (atlas) {
    case Atlas::kMarker: return &m_markerSprite;
    case Atlas::kLifeBar: return &m_lifeBarSprite;
    case Atlas::kCountdown: return &m_countdownSprite;
    case Atlas::kIcon: {
      const auto found = m_icons.find(prototypeIndex);
      return found != m_icons.end() ? found->second.get() : nullptr;
    }
  }
  return nullptr;
}

void UIFloatingMarkersCtrl::DrawSprite(Atlas atlas, int32_t prototypeIndex, const crvVec3& at, float depth,
                                       const kv::kvGUIRect& destination, const kv::kvGUIRect& source, uint32_t colour) {
  kv::kvGUIRenderer* renderer = GetRenderer();
  kv::kvSpriteDesc* sprite = AtlasSprite(atlas, prototypeIndex);
  if (renderer == nullptr || sprite == nullptr || sprite->IsEmpty()) return;
  if (!sprite->IsLaidOut()) {
    // Indexed by the Atlas value, so the rows have to follow the enum's order.
    static constexpr int32_t kSizes[4][2] = {{3 * kCell, kCellHeight},
                                             {kIconWidth, company_markers::kLifeBarRows * company_markers::kLifeBarRowHeight},
                                             {kCell, kCellHeight},
                                             {kIconWidth, kIconHeight}};
    const auto* size = kSizes[static_cast<int32_t>(atlas)];
    sprite->Layout(renderer, size[0], size[1]);
  }
  if (sprite->GetTexture() <= 0) return;
  (void)at;
  // A depth of 0.75 gives z 0.5; a depth of 0.3 would give -0.4 and is raised to the smallest
  // normal float above 0.
  const float point[3] = {static_cast<float>(destination.left), static_cast<float>(destination.top),
                          mission::PlacedSpriteZ(depth)};
  renderer->DrawTexture3DCell(sprite->GetTexture(), point, destination, source, colour, 0);
}
