/*
 * Fills a developer panel with a readout of the unit or map entity under the cursor and, on
 * request, draws a debug label over each company that has a movement task force. Run passes the
 * hovered unit, the cursor point and the label wish to Gather, which builds the texts from the
 * combat state; a later Run puts a changed text on the label control, and onDraw places and paints
 * the company labels. These steps share their fields under the gatherer's lock, while an atomic
 * flag lets Gather return early when the panel is hidden. The panel is registered with the HUD's
 * executer from construction to destruction.
 */
#include "ui/Mission/UISelectionDbgInfoCtrl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Movement/MapEntityFlagNames.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForce.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Mission/DeveloperHud.h"
#include "ui/Mission/MarkersHud.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace debug_info {

namespace {

// Radians to the readout's degrees, a negative angle taken once round.
int32_t Degrees(float radians) {
  // 57.3 is a rounded 180/pi and the result is truncated: 1.5708 gives 90, and -1.5708 gives about
  // -90.007 + 360, shown as 269.
  float degrees = radians * 57.3f;
  if (degrees < 0.0f) degrees += 360.0f;
  return static_cast<int32_t>(degrees);
}

// The 64-bit 100 keeps the product from overflowing. A whole of zero or less gives 0 and not a
// division by zero.
int32_t Percent(int32_t part, int32_t whole) { return whole > 0 ? static_cast<int32_t>(100LL * part / whole) : 0; }

void AppendFlagNames(kv::kvString& out, const char16_t* title, uint32_t word,
                     std::span<const logic::MapEntityFlagName> table) {
  out += title;
  // Bits 0 to 30 are listed, one line for each set bit. A bit the table does not name appears as
  // its value, so bit 5 reads 0x00000020.
  for (uint32_t n = 0; n <= 30; ++n) {
    const uint32_t bit = 1u << n;
    if ((word & bit) == 0) continue;
    out += u"   + ";
    if (const char16_t* name = logic::FindMapEntityFlagName(table, bit)) {
      out += name;
    } else {
      out += kv::kvString::Format(u"0x%08X", bit);
    }
    out += u"\n";
  }
}

}  // namespace

bool IsKnownPoint(float x, float y) {
  // Two fixed points stand for an unknown position. The distance is the sum of both axis
  // differences: (-1.01, -1.0) is 0.01 away and counts as unknown, (-1.02, -1.02) is 0.04 away and
  // counts as known.
  const auto near = [](float a, float b, float c, float d) { return std::abs(a - c) + std::abs(b - d) < 0.025f; };
  return !near(x, y, -1.0f, -1.0f) && !near(x, y, -10000.0f, -10000.0f);
}

