/*
 * Decides whether a decoded order may be relayed, and supplies the base behaviour of control
 * commands. A command's admission rule combines two kinds of check: ownership, which looks up each
 * company's combatant in the sender's list, and geometry, where a layout is tested through its
 * shapes and each shape through its anchor point. The checks only read the battle.
 */
#include "logic/Orders/ControlBase.h"

#include <algorithm>
#include <cmath>

#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic::cmd::control {

namespace {

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

bool ControlSender::Commands(int32_t combatantID) const {
  return std::find(combatants.begin(), combatants.end(), combatantID) != combatants.end();
}

bool ControlSender::CommandsCompanies(std::span<const int32_t> companyIDs) const {
  if (battle == nullptr) return companyIDs.empty();
  return std::all_of(companyIDs.begin(), companyIDs.end(), [this](int32_t id) {
    if (const Company* company = battle->GetCompany(id)) return Commands(company->m_combatantID);
    // With a next id of 12, a missing company 7 passes but 12 is refused.
    return id < battle->m_nextCompanyID;
  });
}

bool ControlSender::InsideBattlefield(float x, float y) const {
  // Must come before the map test, which would otherwise let NaN or infinity through when no map
  // is loaded.
  if (!Finite(x) || !Finite(y)) return false;
  const Map* map = battle != nullptr ? battle->m_pMap : nullptr;
  if (map == nullptr) return true;
  // A width of 5000 admits x from -1000 to 6000, both ends included.
  const float right = static_cast<float>(map->GetWidth()) + kMapMargin;
  const float top = static_cast<float>(map->GetHeight()) + kMapMargin;
  return x >= -kMapMargin && y >= -kMapMargin && x <= right && y <= top;
}

bool ControlSender::InsideBattlefield(const Shape& shape) const {
  // Only the anchor is held to the battlefield; size and scale may have any finite value.
  return InsideBattlefield(shape.getX(), shape.getY()) && Finite(shape.getDirection()) &&
         Finite(shape.getSize().x) && Finite(shape.getSize().y) && Finite(shape.getScale().x) &&
         Finite(shape.getScale().y);
}

bool ControlSender::InsideBattlefield(const Layout& layout) const {
  if (!InsideBattlefield(layout.getX(), layout.getY()) || !Finite(layout.getAngle())) return false;
  // Each listed id must have a shape, since the result is dereferenced unchecked.
  for (int32_t id : layout.getCompanyIds())
    if (!InsideBattlefield(*layout.getShape(id))) return false;
  return true;
}

void ControlBase::Serialize(kv::Archive& ar) {
  ar.Unnamed(m_prolonged);
}

bool ControlBase::SetParameter(uint32_t /*key*/, kv::variant value) {
  value.Clear();
  return false;
}

kv::kvString ControlClassName(const ControlBase& command) {
  const auto* record = kv::PatternFactory<CommandBase>::getInstance().GetFactoryInfoOf(&command);
  return kv::kvString::FromUtf8(record != nullptr && record->GetTypeName() != nullptr ? record->GetTypeName() : "?");
}

}  // namespace logic::cmd::control
