/*
 * Frees and archives a map entity's display record, which owns its item controller and removes its
 * sound source if that still exists.
 */
#include "dsp/Entities/MapEntityData.h"

#include "dsp/Commands/BaseController.h"
#include "dsp/Entities/DisplaySound.h"
#include "zorez/Archive/Archive.h"

namespace dsp {

MapEntityData::~MapEntityData() {
  if (m_soundSourceID >= 0) {
    if (DisplaySound* sound = DisplaySound::Find(); sound != nullptr && sound->IsSource(m_soundSourceID))
      sound->DeleteSource(m_soundSourceID);
  }
  delete m_pItemCtrl;
}

void MapEntityData::Serialize(kv::Archive& ar) {
  if (ar.IsLoading()) {
    // Loading replaces the record: the item it had goes first.
    delete m_pItemCtrl;
    // The destructor deletes this pointer, so it mustn't keep the freed address if reading fails.
    m_pItemCtrl = nullptr;
  }
  ar.Member("m_pItemCtrl", kv::Owner(m_pItemCtrl));
  ar.Member("m_logicalID", m_logicalID);
  ar.Member("logic::MEProtoID(m_prototypeID)", m_prototypeID);
  ar.Member("m_fortFlags", m_fortFlags);
}

}  // namespace dsp
