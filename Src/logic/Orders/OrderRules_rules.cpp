// The twenty order rules: when each applies and the task force it builds from the order.
#include <algorithm>

#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Game/FloatMath.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic::rule {

namespace {

using TaskForcePtr = std::unique_ptr<taskforce::TaskForce>;

// Company state bits, as the task forces of the tactics, transport and fortification layers set
// them.
constexpr uint32_t kInFortification = 0x10001;   // both bits
constexpr uint32_t kEnteringFortification = 0x80;
constexpr uint32_t kNoTaskForceYet = 0x400;

// Unit class bits and movement classes of the company's unit prototype.
constexpr int32_t kFiresAtAircraft = 0x1000;
constexpr int32_t kSalvo = 0x2000;
constexpr int32_t kSingleShot = 0x1000000;
constexpr int32_t kMovementClassMask = 0xF;
constexpr int32_t kMovementClassAircraft = 4;

// Obstacles of this property bit never block a straight line.
constexpr int32_t kSmallObstacle = 0x800000;
// Within this distance of its place a company goes straight into its fortification.
constexpr float kFortificationReach = 30.0f;
// Bits of OrderBase::m_Modifiers.
constexpr int32_t kModifierIgnoreEnemies = 0x1;
constexpr int32_t kModifierIgnoreCommonSpeed = 0x2;

bool HasBits(const Company* company, uint32_t bits) {
  return company != nullptr && (company->m_companyState & bits) == bits;
}

bool InFortification(const Company* company) { return HasBits(company, kInFortification); }

int32_t TypeOf(const order::OrderBase* order) { return order != nullptr ? order->getTypeId() : -1; }

int32_t UnitClassOf(const Company& company) { return company.getUnitPrototype()->unit_class; }

// Whether the straight line from (x0, y0) to (x1, y1) crosses an obstacle piece that blocks the
// passability layer.
bool LineBlocked(const CombatState& state, float x0, float y0, float x1, float y1, int32_t layer) {
  if (state.m_pSegmentCells == nullptr) return false;
  const GridSegmentWalker walker(*state.m_pSegmentCells);
  return walker.walk(x0, y0, x1, y1, 1 << layer, kSmallObstacle);
}

// The company's place in the order's destination and how far its centre is from it, and whether
// the straight way there is blocked on the company's own layer.
struct WayToPlace {
  float distance = 0.0f;
  bool blocked = false;
};

WayToPlace MeasureWay(const CombatState& state, const Company& company, const order::OrderBase& order) {
  const Shape& shape = order.getCompanyShape(company.m_companyID);
  const Position centre = company.GetCenterAndDirection();
  WayToPlace way;
  way.distance = FloatLength(centre.x - shape.getX(), centre.y - shape.getY());
  way.blocked = LineBlocked(state, shape.getX(), shape.getY(), centre.x, centre.y, company.getMapLayerIndex());
  return way;
}

// A movement task force (or an attack kind built on it) filled from the order for the company.
void FillMovement(taskforce::Movement& taskForce, const Company& company, const order::OrderBase& order) {
  taskForce.m_Destination = order.getDestination();
  if (const auto* move = dynamic_cast<const order::Movement*>(&order)) {
    taskForce.m_IntermediatePoints = move->getIntermediatePoints(company.m_companyID);
    taskForce.m_fSpeedLimit = move->fSpeedLimit;
    taskForce.setTempShape(move->sTempShape);
  }
  taskForce.m_bIgnoreEnemies = (order.m_Modifiers & kModifierIgnoreEnemies) != 0;
  taskForce.m_bIgnoreCommonSpeed = (order.m_Modifiers & kModifierIgnoreCommonSpeed) != 0;
}

std::unique_ptr<taskforce::Movement> MakeMovement(const Company& company, const order::OrderBase& order) {
  auto taskForce = std::make_unique<taskforce::Movement>();
  FillMovement(*taskForce, company, order);
  return taskForce;
}

// A task force that carries no data of the order; none only when there is neither a company nor
// an order to carry out.
template <class T>
TaskForcePtr MakePlain(const Company* company, const order::OrderBase* order) {
  if (company == nullptr && order == nullptr) return nullptr;
  return std::make_unique<T>();
}

}  // namespace

// Rules keyed on the order's type id alone ------------------------------------------------------

bool Dummy_rule::IsApplicable(CombatState&, const Company*, order::OrderBase*) const { return true; }

TaskForcePtr Dummy_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase* order) const {
  auto taskForce = std::make_unique<taskforce::Default>();
  if (order != nullptr) taskForce->m_Destination = order->getDestination();
  return taskForce;
}

bool TYPE_NEUTRAL_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderNeutral;
}

TaskForcePtr TYPE_NEUTRAL_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::NeutralBehaviour>(company, order);
}