kv::kvString DescribeUnit(const logic::CombatState& state, int32_t unitId) {
  // The empty result for a negative or unknown id matters to Gather, which then looks for a map
  // entity instead.
  const logic::Unit* unit = unitId >= 0 ? state.GetUnit(unitId) : nullptr;
  if (unit == nullptr) return {};
  const logic::UnitPrototype* prototype = unit->getPrototype();
  const int32_t maxHP = prototype->max_HP;
  float front = 0.0f, rear = 0.0f, side = 0.0f;
  // The state id indexes the prototype's states, so it is checked at both ends; outside them the
  // armour values stay 0.
  if (unit->m_StateID >= 0 && static_cast<size_t>(unit->m_StateID) < prototype->m_states.size()) {
    const logic::UnitStateInfo& info = prototype->m_states[static_cast<size_t>(unit->m_StateID)];
    front = info.armor_front;
    rear = info.armor_rear;
    side = info.armor_side;
  }
  const logic::Company* company = state.GetCompany(unit->m_companyID);
  int32_t companyId = -1, size = 0, nominal = 0, averageHP = 0, averageMax = 0, groupId = -1;
  logic::Position position;
  logic::Position destination;
  if (company != nullptr) {
    companyId = company->m_companyID;
    nominal = company->m_regularUnitCount;
    groupId = company->m_groupID;
    int64_t hp = 0, max = 0;
    for (int32_t id : company->m_units) {
      if (const logic::Unit* member = state.GetUnit(id)) {
        ++size;
        // Negative hit points count as 0 in the average, though the unit's own line prints them as
        // they are. Members with 50 and -20 average 25.
        hp += std::max(member->m_HP, 0);
        max += member->getPrototype()->max_HP;
      }
    }
    if (size > 0) {
      averageHP = static_cast<int32_t>(hp / size);
      averageMax = static_cast<int32_t>(max / size);
    }
    position = logic::CenterAndDirectionOf(company->m_units);
    // Without a current order, or a shape for this company in it, the destination repeats the
    // present position.
    destination = position;
    const logic::Group* group = state.GetGroup(company->m_groupID);
    if (const logic::order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr) {
      if (const logic::Shape* shape = order->getDestination().getShape(companyId))
        destination = shape->getPosition();
    }
  }
  // The unit's weapon as its (possibly upgraded) prototype gives it.
  const logic::UnitWeaponInfo* weapon =
      !unit->m_WeaponsData.empty() ? &logic::WeaponOf(unit->m_WeaponsData.front()) : prototype->getDefaultWeaponPrototype();
  const float stateTurn = unit->m_StateID >= 0 && static_cast<size_t>(unit->m_StateID) < prototype->m_states.size()
                              ? prototype->m_states[static_cast<size_t>(unit->m_StateID)].angular_velocity
                              : 0.0f;
  const int32_t cost = company != nullptr ? company->GetPrototype()->price : 0;
  // The arguments must stay in the order of the specifiers in the text, so a new field has to be
  // added in both places. A missing company or weapon shows through the defaults, -1 for the ids
  // and 0 for the figures.
  return kv::kvString::Format(
      u"--- Unit ---\n  ID: %d\n  %s\n  HP: %d of %d\n  Health: %d%%\n  State: %d\n  Armor: %2.5f %2.5f %2.5f \n  \n"
      u"--- Company ---\n  ID: %d\n  Size: %d of %d\n  Average HP: %d of %d\n  Health: %d%%\n\n  Pos: %d:%d %d\n"
      u"  Dest: %d:%d %d\n\n--- Group ---\n  ID: %d\n\n--- Upgrades ---\n  MaxRange: %2.5f\n  Deviation: %2.5f\n"
      u"  MaxDelayTime: %d\n  InvShellSpeed: %d\n  Cost: %d\n  AngleSpeed (Weapon): %2.5f\n  AngleSpeed (State): %2.5f\n"
      u"  SplashRadius: %d\n",
      unit->m_unitID, prototype->name.c_str(), unit->m_HP, maxHP, Percent(unit->m_HP, maxHP), unit->m_StateID,
      static_cast<double>(front), static_cast<double>(rear), static_cast<double>(side), companyId, size, nominal,
      averageHP, averageMax, Percent(averageHP, averageMax), static_cast<int32_t>(position.x),
      static_cast<int32_t>(position.y), Degrees(position.heading), static_cast<int32_t>(destination.x),
      static_cast<int32_t>(destination.y), Degrees(destination.heading), groupId,
      static_cast<double>(weapon != nullptr ? weapon->max_range : 0.0f),
      static_cast<double>(weapon != nullptr ? weapon->deviation : 0.0f), weapon != nullptr ? weapon->max_delay_time : 0,
      weapon != nullptr ? weapon->inv_shell_speed : 0, cost,
      static_cast<double>(weapon != nullptr ? weapon->angular_velocity : 0.0f), static_cast<double>(stateTurn),
      weapon != nullptr ? weapon->splash_radius : 0);
}

