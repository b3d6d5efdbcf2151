#include "logic/Orders/TransportOrders.h"

#include "logic/Combat/Company.h"
#include "zorez/Log/kvLog.h"

namespace logic::order {

void TransportLoading::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_CreationTransportPosition", m_CreationTransportPosition);
}

int32_t TransportLoading::initialize(int32_t) {
  m_initialized = true;
  kv::kvLog::WarningA("TransportLoading::initialize: not built yet");
  return 0;
}

bool TransportLoading::isTransportable(const Company&) { return false; }

int32_t TransportLoading::calcTransportCount(const CompanyPrototype*, int32_t) { return 0; }

const CompanyPrototype* TransportLoading::getTransportCompanyPrototype(const CompanyPrototype*, int32_t) {
  kv::kvLog::WarningA("TransportLoading::getTransportCompanyPrototype: not built yet");
  return nullptr;
}

Company* TransportLoading::findTransport(Company&, int32_t) { return nullptr; }

Company* TransportLoading::createTransportCompany(Company&, const Shape*) {
  kv::kvLog::WarningA("TransportLoading::createTransportCompany: not built yet");
  return nullptr;
}

bool TransportLoading::attachTransport(Company&, Company&, bool) { return false; }

std::unique_ptr<Shape> TransportLoading::makeLoadingShape(const Company&, const Company&) { return nullptr; }

void TransportUnloading::Serialize(kv::Archive& ar) {
  ar.BaseClass<TransportLoading>(*this)
      .Member("m_UnloadDestination", m_UnloadDestination)
      .Member("m_StartFlags", m_StartFlags);
}

std::list<MapPoint2> TransportUnloading::getWaypoints(int32_t) const { return {}; }

int32_t TransportUnloading::initialize(int32_t) {
  m_initialized = true;
  kv::kvLog::WarningA("TransportUnloading::initialize: not built yet");
  return 0;
}

std::unique_ptr<Shape> TransportUnloading::makeUnloadShape(const Company&, const Shape*) const { return nullptr; }

bool TransportUnloading::getStartFlag(int32_t companyID) const {
  auto it = m_StartFlags.find(companyID);
  return it != m_StartFlags.end() && it->second;
}

void TransportUnloading::clearStartFlag(int32_t companyID) {
  if (auto it = m_StartFlags.find(companyID); it != m_StartFlags.end()) it->second = false;
}

}  // namespace logic::order