bool TYPE_CANCELACTIVITY_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderCancelActivity;
}

TaskForcePtr TYPE_CANCELACTIVITY_rule::CreateTaskForce(CombatState&, const Company* company,
                                                       order::OrderBase* order) const {
  return MakePlain<taskforce::CancelActivity>(company, order);
}

bool TYPE_AIRSTRIKE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderAirstrike;
}

TaskForcePtr TYPE_AIRSTRIKE_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::Airstrike>(company, order);
}

bool TYPE_ANTIAIRCRAFT_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderAntiaircraftMode;
}

TaskForcePtr TYPE_ANTIAIRCRAFT_rule::CreateTaskForce(CombatState&, const Company* company,
                                                     order::OrderBase* order) const {
  return MakePlain<taskforce::Antiaircraft>(company, order);
}

bool TYPE_ROTATE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderRotate;
}

TaskForcePtr TYPE_ROTATE_rule::CreateTaskForce(CombatState&, const Company*, order::OrderBase* order) const {
  const auto* rotate = dynamic_cast<const order::Rotate*>(order);
  if (rotate == nullptr) return nullptr;
  auto taskForce = std::make_unique<taskforce::Rotate>();
  taskForce->m_fDirection = rotate->m_fDirection;
  return taskForce;
}

bool TYPE_IDLE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderIdle;
}

TaskForcePtr TYPE_IDLE_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  return MakePlain<taskforce::Idle>(company, order);
}

bool TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderParashuteDeliveryFirstStage;
}

TaskForcePtr TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule::CreateTaskForce(CombatState&, const Company* company,
                                                                    order::OrderBase* order) const {
  return MakePlain<taskforce::ParashuteDelivery>(company, order);
}

bool TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderParashuteDeliverySecondStage;
}

TaskForcePtr TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule::CreateTaskForce(CombatState&, const Company* company,
                                                                     order::OrderBase* order) const {
  return MakePlain<taskforce::ParashuteDelivery>(company, order);
}

// Movement and attack -------------------------------------------------------------------------

bool Movement_rule::IsApplicable(CombatState&, const Company* company, order::OrderBase* order) const {
  const int32_t type = TypeOf(order);
  return type == order::kOrderMovement || (type == order::kOrderFortificationLeave && !InFortification(company));
}

TaskForcePtr Movement_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return nullptr;
  // A company without a shape gets the shared default one at the origin: it has no place to go.
  const Shape& shape = order->getCompanyShape(company->m_companyID);
  if (shape.getX() == 0.0f && shape.getY() == 0.0f) return nullptr;
  return MakeMovement(*company, *order);
}

bool Attack_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderAttack;
}

TaskForcePtr Attack_rule::CreateTaskForce(CombatState& state, const Company* company, order::OrderBase* order) const {
  const auto* attack = dynamic_cast<const order::Attack*>(order);
  if (company == nullptr || attack == nullptr) return nullptr;
  const int32_t unitClass = UnitClassOf(*company);
  std::unique_ptr<taskforce::Attack> taskForce =
      (unitClass & (kSalvo | kSingleShot)) == (kSalvo | kSingleShot) ? std::make_unique<taskforce::AttackOnce>()
                                                                      : std::make_unique<taskforce::Attack>();
  FillMovement(*taskForce, *company, *attack);
  taskForce->m_bPreferBackward = false;
  for (int32_t enemyID : attack->m_enemiesIDs) taskForce->addEnemyCompany(enemyID);
  if (const Company* enemy = attack->getFirstEnemyCompany()) {
    taskForce->m_enemyID = enemy->m_companyID;
    const order::MapPoint2 point = attack->getTargetPoint();
    taskForce->m_ptAttack = {point.x, point.y};
    if (const Group* group = state.GetGroup(company->m_groupID))
      for (int32_t companyID : group->m_companies)
        taskForce->m_CompanyWeapon[companyID] = attack->getBestWeaponAgainst(companyID);
  }
  return taskForce;
}

bool AttackGround_rule::IsApplicable(CombatState&, const Company* company, order::OrderBase* order) const {
  const auto* ground = dynamic_cast<const order::AttackGround*>(order);
  if (company == nullptr || ground == nullptr || ground->getTypeId() != order::kOrderAttackGround) return false;
  const order::MapPoint2 point = ground->getPoint();
  const taskforce::AttackGround::AttackGroundDisposition disposition({point.x, point.y});
  return disposition.CompanyCoversTarget(*company) && !ground->isCompanyComplete(company->m_companyID);
}

