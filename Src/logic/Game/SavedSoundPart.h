#pragma once
// logic::SavedSoundPart: the sound system's part of a saved game (the mission's sound project and
// the music), which the logic's game serialisation archives at its place right after the
// prototypes. The sound system, a layer above, registers itself while it runs; without it the
// same place holds two empty texts, so a game saved without sound loads with sound and back.
// Rules: set and used on the main thread (games are saved and loaded there).
#include "zorez/Archive/Archive.h"

namespace logic {

class SavedSoundPart {
 public:
  virtual ~SavedSoundPart() = default;
  // Writes or reads the two texts (the mission project name, then the music name).
  virtual void Serialize(kv::Archive& ar) = 0;
};

// The registered part, or null (clearing takes only the part that is registered).
void SetSavedSoundPart(SavedSoundPart* part);
void ClearSavedSoundPart(SavedSoundPart* part);
SavedSoundPart* GetSavedSoundPart();
// The part's state in the archive: the registered part's, else two empty texts.
void SerializeSavedSoundPart(kv::Archive& ar);

}  // namespace logic
