#pragma once
// The small records engine objects hold by value or own, with their archive forms: fields in
// declaration order unless said otherwise, one archive value a field. The classes that use them
// give the fields their meaning; here they have only their types, defaults and order.
// Rules: plain data; archive work on one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Archive/Archive.h"

namespace crv {

// The geometry manager's distance blending. Archived: the flag first, then the float.
struct GeomsDistanceBlendParams {
  static constexpr const char* kTypeName = "class crv::GeomsDistanceBlendParams";
  virtual ~GeomsDistanceBlendParams() = default;
  virtual void serialize(kv::Archive& ar);
  float distance = 2.0f;
  bool enabled = true;
};

struct animationInfo {
  static constexpr const char* kTypeName = "struct crv::animationInfo";
  void serialize(kv::Archive& ar);
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  float start = 0.0f;
  bool looped = false;
  float speed = 0.0f;
};

// A time ratio over a span: values are from, to, start time and end time (an item's cross-fade
// stores 0 and 1 as from and to; the ratio reads only the times).
struct interpolator {
  static constexpr const char* kTypeName = "class crv::interpolator";
  virtual ~interpolator() = default;
  void serialize(kv::Archive& ar);
  void init(float from, float to, float startTime, float endTime) {
    values[0] = from;
    values[1] = to;
    values[2] = startTime;
    values[3] = endTime;
  }
  // 0 before the start, the share of the span while inside it, 1 from the end on (and for an
  // empty span at any time).
  float ratio(float t) const {
    if (values[2] == values[3]) return 1.0f;
    if (t < values[2]) return 0.0f;
    if (t < values[3]) return (t - values[2]) / (values[3] - values[2]);
    return 1.0f;
  }
  float startTime() const { return values[2]; }
  float endTime() const { return values[3]; }
  float values[4] = {};
};

struct r_TimingDesc {
  static constexpr const char* kTypeName = "struct crv::r_TimingDesc";
  void serialize(kv::Archive& ar);
  float values[3] = {};
};

struct shavedGrassCircle {
  static constexpr const char* kTypeName = "struct crv::shavedGrassCircle";
  void serialize(kv::Archive& ar);
  float values[3] = {};
};

struct itemQueuedAnimationInfo {
  static constexpr const char* kTypeName = "struct crv::itemQueuedAnimationInfo";
  void serialize(kv::Archive& ar);
  bool flag = false;
  int32_t index = 0;
  float values[4] = {};
};

// The creation record of a texture made from a specification rather than a file. Format codes
// are Direct3D 9's (21 A8R8G8B8, 22 X8R8G8B8, 34, 75 D24S8, 111, 114 R32F); pools 0 default,
// 1 managed. Version 2; version 1 stored the texture's bytes after the fields, which a load
// passes over (the format then becomes 21). The usage is never taken from the archive: both
// directions recompute it from the format and the dynamic flag (usageFor).
struct rSpecCreated {
  static constexpr const char* kTypeName = "struct crv::rSpecCreated";
  static constexpr int32_t kArchiveVersion = 2;
  static constexpr uint32_t kUsageRenderTarget = 1;
  static constexpr uint32_t kUsageDepthStencil = 2;
  static constexpr uint32_t kUsageDynamic = 512;

  rSpecCreated() = default;
  // A copy takes every field but the saved image: a new record starts without one, an assigned
  // one keeps its own.
  rSpecCreated(const rSpecCreated& other) { copyFields(other); }
  rSpecCreated& operator=(const rSpecCreated& other) {
    copyFields(other);
    return *this;
  }
  rSpecCreated(rSpecCreated&&) = default;
  rSpecCreated& operator=(rSpecCreated&&) = default;

  void serialize(kv::Archive& ar);
  // The archived fields alone, without the usage rule of a graphics interface (the Direct3D 10
  // texture keeps a usage of its own); answers how many image bytes a version-1 archive passed
  // over (0 for a failed archive). A count beyond the bytes left fails the archive.
  int32_t serializeFields(kv::Archive& ar);
  // 512 when dynamic; else 1 for the formats 21, 22, 34, 111 and 114, 2 for 75, 512 for others.
  static uint32_t usageFor(int32_t format, bool dynamic);

  bool creatorFlag = false;  // set by the creator, carried and saved; not read by the texture
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipLevels = 0;
  uint32_t usage = 0;
  int32_t format = 21;
  int32_t pool = 0;
  // A DDS image of the texture's contents (SaveToMemory), from which a dropped texture is made
  // again; transient: neither archived nor copied.
  std::vector<uint8_t> savedImage;
  bool dynamic = false;  // not archived

 private:
  void copyFields(const rSpecCreated& other) {
    creatorFlag = other.creatorFlag;
    width = other.width;
    height = other.height;
    mipLevels = other.mipLevels;
    usage = other.usage;
    format = other.format;
    pool = other.pool;
    dynamic = other.dynamic;
  }
};

}  // namespace crv