kv::kvString DescribeMapEntity(const logic::Grid::MapEntityData& entity, const kv::kvString& name) {
  int32_t hp = entity.HP;
  int32_t maxHP = entity.max_HP;
  const bool deadBody = (entity.entityProperties & logic::kDeadBody) != 0;
  // This is tested ahead of the dead body flag, so a body without hit points is reported as a
  // heap. An entity whose maximum is 0 does not count as one.
  const bool rubbish = hp < 1 && maxHP >= 1;
  const char16_t* stage = nullptr;
  if (rubbish) {
    stage = u"Rubbish heap";
  } else if (deadBody) {
    stage = u"Dead body";
    if ((entity.entityProperties & logic::kMapEntityDeadBody) != 0)
      maxHP = static_cast<int32_t>(static_cast<float>(maxHP) * kDeadBodyHitPointFactor);
  } else {
    stage = u"Alive map entity";
  }
  // A maximum of 0 counts as full health, which also avoids the division. The clamp below keeps
  // hit points above the maximum from giving negative damage.
  float r = maxHP != 0 ? static_cast<float>(hp) / static_cast<float>(maxHP) : 1.0f;
  r = std::clamp(r, 0.001f, 1.0f);
  float damage = 100.0f;
  // Each stage has its own range: alive runs from 0 to about 50, a dead body from 50 to about 85,
  // and rubbish is 100. With r at 0.4, an alive entity shows 30.0 and a dead body 71.0.
  if (!rubbish) damage = deadBody ? 50.0f + 35.0f * (1.0f - r) : 50.0f * (1.0f - r);
  kv::kvString text = kv::kvString::Format(
      u"--- MapEntity ---\n\nID: %d\nName: %s\nHP: %d\nMaxHP: %d\nStage: %s\nDamage Percent: %.1f\n", entity.ID,
      name.empty() ? u"Unknown name" : name.c_str(), hp, maxHP, stage, static_cast<double>(damage));
  AppendFlagNames(text, u"MPF By Name:\n", entity.mapProperties, logic::MapPropertyFlagNames());
  AppendFlagNames(text, u"EPF By Name:\n", entity.entityProperties, logic::EntityPropertyFlagNames());
  return text;
}

int32_t FindNearestMapEntity(logic::Grid& grid, float x, float y) {
  logic::GridBoxCollection found;
  grid.collectInBox(x - kMapEntityBox, y - kMapEntityBox, x + kMapEntityBox, y + kMapEntityBox, found, 4);
  // One entity can own several segments in the box, so the set leaves each id once. Its ascending
  // order also makes the lowest id win when distances are equal.
  std::set<int32_t> ids;
  for (const logic::GridBoxSegment& piece : found.segments)
    if (piece.entityID >= 0) ids.insert(piece.entityID);
  int32_t nearest = -1;
  float best = std::numeric_limits<float>::max();
  for (int32_t id : ids) {
    const logic::Grid::MapEntityData* entity = grid.findMapEntity(id);
    if (entity == nullptr) continue;
    const float dx = entity->position.x - x;
    const float dy = entity->position.y - y;
    const float d2 = dx * dx + dy * dy;
    // Both sides are squared, which saves the root: offsets of 3 and 4 give 25 to compare with the
    // squared reach. The box only preselects; this test decides by the entity's position.
    if (d2 <= kMapEntityReach2 && d2 < best) {
      best = d2;
      nearest = id;
    }
  }
  return nearest;
}

std::map<int32_t, kv::kvString> CompanyLabels(const logic::CombatState& state) {
  std::map<int32_t, kv::kvString> labels;
  if (state.m_tactics == nullptr) return labels;
  for (const auto entry : state.m_companies) {
    const logic::Company* company = entry.second;
    if (company == nullptr) continue;
    // Companies without a movement task force get no label, even when their group has an order.
    const logic::taskforce::TaskForce* force = state.m_tactics->findMovementTaskForce(company->m_companyID);
    if (force == nullptr) continue;
    kv::kvString text;
    const logic::Group* group = state.GetGroup(company->m_groupID);
    if (const logic::order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr) {
      text += order->getDebugDescription();
      text += u"\n----\n";
    }
    kv::kvString name;
    text += force->GetDebugName(name);
    labels.emplace(company->m_companyID, std::move(text));
  }
  return labels;
}

}  // namespace debug_info

UISelectionDbgInfoCtrl::UISelectionDbgInfoCtrl(kv::XWin* parent, mission::DeveloperHud* hud, const kv::kvString& name)
    : kv::XPanel(parent, name), m_hud(hud) {
  ModifyFlags(0, kVisible);
  if (m_hud != nullptr) {
    m_hud->GetDeveloperExecuter().AddGatherer(this, 0.25f);
    m_registered = true;
  }
}

