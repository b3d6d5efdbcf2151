// The saved form of the renderer's sun. The flares keep their texture names in a fixed field of
// 128 characters; a load ends the name at the field's last character whatever the file holds, so
// a name without its end is never read past the field. The occluder is not stored: it shares the
// disc's vertices and is made again from the disc.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/tB_Sun.h"

namespace crv {
namespace {

void archiveFlare(kv::Archive& ar, tB_Sun::Flare& flare) {
  kv::Detail::ValueNode(ar, &flare, "struct crv::r_LensDescript", [&] {
    std::array<char16_t, tB_Sun::kStoredFlareName> name{};
    if (ar.IsSaving()) {
      const size_t n = std::min(flare.texture.size(), name.size() - 1);
      std::copy_n(flare.texture.begin(), n, name.begin());
    }
    archive::fixedArray(ar, name.data(), static_cast<int32_t>(name.size()));
    archive::value(ar, flare.distance);
    archive::value(ar, flare.size);
    crvQuat colour{flare.colour[0], flare.colour[1], flare.colour[2], flare.colour[3]};
    archive::embedded(ar, colour);
    archive::pointer(ar, flare.node);
    if (!ar.IsLoading() || ar.Failed()) return;
    name.back() = u'\0';
    flare.texture.assign(name.data(), std::find(name.begin(), name.end(), u'\0'));
    flare.colour[0] = colour.x;
    flare.colour[1] = colour.y;
    flare.colour[2] = colour.z;
    flare.colour[3] = colour.w;
  });
}

// The flares in order; sized before any is read, so a waiting geometry reference is filled in
// through an element that does not move.
void archiveFlares(kv::Archive& ar, std::vector<tB_Sun::Flare>& flares) {
  archive::boundedSequence(ar, flares, "class std::vector<struct crv::r_LensDescript>", kv::Chunk::TypeValueClass,
                           [&](tB_Sun::Flare& flare) { archiveFlare(ar, flare); });
}

}  // namespace

void tB_Sun::serialize(kv::Archive& ar) {
  archiveFlares(ar, m_flares);
  archive::value(ar, m_inView);
  archive::embedded(ar, m_matrix);
  archive::embedded(ar, m_spareMatrix);
  crvQuat colour{m_colour[0], m_colour[1], m_colour[2], m_colour[3]};
  archive::embedded(ar, colour);
  archive::value(ar, m_size);
  archive::embedded(ar, m_position);
  crvQuat sky{m_referencePoint.x, m_referencePoint.y, m_referencePoint.z, m_distance};
  archive::embedded(ar, sky);
  archive::value(ar, m_horizonFactor);
  archive::value(ar, m_minScale);
  archive::value(ar, m_maxScale);
  archive::value(ar, m_minSpeed);
  archive::value(ar, m_maxSpeed);
  archive::value(ar, m_brightness);
  archive::value(ar, m_rate);
  if (ar.IsSaving()) {
    GeometryNode* disc = m_disc.get();
    archive::owned(ar, disc);
  } else if (!ar.Failed()) {
    GeometryNode* loaded = nullptr;
    archive::owned(ar, loaded);
    if (!ar.Failed()) {
      // The occluder shared the old disc's vertices: it is made again from the new one.
      m_occluder = nullptr;
      m_disc = loaded;
    } else if (loaded != nullptr) {
      const Pointer<GeometryNode> dropped(loaded);
    }
  }
  archive::reference(ar, m_renderer);
  if (ar.IsLoading() && !ar.Failed()) {
    m_colour[0] = colour.x;
    m_colour[1] = colour.y;
    m_colour[2] = colour.z;
    m_colour[3] = colour.w;
    m_referencePoint = crvVec3{sky.x, sky.y, sky.z};
    m_distance = sky.w;
    m_created = m_disc != nullptr;
    if (m_disc) refreshColour();
  }
  if (m_disc && !m_occluder) makeOccluderGeometry();
}

}  // namespace crv
