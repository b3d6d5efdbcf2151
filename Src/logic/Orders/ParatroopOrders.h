#pragma once
// The paratroop orders. Here yet: what the paratroop rule reads of logic::order::Parashute, the
// order of a company falling under its parachutes (the prototype name, the ordering combatant and
// the aircraft company). The unit and company prototypes it restores on landing, its saved form,
// its registration and the other three paratroop orders come with the paratroop orders' own work.
// Rules: logic thread only.
#include <cstdint>
#include <memory>

#include "logic/Orders/OrderBase.h"
#include "zorez/Text/kvString.h"

namespace logic::order {

class Parashute : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::Parashute";
  Parashute() = default;
  int32_t getTypeId() const override { return kOrderParashute; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Parashute(*this)); }

  kv::kvString m_ProtoName;  // the paratroop company prototype
  int32_t m_combatantID = -1;
  int32_t m_planeCompanyID = -1;

 protected:
  Parashute(const Parashute&) = default;
};

}  // namespace logic::order
