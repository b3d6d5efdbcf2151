// The billboard factory's saved form: its running number, its update flag and its lists by type,
// each list an owned record holding its kind, its node (a reference: the node itself is saved
// with the scene's global geometry) and its billboards.
#include <memory>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace crv {

void BillboardRecord::serialize(kv::Archive& ar) {
  archive::embedded(ar, position);
  for (float* field : {&width, &height, &scale, &u, &v, &du, &dv}) archive::value(ar, *field);
  archive::value(ar, id);
  archive::value(ar, angle);
  crvVec2 turn{sinAngle, cosAngle};
  archive::embedded(ar, turn);
  archive::value(ar, heightOffset);
  archive::value(ar, radius);
  if (!ar.IsLoading()) return;
  sinAngle = turn.x;
  cosAngle = turn.y;
}

void crvBillboardFactory::BBList::serialize(kv::Archive& ar) {
  archive::enumMember(ar, type);
  BillboardGeometryNode* drawn = node.get();
  // The node was read with the scene graph before the factory: nothing waits for it.
  if (ar.IsLoading()) ar.BlockWaiting(true);
  archive::reference(ar, drawn);
  if (ar.IsLoading()) {
    ar.BlockWaiting(false);
    node = drawn;
  }
  archive::embedded(ar, billboards);
}

void crvBillboardFactory::serialize(kv::Archive& ar) {
  archive::value(ar, m_lastId);
  archive::value(ar, m_enabled);
  if (ar.Failed()) return;
  const bool loading = ar.IsLoading();
  if (loading) clear();
  uint32_t count = static_cast<uint32_t>(m_lists.size());
  auto saved = m_lists.begin();
  archive::boundedSequenceOf(ar, &m_lists, nullptr, count, kv::Chunk::TypeValueClass, [&](uint32_t) {
    if (!loading) {
      BBType stored = saved->first;
      archive::embedded(ar, stored);
      BBList* raw = saved->second.get();
      archive::owned(ar, raw);
      ++saved;
      return;
    }
    BBType key;
    archive::embedded(ar, key);
    BBList* raw = nullptr;
    archive::owned(ar, raw);
    std::unique_ptr<BBList> list(raw);
    if (!list || ar.Failed()) return;
    if (m_lists.count(key) != 0) {
      ar.MarkFailed("crvBillboardFactory::serialize", "two billboard lists of the same type");
      list->node = nullptr;
      return;
    }
    if (list->node) list->node->attachFactory(this);
    m_lists.emplace(std::move(key), std::move(list));
  });
}

}  // namespace crv
