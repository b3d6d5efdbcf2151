#include "engine/Archive/EngineRecords.h"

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

void rSpecCreated::serialize(kv::Archive& ar) {
  archive::value(ar, creatorFlag);
  archive::value(ar, width);
  archive::value(ar, height);
  archive::value(ar, mipLevels);
  archive::ulong32(ar, usage);
  archive::enumMember(ar, format);
  archive::enumMember(ar, pool);
  // The dynamic flag has no field of its own: a stored dynamic usage on a format whose other
  // textures are render targets or depth buffers tells it, so a dynamic texture never comes back
  // as a render target (whose pixels cannot be locked).
  const bool loading = ar.IsLoading() && !ar.Failed();
  if (loading && ar.NodeVersion() >= 2 && usage == kUsageDynamic && usageFor(format, false) != kUsageDynamic) {
    dynamic = true;
  }
  if (ar.IsLoading() && ar.NodeVersion() < 2) {
    // Version 1: the texture's bytes follow; they are passed over and the format is reset.
    int32_t byteCount = 0;
    archive::value(ar, byteCount);
    if (!ar.Failed() && byteCount < 0) ar.MarkFailed("crv::rSpecCreated::serialize", "negative byte count");
    if (!ar.Failed() && byteCount > 0 && ar.CheckCount(static_cast<uint32_t>(byteCount), 1, "texture bytes")) {
      std::vector<uint8_t> bytes(static_cast<size_t>(byteCount));
      if (ar.ReadBinary(nullptr, 0) != static_cast<uint32_t>(byteCount) ||
          ar.ReadBinary(bytes.data(), static_cast<uint32_t>(byteCount)) != static_cast<uint32_t>(byteCount))
        ar.MarkFailed("crv::rSpecCreated::serialize", "texture bytes shorter than their count");
    }
    format = 21;
  }
  usage = usageFor(format, dynamic);
}

}  // namespace crv