TaskForcePtr AttackGround_rule::CreateTaskForce(CombatState&, const Company* company, order::OrderBase* order) const {
  const auto* ground = dynamic_cast<const order::AttackGround*>(order);
  if (company == nullptr || ground == nullptr) return nullptr;
  std::unique_ptr<taskforce::AttackGround> taskForce = (UnitClassOf(*company) & kSingleShot) != 0
                                                           ? std::make_unique<taskforce::AttackGroundOnce>()
                                                           : std::make_unique<taskforce::AttackGround>();
  taskForce->m_TargetPoint = {ground->m_point.x, ground->m_point.y};
  return taskForce;
}

// Fortifications -------------------------------------------------------------------------------

bool FortificationOccupy_rule::IsApplicable(CombatState&, const Company* company, order::OrderBase* order) const {
  const int32_t type = TypeOf(order);
  if (type == order::kOrderFortificationOccupy) return true;
  return InFortification(company) &&
         (type == order::kOrderDefault || type == order::kOrderAttack || type == order::kOrderCancelActivity);
}

TaskForcePtr FortificationOccupy_rule::CreateTaskForce(CombatState& state, const Company* company,
                                                       order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return nullptr;
  const auto* occupy = dynamic_cast<const order::FortificationOccupy*>(order);
  auto makeOccupation = [&] {
    auto taskForce = std::make_unique<taskforce::OccupyFortification>();
    if (const auto* attack = dynamic_cast<const order::Attack*>(order))
      for (int32_t enemyID : attack->m_enemiesIDs) taskForce->addEnemyCompany(enemyID);
    if (occupy != nullptr) taskForce->setFortNumber(occupy->m_nFortNumber);
    return taskForce;
  };
  if (InFortification(company) || HasBits(company, kNoTaskForceYet)) return makeOccupation();

  const WayToPlace way = MeasureWay(state, *company, *order);
  if (way.distance <= kFortificationReach && (!way.blocked || HasBits(company, kEnteringFortification))) {
    if (occupy != nullptr) return makeOccupation();
    auto taskForce = MakeMovement(*company, *order);
    taskForce->m_bIgnoreEnemies = true;
    return taskForce;
  }
  auto taskForce = MakeMovement(*company, *order);
  taskForce->m_nForcedMoverFlags = 2;
  return taskForce;
}

bool FortificationLeave_rule::IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const {
  if (company == nullptr || order == nullptr) return false;
  if (!InFortification(company) && !HasBits(company, kEnteringFortification)) return false;
  switch (order->getTypeId()) {
    case order::kOrderDefault:
    case order::kOrderCancelActivity:
    case order::kOrderAttack:
    case order::kOrderTransportLoading:
    case order::kOrderTransportUnloading:
    case order::kOrderIdle:
      return false;
    default:
      break;
  }
  const auto* occupy = dynamic_cast<const order::FortificationOccupy*>(order);
  if (occupy == nullptr) return true;
  // Another fortification than the one the company holds or is entering: leave this one first.
  const taskforce::TaskForce* current =
      state.m_tactics ? state.m_tactics->findMovementTaskForce(company->m_companyID) : nullptr;
  if (current == nullptr || dynamic_cast<const taskforce::Idle*>(current) != nullptr) return false;
  const auto* holding = dynamic_cast<const taskforce::OccupyFortification*>(current);
  return holding == nullptr || holding->m_nFortNumber != occupy->m_nFortNumber;
}

TaskForcePtr FortificationLeave_rule::CreateTaskForce(CombatState&, const Company* company,
                                                      order::OrderBase* order) const {
  return MakePlain<taskforce::FortificationLeave>(company, order);
}

bool TYPE_FIREPOINTSUPPORT_rule::IsApplicable(CombatState&, const Company*, order::OrderBase* order) const {
  return TypeOf(order) == order::kOrderFirepointSupport;
}

TaskForcePtr TYPE_FIREPOINTSUPPORT_rule::CreateTaskForce(CombatState& state, const Company* company,
                                                         order::OrderBase* order) const {
  const auto* support = dynamic_cast<const order::FirepointSupport*>(order);
  std::vector<int32_t> manning;
  if (support != nullptr && state.m_poFortificationManager)
    manning = state.m_poFortificationManager->getHouseFirepointCompanies(support->m_nFortNumber);
  if (manning.empty() || state.GetCompany(manning.front()) == nullptr)
    return MakePlain<taskforce::NeutralBehaviour>(company, order);

  auto taskForce = std::make_unique<taskforce::FirepointSupport>();
  taskForce->m_nFortNumber = support->m_nFortNumber;
  const taskforce::TaskForce* current = state.m_tactics ? state.m_tactics->findMovementTaskForce(manning.front()) : nullptr;
  if (const auto* owner = dynamic_cast<const taskforce::EnemyOwner*>(current))
    for (int32_t enemyID : owner->m_EnemyCompanies) taskForce->addEnemyCompany(enemyID);
  return taskForce;
}

}  // namespace logic::rule
