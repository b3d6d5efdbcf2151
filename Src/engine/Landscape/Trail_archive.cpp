// The saved form of crv::Trail and its description record.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/Trail.h"

namespace crv {
namespace {

// The blocks: a list of owned r_TrailBlock records (the count as uint32, then each block). A null
// block is dropped (logged); a failed pass is the trail's to clear (Trail::serialize).
void blockList(kv::Archive& ar, std::vector<std::unique_ptr<r_TrailBlock>>& blocks) {
  bool nullBlock = false;
  archive::boundedSequence(ar, blocks, nullptr, kv::Chunk::TypeOwnerPointer,
                           [&](std::unique_ptr<r_TrailBlock>& block) {
                             r_TrailBlock* raw = ar.IsSaving() ? block.get() : nullptr;
                             archive::owned(ar, raw);
                             if (ar.IsSaving()) return;
                             block.reset(raw);
                             if (raw == nullptr) nullBlock = !ar.Failed();
                           });
  if (ar.IsSaving()) return;
  // The slots past a failure, and the null blocks, were never filled.
  std::erase_if(blocks, [](const std::unique_ptr<r_TrailBlock>& block) { return block == nullptr; });
  if (nullBlock) crvLogOutput(u"Trail::serialize: a null trail block was dropped");
}

}  // namespace

void r_TrailDesc::serialize(kv::Archive& ar) {
  archive::wideText(ar, shaderParams);
  archive::wideText(ar, shaderName);
  archive::value(ar, width);
  archive::value(ar, lifeTime);
  archive::value(ar, dieTime);
}

void Trail::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<Node1>(ar, *this);
  archive::embedded(ar, m_params);
  blockList(ar, m_blocks);
  // The mono node is written with the scene's global geometry; a reference to it that is not
  // read yet stays null here (the node, read later, takes the trail from its member list).
  Object* owner = m_monoNode.get();
  if (loading) ar.BlockWaiting(true);
  archive::reference(ar, owner);
  if (loading) ar.BlockWaiting(false);
  archive::value(ar, m_fadeReference);
  int32_t vertexCount = m_totalVertices;
  int32_t indexCount = m_totalTriangles * 3;
  archive::value(ar, vertexCount);
  archive::value(ar, indexCount);
  archive::embedded(ar, m_lastPosition);
  archive::embedded(ar, m_direction);
  bool generating = m_layOnce && !m_laid;
  archive::value(ar, generating);
  if (!loading) return;
  if (ar.Failed()) {
    // Nothing half read is kept: the trail draws nothing, lays nothing and joins no node.
    const size_t read = m_blocks.size();
    m_params = r_TrailDesc();
    dropBlocks();
    leaveMonoNode();
    m_fadeReference = kStartFadeReference;
    m_lastPosition = crvVec3();
    m_direction = kStartDirection;
    m_laid = true;
    m_layOnce = false;
    crvLogOutputF(u"Trail::serialize: the trail could not be read; its %d read block(s) were dropped",
                  static_cast<int32_t>(read));
    return;
  }

  // The counts size the mono node's buffers: they come from the blocks, never from the file.
  m_totalVertices = 0;
  m_totalTriangles = 0;
  for (const std::unique_ptr<r_TrailBlock>& block : m_blocks) {
    if (!block->alive) continue;
    m_totalVertices += block->vertexCount;
    m_totalTriangles += block->triangleCount;
  }
  m_laid = !generating;
  m_layOnce = generating || !m_blocks.empty();
  if (auto* node = dynamic_cast<MonoGeomNode*>(owner)) node->addMember(this);
}

}  // namespace crv
