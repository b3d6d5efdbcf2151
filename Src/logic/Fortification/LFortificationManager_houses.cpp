// Building the fortifications of map entities as the map loads: fortified houses from model
// fortification files, and the static units of the technical company for entities that name only
// a unit prototype.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

constexpr uint32_t kOpenForReading = 0x1;
// A model file lists a building's doors and windows: a few lines.
constexpr uint32_t kMaxModelFileBytes = 1u << 20;
// Map cell bit under which a door cannot be reached.
constexpr uint32_t kClosedCell = 0x1;
// A door's inner positions, each placed at a random offset from the entity.
constexpr int32_t kInnerPositionsPerDoor = 32;
// A building has a few doors and a few dozen windows; a file listing more is no model of one (each
// door brings 33 positions, each window a firepoint unit while the house is held).
constexpr size_t kMaxModelDoors = 64;
constexpr size_t kMaxModelWindows = 256;
// The technical company's formation: the default mode for this many units at this spacing.
constexpr uint32_t kTechnicalShapeUnits = 100;
constexpr float kTechnicalShapeSpacing = 1.0f;
// A static unit takes no damage.
constexpr uint32_t kStaticUnitFlags = Unit::kTakesNoDamage;

kv::kvString TextValue(kv::kvDMNode& node, std::u16string_view path) {
  return node.GetValueByPath(path, Variant::fromWString(kv::kvString())).toWString();
}

float WrapModelAngle(float angle) {
  while (angle < -kPi) angle += kTwoPi;
  while (angle >= kPi) angle -= kTwoPi;
  return angle;
}

}  // namespace

void LFortificationManager::onMapEntityLoaded(int32_t entityID, kv::kvDMNode* prototypeNode) {
  CombatState* state = GetCombatState();
  if (state == nullptr || prototypeNode == nullptr) return;
  kv::kvDMNode* unitNode = prototypeNode->GetChild(u"unit");
  if (unitNode == nullptr) return;
  if (!TextValue(*unitNode, u"file").empty()) {
    createHouseFromModelFile(entityID, prototypeNode);
    return;
  }
  const int32_t companyID = getTechnicalCompany();
  const UnitPrototype* prototype = GetUnitPrototype(TextValue(*unitNode, u"prototype"), true);
  const Position at = state->m_grid ? state->m_grid->getMapEntityData(entityID).position : Position{};
  addUnitAt(prototype, at, companyID);
}

void LFortificationManager::createHouseFromModelFile(int32_t entityID, kv::kvDMNode* prototypeNode) {
  CombatState* state = GetCombatState();
  if (state == nullptr || prototypeNode == nullptr || !state->m_grid) return;
  kv::kvDMNode* unitNode = prototypeNode->GetChild(u"unit");
  if (unitNode == nullptr) return;
  // A copy: reading the file or a later lookup must not reset the record under us.
  const Grid::MapEntityData entity = state->m_grid->getMapEntityData(entityID);
  const kv::kvString* nameAttribute = prototypeNode->GetAttribute(u"name");
  const kv::kvString name = nameAttribute != nullptr ? *nameAttribute : kv::kvString();

  ModelFortElements elements;
  const kv::kvString file = TextValue(*unitNode, u"file");
  readModelFile(file, elements);
  size_t doors = 0;
  for (const ModelFortElement& element : elements) doors += element.kind == ModelFortElement::kDoor ? 1 : 0;
  if (doors > kMaxModelDoors || elements.size() - doors > kMaxModelWindows) {
    kv::kvLog::Error(u"%S: model fortification file '%s' lists %d doors and %d windows, more than %d and %d",
                     "LFortificationManager::createHouseFromModelFile", file.c_str(), static_cast<int32_t>(doors),
                     static_cast<int32_t>(elements.size() - doors), static_cast<int32_t>(kMaxModelDoors),
                     static_cast<int32_t>(kMaxModelWindows));
    return;
  }
  if (!prepareModelElements(*state, elements, entity, unitNode, name)) return;

  auto owned = std::make_unique<LFortificationHouse>();
  LFortificationHouse* house = owned.get();
  house->setMapEntity(entityID);
  house->setUnitPrototypeName(TextValue(*unitNode, u"prototype"));
  m_conFortifications.push_back(std::move(owned));
  m_DecorationFortHouse[entityID] = house;

  // The first id from m_nGenericFortID that no fortification holds, looked up in one table of the
  // ids in use: asking the fortifications for each id in turn took time in the square of their
  // number when a cache had taken the ids above 400 (8,000 of them: 0.4 s per house).
  const std::vector<bool> used = usedFortIDs();
  int32_t id = std::max(m_nGenericFortID, 0);
  while (id < kFortIdLimit && used[static_cast<size_t>(id)]) ++id;
  m_nGenericFortID = id;
  house->m_nFortID = id;

  for (const ModelFortElement& element : elements) {
    if (element.kind == ModelFortElement::kDoor) {
      house->appendPosition(LFortPosition(element.x, element.y, 0.0f, element.angle, 0, -1), LFortification::kDoor);
      const int32_t door = static_cast<int32_t>(house->m_vecDoors.size()) - 1;
      for (int32_t i = 0; i < kInnerPositionsPerDoor; ++i) {
        // Two statements: r1 is drawn before r2 on every client.
        const float r1 = state->GetRandomFloat();
        const float r2 = state->GetRandomFloat();
        house->appendPosition(
            LFortPosition(entity.position.x + r1, entity.position.y + r2, 0.0f, entity.position.heading, 0, door),
            LFortification::kInner);
      }
    } else {
      house->m_listFirepoints.emplace_back(element.height, element.damage, Position{element.x, element.y, element.angle});
    }
  }
  house->recomputeCentre();
}

