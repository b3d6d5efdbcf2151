#pragma once
// How many bytes a stream set's upload copies, the same for both graphics interfaces: the used
// count of elements, never more than the set's quantity (what its buffer was made for), the
// elements the set holds, or the buffer's bytes; nothing for a used count below 0.
// Rules: none (plain computation).
#include <algorithm>
#include <cstdint>

namespace crv {

inline int64_t streamUploadBytes(int64_t used, int64_t quantity, int64_t setElements, int64_t elementBytes,
                                 int64_t bufferBytes) {
  const int64_t count = std::clamp<int64_t>(used, 0, std::max<int64_t>(0, std::min(quantity, setElements)));
  return std::clamp<int64_t>(count * elementBytes, 0, std::max<int64_t>(0, bufferBytes));
}

}  // namespace crv
