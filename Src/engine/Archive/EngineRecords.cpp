#include "engine/Archive/EngineRecords.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/Archive/EngineArchive.h"

namespace crv {

void GeomsDistanceBlendParams::serialize(kv::Archive& ar) {
  archive::value(ar, enabled);
  archive::value(ar, distance);
}

void animationInfo::serialize(kv::Archive& ar) {
  archive::value(ar, first);
  archive::value(ar, second);
  archive::value(ar, third);
  archive::value(ar, start);
  archive::value(ar, looped);
  archive::value(ar, speed);
}

void interpolator::serialize(kv::Archive& ar) {
  for (float& v : values) archive::value(ar, v);
}

void r_TimingDesc::serialize(kv::Archive& ar) {
  for (float& v : values) archive::value(ar, v);
}

void shavedGrassCircle::serialize(kv::Archive& ar) {
  for (float& v : values) archive::value(ar, v);
}

void itemQueuedAnimationInfo::serialize(kv::Archive& ar) {
  archive::value(ar, flag);
  archive::value(ar, index);
  for (float& v : values) archive::value(ar, v);
}

uint32_t rSpecCreated::usageFor(int32_t format, bool dynamic) {
  if (dynamic) return kUsageDynamic;
  switch (format) {
    case 21:
    case 22:
    case 34:
    case 111:
    case 114: return kUsageRenderTarget;
    case 75: return kUsageDepthStencil;
    default: return kUsageDynamic;
  }
}

int32_t rSpecCreated::serializeFields(kv::Archive& ar) {
  archive::value(ar, creatorFlag);
  archive::value(ar, width);
  archive::value(ar, height);
  archive::value(ar, mipLevels);
  archive::ulong32(ar, usage);
  archive::enumMember(ar, format);
  archive::enumMember(ar, pool);
  int32_t byteCount = 0;
  if (ar.IsLoading() && ar.NodeVersion() < 2) {
    // Version 1: the texture's bytes follow; they are passed over in pieces (a count from the
    // file never sizes an allocation) and the format is reset.
    archive::value(ar, byteCount);
    if (!ar.Failed() && byteCount < 0) ar.MarkFailed("crv::rSpecCreated::serialize", "negative byte count");
    if (!ar.Failed() && byteCount > 0 && ar.CheckCount(static_cast<uint32_t>(byteCount), 1, "texture bytes")) {
      const uint32_t total = static_cast<uint32_t>(byteCount);
      bool whole = ar.ReadBinary(nullptr, 0) == total;
      std::array<uint8_t, 4096> piece;
      for (uint32_t left = total; whole && left > 0;) {
        const uint32_t n = std::min<uint32_t>(left, static_cast<uint32_t>(piece.size()));
        whole = ar.ReadBinary(piece.data(), n) == n;
        left -= n;
      }
      if (!whole) ar.MarkFailed("crv::rSpecCreated::serialize", "texture bytes shorter than their count");
    }
    format = 21;
  }
  return ar.Failed() ? 0 : byteCount;
}

void rSpecCreated::serialize(kv::Archive& ar) {
  const int32_t version = ar.IsLoading() ? static_cast<int32_t>(ar.NodeVersion()) : kArchiveVersion;
  serializeFields(ar);
  // The dynamic flag has no field of its own: a stored dynamic usage on a format whose other
  // textures are render targets or depth buffers tells it, so a dynamic texture never comes back
  // as a render target (whose pixels cannot be locked).
  if (ar.IsLoading() && !ar.Failed() && version >= 2 && usage == kUsageDynamic &&
      usageFor(format, false) != kUsageDynamic) {
    dynamic = true;
  }
  usage = usageFor(format, dynamic);
}

}  // namespace crv
