#pragma once
// The string id of a narrow name: the CRC-32 of its bytes (zlib's CRC-32), 0 for an empty name.
// Factories and archives identify classes by it.
#include <cstdint>
#include <string_view>

namespace kv {

uint32_t NameId(std::string_view name);

}  // namespace kv
