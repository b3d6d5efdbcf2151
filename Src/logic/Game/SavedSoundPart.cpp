/*
 * Keeps an unowned pointer to the registered part and archives through it; with none registered,
 * two local texts are written empty or read and dropped, so the archive's member sequence stays
 * whole.
 */
#include "logic/Game/SavedSoundPart.h"

#include "zorez/Text/kvString.h"

namespace logic {

namespace {
SavedSoundPart* g_part = nullptr;
}  // namespace

void SetSavedSoundPart(SavedSoundPart* part) { g_part = part; }

void ClearSavedSoundPart(SavedSoundPart* part) {
  if (g_part == part) g_part = nullptr;
}

SavedSoundPart* GetSavedSoundPart() { return g_part; }

void SerializeSavedSoundPart(kv::Archive& ar) {
  if (g_part != nullptr) {
    g_part->Serialize(ar);
    return;
  }
  kv::kvString project, music;
  if (!ar.Failed()) ar.Member("m_missionProject", project);
  if (!ar.Failed()) ar.Member("m_music", music);
}

}  // namespace logic