UISelectionDbgInfoCtrl::~UISelectionDbgInfoCtrl() {
  // Without this the executer would keep calling Gather on a destroyed panel.
  if (m_registered && m_hud != nullptr) m_hud->GetDeveloperExecuter().RemoveGatherer(this);
}

void UISelectionDbgInfoCtrl::onGUICreate() {
  kv::XPanel::onGUICreate();
  const auto find = [this](const char16_t* name) {
    kv::XWin* control = FindChildByName(kv::kvString(name), false);
    if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
    return control;
  };
  // Setup stops at the first control that is missing or of another type, so the later ids keep
  // their defaults and the fire range window is not made. Controls are kept by id and looked up
  // again at each use.
  auto* label = dynamic_cast<kv::XLabel*>(find(u"lblInfo"));
  if (label == nullptr) return;
  m_label = label->GetId();
  auto* ai = dynamic_cast<kv::XCheckBox*>(find(u"cbDebudAI"));
  if (ai == nullptr) return;
  m_ai = ai->GetId();
  auto* prototype = dynamic_cast<kv::XCheckBox*>(find(u"cbDebudPrototype"));
  if (prototype == nullptr) return;
  m_prototype = prototype->GetId();
  ai->SetChecked(false, true);
  // The prototype box's change has nothing to do yet, so nothing listens to it.
  // The fire range of the unit under the cursor shows with the panel: a child of the HUD window
  // kept by id, which Run shows and hides with the panel. It reads the cursor target through the
  // HUD's markers side (a HUD without one gives a figure that never shows).
  SetFireRangeWindow(
      (new UIFireRangeCtrl(&m_hud->GetHudWindow(), dynamic_cast<mission::MarkersHud*>(m_hud)))->GetId());
}

void UISelectionDbgInfoCtrl::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "debug_info_font") {
    m_font.SetFromLua(value);
  } else if (name == "debug_info_bg") {
    m_background.Set(value.AsString());
  } else {
    kv::XPanel::InitValue(key, value);
  }
}

bool UISelectionDbgInfoCtrl::Run() {
  const bool visible = HasFlag(kVisible);
  // Pairs with the acquire load in Gather, which does no work while the panel is hidden.
  m_active.store(visible, std::memory_order_release);
  if (kv::XWin* ranges = kv::XWin::FindById(m_fireRange))
    ranges->ModifyFlags(visible ? kVisible : 0u, visible ? 0u : kVisible);
  if (!visible) {
    // The prototype box is unchecked whenever the panel is hidden; the AI box keeps its state, so
    // labels return with the panel.
    if (auto* prototype = dynamic_cast<kv::XCheckBox*>(kv::XWin::FindById(m_prototype))) prototype->SetChecked(false);
    return kv::XPanel::Run();
  }
  {
    // Gather reads these inputs under the same lock, so it sees a unit, a cursor point and a label
    // wish from one pass. The lock is released before the base Run.
    const std::lock_guard<std::recursive_mutex> guard(GetLock());
    if (m_hud != nullptr) {
      m_hotUnit = m_hud->GetHotTrackedUnit();
      m_hud->GetCursorWorldPoint(m_cursorX, m_cursorY);
    }
    const auto* ai = dynamic_cast<const kv::XCheckBox*>(kv::XWin::FindById(m_ai));
    m_labelsWanted = ai != nullptr && ai->IsChecked();
    if (IsChanged()) {
      // Mark and text are handled under one lock, so a text that Gather stores afterwards sets the
      // mark again and is not lost.
      SetChanged(false);
      if (auto* label = dynamic_cast<kv::XLabel*>(kv::XWin::FindById(m_label))) label->SetText(m_info);
    }
  }
  return kv::XPanel::Run();
}

