#pragma once
// The whole of a physics data file, read through the engine file system: the Scythe scenes, the
// cooked meshes they name and the COLLADA documents. The name comes from content, so it must stay
// inside the mounts (no "..", no empty component, no absolute or drive form) and be at most
// `maxLength` characters; anything else reads as a missing file. Main thread.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace crv {

// True with the file's bytes (at least one); false, bytes empty, otherwise.
bool ReadPhysicsFile(std::u16string_view name, size_t maxLength, std::vector<uint8_t>& bytes);

}  // namespace crv
