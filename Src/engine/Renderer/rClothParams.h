#pragma once
// crv::rClothParams: the cloth record of a vertices resource, one per cloth state (its first
// index and its triangle count, as the clothed resources fill them). Both fields are 0 after
// default construction; it owns nothing.
// Rules: plain value; archive work on one thread at a time.
#include <cstdint>

namespace kv {
class Archive;
}

namespace crv {

// Archived as a value of its run-time type: the two fields in order.
struct rClothParams {
  static constexpr const char* kTypeName = "struct crv::rClothParams";
  virtual ~rClothParams() = default;
  void serialize(kv::Archive& ar);
  uint32_t first = 0;
  uint32_t second = 0;
};

}  // namespace crv
