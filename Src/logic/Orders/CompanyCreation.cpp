#include "logic/Orders/CompanyCreation.h"

#include "logic/Combat/Company.h"
#include "logic/Orders/Shape.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

CreateCompany::CreateCompany() = default;
CreateCompany::~CreateCompany() = default;

void CreateCompany::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Member("m_combatantID", m_combatantID)
      .Member("m_companyID", m_companyID)
      .Member("m_nTag", m_nTag)
      .Member("m_nUnitCount", m_nUnitCount)
      .Member("m_pShape", m_pShape)
      .Member("m_sPrototypeName", m_sPrototypeName)
      .Member("m_nFlags", m_nFlags);
}

Company* CreateCompany::Create(CombatState&) {
  kv::kvLog::ErrorA("CreateCompany::Create: not built yet");
  return nullptr;
}

bool CreateCompany::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }

BuyCompany::BuyCompany() = default;
BuyCompany::~BuyCompany() = default;

void BuyCompany::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this); }

void BuyCompany::Apply(CombatState&) { kv::kvLog::ErrorA("BuyCompany::Apply: not built yet"); }

bool BuyCompany::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }

std::unique_ptr<BuyCompany> BuyCompany::Clone() const { return nullptr; }

CreateCompaniesFromFL::CreateCompaniesFromFL() = default;
CreateCompaniesFromFL::~CreateCompaniesFromFL() = default;

void CreateCompaniesFromFL::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this); }

void CreateCompaniesFromFL::Apply(CombatState&) {
  kv::kvLog::ErrorA("CreateCompaniesFromFL::Apply: not built yet");
}

bool CreateCompaniesFromFL::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }

}  // namespace logic::cmd::control
