#include "engine/Renderer/RenderList.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"

namespace crv {

bool RenderList::s_dumpRequested = false;

namespace {

// The effect a shader draws with in the camera's pass at its quality. Shaders have no per-pass
// variants yet: each is its own effect in every pass.
Shader* EffectFor(Shader* shader, const Camera1* /*camera*/) { return shader; }

// The renderer's drawing slots take a mutable body; drawing changes nothing of it.
GeometryBody* Drawn(const GeometryBody* body) { return const_cast<GeometryBody*>(body); }

int32_t TriangleCount(const GeometryBody& body) { return static_cast<int32_t>(body.vertices->usedTriangles()); }

bool Sortable(const Renderable& entry) {
  const uint32_t flags = entry.body->getFlags() | (entry.node != nullptr ? entry.node->getFlags() : 0u);
  return (flags & EN_FLAG_SKIP_RENDER_SORTING) == 0;
}

// A direct entry draws itself completely with its own state, as a body alone does.
void DrawAlone(const Renderable& entry, const Camera1* camera, Renderer& renderer) {
  const GeometryBody& body = *entry.body;
  Shader* effect = EffectFor(body.shader.get(), camera);
  if (effect == nullptr) return;
  renderer.setShader(effect);
  renderer.setTextures(body.parameters.get());
  renderer.setBodyParameters(Drawn(&body));
  renderer.drawVertices(body.vertices.get(), 0, TriangleCount(body));
}

}  // namespace

// ---- cells

void VertexCell::drawBodies(const Camera1* /*camera*/, Renderer& renderer, bool inPass) const {
  if (!used()) return;
  renderer.setVertices(m_key.get());
  for (uint32_t i = 0; i < m_count; ++i) {
    const GeometryBody* body = m_items[i].body;
    // The selection outline's lowering in the shadow pass arrives with the geometry nodes' shadow
    // offset; until then priority 16 draws like the others.
    if (inPass) {
      renderer.drawBodyInPass(Drawn(body), 0, TriangleCount(*body));
    } else {
      renderer.drawBody(Drawn(body), 0, TriangleCount(*body));
    }
  }
}

void TextureCell::insert(const Renderable& entry) {
  childFor(entry.body->vertices.get(), entry.body->verticesIndex).insert(entry);
}

void TextureCell::drawGroups(const Camera1* camera, Renderer& renderer, bool inPass) const {
  if (!used()) return;
  renderer.setTextures(m_key.get());
  for (uint32_t i = 0; i < count(); ++i) {
    if (inPass) {
      child(i).drawInPass(camera, renderer);
    } else {
      child(i).draw(camera, renderer);
    }
  }
}

void TextureCell::endFrame() {
  m_used = 0;
  for (uint32_t i = 0; i < count(); ++i) mutableChild(i).endFrame();
}

void ShaderCell::insert(const Renderable& entry) {
  childFor(entry.body->parameters.get(), entry.body->texturesIndex).insert(entry);
}

void ShaderCell::draw(const Camera1* camera, Renderer& renderer) const {
  if (!used()) return;
  Shader* effect = EffectFor(m_key.get(), camera);
  if (effect == nullptr) return;
  renderer.setShader(effect);
  const int32_t passes = renderer.beginEffect();
  if (passes <= 1) {
    renderer.beginFirstPass();
    for (uint32_t i = 0; i < count(); ++i) child(i).drawInPass(camera, renderer);
    renderer.endPass();
  } else {
    for (uint32_t i = 0; i < count(); ++i) child(i).draw(camera, renderer);
  }
  renderer.endEffect();
}

void ShaderCell::endFrame() {
  m_used = 0;
  for (uint32_t i = 0; i < count(); ++i) mutableChild(i).endFrame();
}

void PriorityCell::insert(const Renderable& entry) {
  if (!Sortable(entry)) {
    m_direct.push_back(entry);
    return;
  }
  childFor(entry.body->shader.get(), entry.body->shaderIndex).insert(entry);
}

void PriorityCell::draw(const Camera1* camera, Renderer& renderer) const {
  if (!used()) return;
  for (uint32_t i = 0; i < count(); ++i) child(i).draw(camera, renderer);
}

void PriorityCell::drawDirect(const Camera1* camera, Renderer& renderer) const {
  for (const Renderable& entry : m_direct) DrawAlone(entry, camera, renderer);
}

void PriorityCell::endFrame() {
  m_used = 0;
  m_direct.clear();
  for (uint32_t i = 0; i < count(); ++i) mutableChild(i).endFrame();
}

void PriorityCell::reset() {
  m_used = 0;
  m_direct.clear();
  release();
}

// ---- the list

PriorityCell& RenderList::cellFor(const GeometryBody& body) {
  const int32_t priority = body.priority;
  if (priority >= 0 && priority < EN_PRIOR_TOTAL) return m_cells[priority];
  const int32_t clamped = std::clamp(priority, 0, EN_PRIOR_TOTAL - 1);
  if (!body.priorityClampReported) {
    body.priorityClampReported = true;
    const char16_t* name = body.getName();
    crvLogOutputF(u"%S: priority %d of body '%s' is outside 0-17, drawn at %d", "RenderList::add", priority,
                  name != nullptr ? name : u"", clamped);
  }
  return m_cells[clamped];
}

void RenderList::add(const Renderable& entry) {
  const GeometryBody* body = entry.body;
  if (body == nullptr || !body->shader || !body->parameters || !body->vertices) return;
  m_empty = 0;
  ++m_added;
  cellFor(*body).insert(entry);
}

void RenderList::draw(const Camera1* camera, Renderer* renderer) {
  if (renderer != nullptr) {
    for (int32_t priority = 0; priority < EN_PRIOR_BLENDED_ITEMS; ++priority) {
      m_cells[priority].drawDirect(camera, *renderer);
      m_cells[priority].draw(camera, *renderer);
    }
  }
  if (s_dumpRequested) {
    s_dumpRequested = false;
    writeDump(kDumpFileName);
  }
}

void RenderList::drawSecond(const Camera1* camera, Renderer* renderer) const {
  if (renderer == nullptr) return;
  m_cells[EN_PRIOR_BLENDED_ITEMS].draw(camera, *renderer);
  m_cells[EN_PRIOR_BLENDED_ITEMS].drawDirect(camera, *renderer);
}

void RenderList::clear() {
  m_empty = 1;
  m_added = 0;
  for (PriorityCell& cell : m_cells) cell.endFrame();
}

void RenderList::reset() {
  m_empty = 1;
  m_added = 0;
  for (PriorityCell& cell : m_cells) cell.reset();
}

void RenderList::copyFrom(const RenderList& other) {
  if (&other == this) return;
  m_empty = other.m_empty;
  for (const PriorityCell& priority : other.m_cells) {
    for (uint32_t s = 0; s < priority.count(); ++s) {
      const ShaderCell& shader = priority.child(s);
      for (uint32_t t = 0; t < shader.count(); ++t) {
        const TextureCell& set = shader.child(t);
        for (uint32_t v = 0; v < set.count(); ++v) {
          const VertexCell& vertices = set.child(v);
          for (uint32_t b = 0; b < vertices.count(); ++b) add(vertices.item(b));
        }
      }
    }
  }
}

}  // namespace crv
