#include "logic/AI/AIHelper.h"

#include <cmath>

#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/Archive.h"

namespace logic {

namespace {

// Units whose class value in bits 8-11 is 1 ride in transports (infantry, anti-aircraft, guns).
bool NeedsTransport(const UnitPrototype& unit) { return ((unit.unit_class >> 8) & 0xF) == 1; }

}  // namespace

void AIHelper::Serialize(kv::Archive& ar) { ar.Member("m_nTags", m_nTags); }

int32_t AIHelper::CreateCompanyEx(const CreateCompanyParams& params) {
  const CompanyPrototype* prototype = GetCompanyPrototype(params.prototype);
  if (prototype == nullptr || prototype->m_pPrimaryUnit == nullptr) return -1;
  const UnitPrototype& unit = *prototype->m_pPrimaryUnit;
  const std::u16string_view layout = params.shape.empty() ? std::u16string_view(u"creation")
                                                          : std::u16string_view(params.shape.c_str());
  std::unique_ptr<Shape> shape;
  const CombatState* state = GetCurrentCombatState();
  const Combatant* combatant = state != nullptr ? state->GetCombatant(m_combatantId) : nullptr;
  const CompanyPrototype* transport =
      params.transport && NeedsTransport(unit) && combatant != nullptr
          ? order::TransportLoading::getTransportCompanyPrototype(prototype, combatant->GetRaceId())
          : nullptr;
  if (transport != nullptr && transport->m_pPrimaryUnit != nullptr) {
    const int32_t vehicles = order::TransportLoading::calcTransportCount(prototype, prototype->units_count);
    shape = rule::LayoutManager::CreateShape(transport->prototypeID, layout,
                                             static_cast<uint32_t>(vehicles > 0 ? vehicles : 0),
                                             transport->m_pPrimaryUnit->radius);
  } else {
    shape = rule::LayoutManager::CreateShape(prototype->prototypeID, layout,
                                             static_cast<uint32_t>(prototype->units_count > 0 ? prototype->units_count : 0),
                                             unit.radius);
  }
  if (shape == nullptr) return -1;
  // Degrees to radians with pi as acos(-1), in single precision as every client computes it.
  const float pi = std::acos(-1.0f);
  shape->setPosition(params.x, params.y, params.direct * pi * 0.0055555557f);
  return SendCreateCompany(params.id, *prototype, std::move(shape), params.transport ? -1 : 0, 0);
}

int32_t AIHelper::SendCreateCompany(int32_t requestedId, const CompanyPrototype& prototype,
                                    std::unique_ptr<Shape> shape, int32_t count, int32_t extraFlags) {
  auto command = std::make_unique<cmd::control::CreateCompany>();
  command->m_combatantID = m_combatantId;
  command->m_companyID = requestedId;
  command->m_sPrototypeName = prototype.name;
  ++m_nTags;
  const int32_t tag = static_cast<int32_t>(((static_cast<uint32_t>(m_combatantId) & 0xFFFFu) << 16) |
                                           (static_cast<uint32_t>(m_nTags) & 0xFFFFu));
  command->m_nTag = tag;
  command->m_nFlags = extraFlags;
  if (count == 0)
    command->m_nUnitCount = shape != nullptr ? static_cast<int32_t>(shape->getUnitCount()) : 0;
  else
    command->m_nUnitCount = count > 0 ? count : prototype.units_count;
  if (shape != nullptr && shape->getUnitCount() == 0)
    command->m_nFlags |= cmd::control::CreateCompany::kOccupyFort | cmd::control::CreateCompany::kPlaceExactly;
  else if (count != 0)
    command->m_nFlags |= cmd::control::CreateCompany::kInTransport;
  command->m_pShape = std::move(shape);
  if (GameClient* client = GetCurrentGameClient()) client->SendControl(std::move(command));
  return tag;
}

}  // namespace logic
