// The manager's saved form; the cache-file form (m_bCacheMode) is in LFortificationManager_cache.cpp.
#include <algorithm>

#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/PrototypeSerializer.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/kvMapVectorArchive.h"

namespace logic {

void StPositionRef::Serialize(kv::Archive& ar) {
  ar.Member("nFortNumberInVector", nFortNumberInVector)
      .Member("nPosNumberInVector", nPosNumberInVector)
      .Member("bLoaded", bLoaded)
      .Member("nFortID", nFortID)
      .Member("nCompanyID", nCompanyID)
      .Member("bNeedCorrection", bNeedCorrection);
}

void PrototypeIdList::Serialize(kv::Archive& ar) {
  uint32_t count = static_cast<uint32_t>(ids.size());
  if (!kv::Detail::ContainerCount(ar, count, ar.MinItemBytes(kv::Chunk::TypeInteger, sizeof(int32_t)))) return;
  if (ar.IsLoading()) ids.assign(count, -1);
  for (int32_t& id : ids) {
    if (ar.Failed()) break;
    SerializeProtoID(ar, id);
  }
}

void LFortificationManager::Serialize(kv::Archive& ar) {
  if (m_bCacheMode) {
    serializeCache(ar);
    return;
  }
  const bool loading = ar.IsLoading();
  if (loading) clear();
  ar.Member("m_vecUnitIDsForTeleportation", m_vecUnitIDsForTeleportation)
      .Member("m_conPosReferences", m_conPosReferences)
      .Member("m_vecTemp", m_vecTemp)
      .Member("m_nLastFortNumber", m_nLastFortNumber)
      .Member("m_vecAllModifierNames", m_vecAllModifierNames)
      .Member("ContainerMethod(m_mapVectorPrototypeIDs, ProtoIDContainerMethod())", m_mapVectorPrototypeIDs)
      .Member("m_sLastFullFileName", m_sLastFullFileName)
      .Member("m_conFortifications", m_conFortifications)
      .Member("m_PrimaryCompanyID", m_PrimaryCompanyID);
  // A house map names houses of m_conFortifications, all read by now: an entry whose house is not
  // read yet names none of them and stays null (and fails the check below) instead of waiting
  // for the end of the pass, so that no entry the archive would still fill in is left when a
  // failed load empties the maps.
  if (loading) ar.BlockWaiting(true);
  ar.Member("ContainerMethod(m_DecorationFortHouse, CrossMethod())", m_DecorationFortHouse)
      .Member("ContainerMethod(m_FirePointlCompanyFortHouse, CrossMethod())", m_FirePointlCompanyFortHouse)
      .Member("ContainerMethod(m_SimpleCompanyFort, CrossMethod())", m_SimpleCompanyFort);
  if (loading) ar.BlockWaiting(false);
  ar.Member("m_nGenericFortID", m_nGenericFortID)
      .Member("m_UnregisteredUnitIDs", m_UnregisteredUnitIDs);
  if (!loading) return;
  // Every fortification entry is called through: one that names nothing fails the load.
  if (std::erase(m_conFortifications, nullptr) != 0 && !ar.Failed()) {
    ar.MarkFailed("LFortificationManager::Serialize", "an entry of m_conFortifications names no fortification");
  }
  if (!ar.Failed()) checkHouseMaps(ar);
  if (ar.Failed()) {
    // A half-read manager must not keep house pointers that no fortification backs.
    m_DecorationFortHouse.clear();
    m_FirePointlCompanyFortHouse.clear();
    m_SimpleCompanyFort.clear();
  }
}

bool LFortificationManager::checkHouseMaps(kv::Archive& ar) const {
  const auto owned = [this](const LFortificationHouse* house) {
    return house != nullptr && std::any_of(m_conFortifications.begin(), m_conFortifications.end(),
                                           [house](const auto& f) { return f.get() == house; });
  };
  for (const HouseMap* map : {&m_DecorationFortHouse, &m_FirePointlCompanyFortHouse, &m_SimpleCompanyFort}) {
    for (const auto& [key, house] : *map) {
      if (owned(house.get())) continue;
      ar.MarkFailed("LFortificationManager::Serialize", "a house map entry names no house of m_conFortifications");
      return false;
    }
  }
  return true;
}

}  // namespace logic
