#pragma once
// Playing effects: an effect or LOD effect record, by resource id or from memory, is built at a
// place and handed to the root. Played effects carry flag 0x10000000 themselves.
// Rules: main thread.
#include <cstddef>
#include <cstdint>

#include "engine/Math/crvVec.h"

namespace crv {

class tPS_Element;

// False without a root, while the root's FrameMove is paused or when no resource has the id;
// otherwise true (a record of another kind plays nothing).
bool PlayEffect(int32_t id, float x, float y, float z, const crvVec3* direction);
// The same for a record in memory; the new effect or LOD effect, null when nothing was played. A
// LOD effect keeps a copy of its description, which its saved form holds.
tPS_Element* PlayEffectRecord(const uint8_t* record, size_t size, float x, float y, float z,
                              const crvVec3* direction = nullptr);

}  // namespace crv
