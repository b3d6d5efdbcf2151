#include "logic/Orders/DeferredCommands.h"

#include "logic/Orders/CompanyCreation.h"
#include "zorez/Log/kvLog.h"

namespace logic {

BuyCompanyEvalWrapper::BuyCompanyEvalWrapper() = default;
BuyCompanyEvalWrapper::~BuyCompanyEvalWrapper() = default;

void BuyCompanyEvalWrapper::Schedule(CombatState&, std::unique_ptr<cmd::control::BuyCompany>, int32_t) {
  kv::kvLog::ErrorA("BuyCompanyEvalWrapper::Schedule: not built yet");
}

void BuyCompanyEvalWrapper::Run(CombatState&) { m_nextRunIn = kTimeNever; }

void BuyCompanyEvalWrapper::Serialize(kv::Archive& ar) { ar.BaseClass<Evaluation>(*this); }

CreateCompaniesFromFLEvalWrapper::CreateCompaniesFromFLEvalWrapper() = default;
CreateCompaniesFromFLEvalWrapper::~CreateCompaniesFromFLEvalWrapper() = default;

void CreateCompaniesFromFLEvalWrapper::Run(CombatState&) { m_nextRunIn = kTimeNever; }

void CreateCompaniesFromFLEvalWrapper::Serialize(kv::Archive& ar) { ar.BaseClass<Evaluation>(*this); }

}  // namespace logic

namespace logic::cmd::control {

DelayedCreateCompaniesFromFL::DelayedCreateCompaniesFromFL() = default;
DelayedCreateCompaniesFromFL::~DelayedCreateCompaniesFromFL() = default;

void DelayedCreateCompaniesFromFL::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this); }

void DelayedCreateCompaniesFromFL::Apply(CombatState&) {
  kv::kvLog::ErrorA("DelayedCreateCompaniesFromFL::Apply: not built yet");
}

bool DelayedCreateCompaniesFromFL::IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }

}  // namespace logic::cmd::control