void UISelectionDbgInfoCtrl::Gather(logic::CombatState& state) {
  if (!m_active.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::recursive_mutex> guard(GetLock());
  // Labels are rebuilt from nothing at each gather, so those of vanished companies disappear, and
  // all of them go once the box is unchecked.
  m_labels.clear();
  if (m_labelsWanted) {
    for (auto& [company, text] : debug_info::CompanyLabels(state)) m_labels[company].text = std::move(text);
  }
  kv::kvString text = debug_info::DescribeUnit(state, m_hotUnit);
  // The unit under the cursor comes first; the map entity near the cursor point is looked for only
  // without one.
  if (text.empty() && debug_info::IsKnownPoint(m_cursorX, m_cursorY) && state.m_grid != nullptr) {
    const int32_t entity = debug_info::FindNearestMapEntity(*state.m_grid, m_cursorX, m_cursorY);
    if (entity != -1) text = debug_info::DescribeMapEntity(state.m_grid->getMapEntityData(entity));
  }
  // With nothing under the cursor the last readout stays on the panel. An unchanged text sets no
  // mark, which spares the label control a needless update.
  if (text.empty() || text == m_info) return;
  m_info = std::move(text);
  SetChanged(true);
}

// Expects the caller to hold the lock, as onDraw does, because it writes into m_labels.
void UISelectionDbgInfoCtrl::PlaceLabels() {
  const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
  for (auto& [labelled, label] : m_labels) {
    const int32_t company = labelled;  // a lambda below reads it (a structured binding it cannot)
    // A depth of 1 makes onDraw skip the label. It holds until a position is found below, so a
    // label without one is not drawn at an old place.
    label.depth = 1.0f;
    if (dispatcher == nullptr || graphics == nullptr) continue;
    float sumX = 0.0f, sumY = 0.0f;
    int32_t count = 0;
    // The label goes to the mean position of the company's displayed units: (10, 20) and (30, 40)
    // give (20, 30). All unit entities are walked once for each label.
    dispatcher->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
      if (entity.m_companyID != company) return;
      dsp::BaseController* item = entity.GetItemController();
      if (item == nullptr) return;
      float x = 0.0f, y = 0.0f;
      // The display point (a, b) is the map point (y, x).
      item->GetPosition2D(&y, &x);
      sumX += x;
      sumY += y;
      ++count;
    });
    if (count == 0) continue;
    const float x = sumX / static_cast<float>(count);
    const float y = sumY / static_cast<float>(count);
    crvVec3 screen{};
    // Height is the middle coordinate here: the ground height at the mean point plus a fixed lift,
    // so that the label floats above the units.
    graphics->GetScreenPosition(&screen, x, graphics->GetHeight(x, y) + debug_info::kLabelHeight, y);
    label.screenX = screen.x;
    label.screenY = screen.y;
    label.depth = screen.z;
  }
}

void UISelectionDbgInfoCtrl::onDraw() {
  // This calls XSprite's drawing directly, past any that XPanel may define.
  kv::XSprite::onDraw();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr) return;
  const std::lock_guard<std::recursive_mutex> guard(GetLock());
  if (m_labels.empty()) return;
  PlaceLabels();
  const int32_t font = m_font.Acquire(renderer);
  for (const auto& [company, label] : m_labels) {
    if (label.depth >= 1.0f) continue;
    // The rectangle starts without a size at the label's screen point and is measured first,
    // because the background needs the extent of the text. The background is drawn before the text
    // so that it does not cover it.
    kv::kvGUIRect rect{static_cast<int32_t>(label.screenX), static_cast<int32_t>(label.screenY), 0, 0};
    renderer->MeasureText(font, label.text.c_str(), rect);
    m_background.DrawSimple(renderer, rect, 0xFFFFFFFFu);
    renderer->DrawText(font, label.text.c_str(), rect, debug_info::kLabelColour, 0);
  }
}

kv::kvString UISelectionDbgInfoCtrl::GetInfoText() const {
  const std::lock_guard<std::recursive_mutex> guard(GetLock());
  return m_info;
}

std::map<int32_t, UISelectionDbgInfoCtrl::Label> UISelectionDbgInfoCtrl::GetLabels() const {
  // Returns a copy made under the lock, since Gather may replace the map at any time. The screen
  // positions in it are those of the last draw, or unset after a fresh gather.
  const std::lock_guard<std::recursive_mutex> guard(GetLock());
  return m_labels;
}