void LFortificationManager::readModelFile(const kv::kvString& path, ModelFortElements& elements) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  const int32_t handle = resources != nullptr ? resources->Open(path, kOpenForReading) : -1;
  std::string bytes;
  bool read = false;
  if (handle >= 0) {
    read = resources->ReadAll(handle, bytes, kMaxModelFileBytes);
    resources->Close(handle);
  }
  if (!read) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Error: can't open file: '%s'", path.c_str());
    return;
  }
  LoadModelFile(kv::NarrowToWide(bytes), elements, path);
}

void LFortificationManager::LoadModelFile(std::u16string_view text, ModelFortElements& elements, const kv::kvString& path) {
  ParseModelFortFile(text, path, elements);
}

bool LFortificationManager::prepareModelElements(CombatState& state, ModelFortElements& elements,
                                                 const Grid::MapEntityData& entity, kv::kvDMNode* unitNode,
                                                 const kv::kvString& prototypeName) {
  if (elements.empty()) return false;
  if (entity.originalSegments.empty()) {
    kv::kvLog::Error(u"Fortification map_entity %s has no border!", prototypeName.c_str());
    return false;
  }
  const float shift = unitNode != nullptr ? unitNode->GetValueByPath(u"doorshift", Variant::fromFloat(0.0f)).toFloat() : 0.0f;
  const float heading = entity.position.heading;
  bool hadDoor = false;
  bool keptDoor = false;
  for (auto it = elements.begin(); it != elements.end();) {
    ModelFortElement& element = *it;
    const bool door = element.kind == ModelFortElement::kDoor;
    if (door) {
      element.x -= FloatCos(element.angle) * shift;
      element.y -= FloatSin(element.angle) * shift;
    }
    element.angle = WrapModelAngle(heading + element.angle);
    const float r = FloatSqrt(element.x * element.x + element.y * element.y);
    const float t = FloatAtan2(element.y, element.x);
    element.x = r * FloatCos(t + heading) + entity.position.x;
    element.y = r * FloatSin(t + heading) + entity.position.y;
    if (door) {
      hadDoor = true;
      // Without a map every point lies outside it.
      const bool blocked = state.m_pMap == nullptr || state.m_pMap->testCell(element.x, element.y, kClosedCell);
      if (blocked) {
        it = elements.erase(it);
        continue;
      }
      keptDoor = true;
    }
    element.damage = static_cast<int32_t>((1.0f - static_cast<float>(element.damage) * 0.02f) * static_cast<float>(entity.max_HP));
    ++it;
  }
  if (keptDoor) return true;
  if (!hadDoor) {
    const kv::kvString file = unitNode != nullptr ? TextValue(*unitNode, u"file") : kv::kvString();
    kv::kvLog::Error(u"Threre is no any door! File '%s'", file.c_str());
  }
  return false;
}

int32_t LFortificationManager::getTechnicalCompany() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return -1;
  if (state->GetCompany(m_PrimaryCompanyID) != nullptr) return m_PrimaryCompanyID;
  const int32_t owner = state->FirstCombatantWithFlag1();
  if (owner < 0) {
    // A company of nobody would be a company no side can see or command.
    kv::kvLog::Error(u"%S: no combatant to own the technical company", "LFortificationManager::getTechnicalCompany");
    return -1;
  }
  Group* group = state->GetGroup(state->AddGroup(std::make_unique<Group>(), -1));
  const int32_t companyID = state->AddCompany(std::make_unique<Company>(), owner, -1);
  Company* company = state->GetCompany(companyID);
  if (group == nullptr || company == nullptr) return -1;
  company->SetPrototype(GetCompanyPrototype(kv::kvString(u"TECHICAL"), true));
  m_PrimaryCompanyID = companyID;
  group->addCompany(companyID);

  Layout layout;
  layout.setShape(companyID, rule::LayoutManager::CreateShapeForMode(company->GetPrototype()->prototypeID, kTechnicalShapeUnits,
                                                                      kTechnicalShapeSpacing, rule::LayoutManager::kModeDefault));
  group->pushOrder(std::make_unique<order::Neutral>());
  group->currentOrder()->setLayout(layout, true);
  return companyID;
}

int32_t LFortificationManager::addUnitAt(const UnitPrototype* prototype, const Position& at, int32_t companyID) {
  CombatState* state = GetCombatState();
  if (state == nullptr || prototype == nullptr || state->GetCompany(companyID) == nullptr) return -1;
  auto made = std::make_unique<Unit>();
  made->assignPrototype(prototype, true);
  const int32_t unitID = state->AddUnit(std::move(made), companyID);
  Unit* unit = state->GetUnit(unitID);
  if (unit == nullptr) return -1;
  unit->setMoveStart(at, state->GetTime());
  unit->m_position = at;
  unit->resetTrajectory();
  unit->setFlags(kStaticUnitFlags);
  if (state->m_grid) state->m_grid->refreshUnit(unitID);
  if (state->m_trafficCtrlr) state->m_trafficCtrlr->resetUnitDestination(unitID, at, 0);
  return unitID;
}

}  // namespace logic
