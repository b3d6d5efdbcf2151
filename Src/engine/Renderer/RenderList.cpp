#include "engine/Renderer/RenderList.h"

#include <algorithm>
#include <typeinfo>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"

namespace crv {

bool RenderList::s_dumpRequested = false;

namespace {

// The effect a shader draws with in the camera's pass at the camera's quality, null when it has
// nothing to draw there.
Shader* EffectFor(Shader* shader, const Camera1& camera) {
  return shader->getShaderFor(camera.getPassType(), camera.getShaderQuality());
}

constexpr uint32_t kBodyLookAhead = 4;
// How far ahead in the draw order a draw asks for vertices cells, and for their arrays.
constexpr uint32_t kCellsAhead = 24;
constexpr uint32_t kArraysAhead = 12;

// A body whose drawing is the base class's: the renderer's call over its vertices' used triangles.
bool DrawsPlainly(const GeometryBody& body) { return typeid(body) == typeid(GeometryBody); }

bool Complete(const GeometryBody& body) { return body.shader && body.parameters && body.vertices; }

bool Sortable(const Renderable& entry) {
  const uint32_t flags = entry.body->getFlags() | (entry.node != nullptr ? entry.node->getFlags() : 0u);
  return (flags & EN_FLAG_SKIP_RENDER_SORTING) == 0;
}

}  // namespace

// ---- cells

void VertexCell::insert(const Renderable& entry) {
  // Without branches: whether a cell's first body this frame comes or not is anyone's guess.
  const auto plain = static_cast<uint8_t>(DrawsPlainly(*entry.body));
  m_plain = static_cast<uint8_t>((static_cast<uint8_t>(m_count == 0) | m_plain) & plain);
  m_used = 1;
  append(entry);
}

bool VertexCell::holds(const GeometryBody& body) const {
  // One branch for the whole key: every part matches whenever the hint is right.
  return static_cast<int>(m_key.get() == body.vertices.get()) & static_cast<int>(m_set == body.parameters.get()) &
         static_cast<int>(m_shader == body.shader.get()) &
         static_cast<int>(static_cast<uint32_t>(body.priority) == m_priority);
}

void VertexCell::prefetchContent() const {
  if (!used()) return;
  __builtin_prefetch(&m_key->indices);
  if (m_plain != 0) return;
  const uint32_t first = std::min(m_count, kBodyLookAhead);
  for (uint32_t b = 0; b < first; ++b) __builtin_prefetch(m_items[b].body);
}

void VertexCell::drawBodies(Camera1* camera, Renderer& renderer, bool inPass, bool shadowOffset) const {
  if (!used()) return;
  renderer.setVertices(m_key.get());
  if (m_plain != 0) {
    // What GeometryBody::drawInPass and drawAllPasses make of each body, without a read of it: the
    // count comes from the cell's vertices, which are the ones its bodies had when added.
    const auto triangles = static_cast<int32_t>(m_key->usedTriangles());
    for (uint32_t i = 0; i < m_count; ++i) {
      const Renderable& entry = m_items[i];
      if (shadowOffset && entry.node != nullptr) entry.node->applyShadowPassOffset(camera);
      if (inPass) {
        renderer.drawBodyInPass(entry.body, 0, triangles);
      } else {
        renderer.drawBody(entry.body, 0, triangles);
      }
    }
    return;
  }
  for (uint32_t i = 0; i < m_count; ++i) {
    // The bodies lie apart in memory (added in any order): ask ahead for the line each draw
    // call starts from. A hint only; nothing depends on it.
    if (i + kBodyLookAhead < m_count) __builtin_prefetch(m_items[i + kBodyLookAhead].body);
    const Renderable& entry = m_items[i];
    // The selection outline sinks in the shadow pass with its node (and rises again after it).
    if (shadowOffset && entry.node != nullptr) entry.node->applyShadowPassOffset(camera);
    if (inPass) {
      entry.body->drawInPass(&renderer);
    } else {
      entry.body->drawAllPasses(&renderer);
    }
  }
}

VertexCell& VertexCellPool::add(Vertices* vertices, const VertexCell::Route& route, uint32_t position) {
  if (m_size == m_chunks.size() * kChunk) m_chunks.emplace_back(new VertexCell[kChunk]);
  m_orderStale = true;
  VertexCell& cell = at(m_size);
  cell = VertexCell(vertices, route, position, m_size);
  ++m_size;
  return cell;
}

void VertexCellPool::endFrame() {
  for (uint32_t id = 0; id < m_size; ++id) at(id).endFrame();
}

VertexCell& TextureCell::cellFor(const GeometryBody& body, VertexCellPool& pool, const VertexCell::Route& route) {
  // The list's own hint names the cell in the pool, not a position here: the shared hint alone.
  uint32_t position = 0;
  return childFor(body.vertices.get(), nullptr, body.verticesIndex, position,
                  [this, &pool, &route](Vertices* vertices) { return &pool.add(vertices, route, m_count); });
}

void TextureCell::drawGroups(Camera1* camera, Renderer& renderer, bool inPass, bool shadowOffset) const {
  if (!used()) return;
  m_key->bindTo(&renderer);
  for (uint32_t i = 0; i < count(); ++i) {
    // Cells of a few bodies each leave a look-ahead within a cell nothing to ask for, and a set of a
    // few cells little more: the cells ahead in the whole draw are asked for while this one draws
    // (they lie apart, in the list's pool), then their arrays, then their first bodies.
    if (i + kCellsAhead < m_aheadCount) __builtin_prefetch(m_ahead[i + kCellsAhead]);
    if (i + kArraysAhead < m_aheadCount) m_ahead[i + kArraysAhead]->prefetchArray();
    if (i + 1 < count()) drawn(i + 1).prefetchContent();
    if (inPass) {
      drawn(i).drawInPass(camera, renderer, shadowOffset);
    } else {
      drawn(i).draw(camera, renderer, shadowOffset);
    }
  }
}

TextureCell& ShaderCell::cellFor(const GeometryBody& body, RenderListHints* hints, uint32_t& position) {
  return childFor(body.parameters.get(), hints != nullptr ? &hints->textures : nullptr, body.texturesIndex, position);
}

void ShaderCell::draw(Camera1* camera, Renderer& renderer, bool shadowOffset) const {
  if (!used()) return;
  Shader* effect = EffectFor(m_key.get(), *camera);
  if (effect == nullptr) return;
  renderer.setShader(effect);
  const int32_t passes = renderer.beginEffect();
  if (passes <= 1) {
    renderer.beginFirstPass();
    for (uint32_t i = 0; i < count(); ++i) child(i).drawInPass(camera, renderer, shadowOffset);
    renderer.endPass();
  } else {
    for (uint32_t i = 0; i < count(); ++i) child(i).draw(camera, renderer, shadowOffset);
  }
  renderer.endEffect();
}

void ShaderCell::endFrame() {
  m_used = 0;
  for (uint32_t i = 0; i < count(); ++i) mutableChild(i).endFrame();
}

ShaderCell& PriorityCell::cellFor(const GeometryBody& body, RenderListHints* hints, uint32_t& position) {
  return childFor(body.shader.get(), hints != nullptr ? &hints->shader : nullptr, body.shaderIndex, position);
}

void PriorityCell::draw(Camera1* camera, Renderer& renderer, bool shadowOffset) const {
  if (!used()) return;
  for (uint32_t i = 0; i < count(); ++i) child(i).draw(camera, renderer, shadowOffset);
}

void PriorityCell::drawDirect(Camera1* camera, Renderer& renderer) const {
  for (const Renderable& entry : m_direct) entry.body->render(camera, &renderer);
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

namespace {

// The bodies' hint slots that lists hold, one bit each.
uint32_t& TakenHintSlots() {
  static uint32_t taken = 0;
  return taken;
}

}  // namespace

RenderList::RenderList() {
  uint32_t& taken = TakenHintSlots();
  for (int32_t slot = 0; slot < RenderListHints::kSlots; ++slot) {
    if ((taken & (1u << slot)) == 0) {
      taken |= 1u << slot;
      m_hintSlot = slot;
      return;
    }
  }
}

RenderList::~RenderList() {
  reset();
  if (m_hintSlot >= 0) TakenHintSlots() &= ~(1u << m_hintSlot);
}

uint32_t RenderList::priorityOf(const GeometryBody& body) {
  const int32_t priority = body.priority;
  if (priority >= 0 && priority < EN_PRIOR_TOTAL) [[likely]]
    return static_cast<uint32_t>(priority);
  return clampedPriority(body);
}

[[gnu::noinline, gnu::cold]] uint32_t RenderList::clampedPriority(const GeometryBody& body) {
  const int32_t priority = body.priority;
  const int32_t clamped = std::clamp(priority, 0, EN_PRIOR_TOTAL - 1);
  if (!body.priorityClampReported) {
    body.priorityClampReported = true;
    const char16_t* name = body.getName();
    crvLogOutputF(u"%S: priority %d of body '%s' is outside 0-17, drawn at %d", "RenderList::add", priority,
                  name != nullptr ? name : u"", clamped);
  }
  return static_cast<uint32_t>(clamped);
}

namespace {

RenderListHints::Position HintOf(uint32_t position) {
  return static_cast<RenderListHints::Position>(position <= RenderListHints::kMaxPosition ? position : -1);
}

// Written only when it changes: an unchanged body stays clean in the cache.
void Rewrite(RenderListHints::Position& hint, uint32_t position) {
  const RenderListHints::Position value = HintOf(position);
  if (hint != value) hint = value;
}

}  // namespace

VertexCell* RenderList::hintedCell(const GeometryBody& body, const RenderListHints& hints) {
  // The body's own hint names a cell of the pool: one read checks the whole key there, and the
  // cells above are only written, never searched. An unknown hint (-1) is beyond any pool.
  const auto id = static_cast<uint16_t>(hints.vertices);
  if (id >= m_pool.size()) return nullptr;
  VertexCell& cell = m_pool.at(id);
  if (!cell.holds(body)) return nullptr;
  // Marked whether already used or not: a branch on it would be a coin toss for a cell of a few
  // bodies, and these cells are in the cache.
  m_cells[cell.priority()].markUsed(cell);
  // The shared hints: the same positions as the last list that sorted the body (seldom), or all
  // three new (a list placing it elsewhere): one test, written only when any of them changed.
  const RenderListHints::Position shader = HintOf(cell.shaderCellPosition());
  const RenderListHints::Position set = HintOf(cell.setCellPosition());
  const RenderListHints::Position vertices = HintOf(cell.position());
  if (((body.shaderIndex ^ shader) | (body.texturesIndex ^ set) | (body.verticesIndex ^ vertices)) != 0) {
    body.shaderIndex = shader;
    body.texturesIndex = set;
    body.verticesIndex = vertices;
  }
  return &cell;
}

[[gnu::noinline]] VertexCell& RenderList::cellByKeys(const GeometryBody& body, uint32_t priority,
                                                     RenderListHints* hints) {
  VertexCell::Route route;
  route.shader = body.shader.get();
  route.set = body.parameters.get();
  route.priority = static_cast<uint8_t>(priority);
  ShaderCell& shader = m_cells[priority].cellFor(body, hints, route.shaderPosition);
  TextureCell& set = shader.cellFor(body, hints, route.setPosition);
  VertexCell& cell = set.cellFor(body, m_pool, route);
  if (hints != nullptr) Rewrite(hints->vertices, cell.id());
  return cell;
}

// A body found through its hint runs one short body without calls, so that the next add's loads (a
// new body and its cell, which miss the cache) can start while this one waits; the search by keys
// stays out of it. A hinted cell's keys are never null and its priority is in range, so a body
// that matches one needs neither test.
[[gnu::flatten]] void RenderList::add(const Renderable& entry) {
  const GeometryBody* body = entry.body;
  if (body == nullptr) return;
  if (Sortable(entry)) [[likely]] {
    VertexCell* cell = m_hintSlot >= 0 ? hintedCell(*body, body->listHints[m_hintSlot]) : nullptr;
    if (cell == nullptr) [[unlikely]] {
      if (!Complete(*body)) return;
      const uint32_t priority = priorityOf(*body);
      cell = &cellByKeys(*body, priority, m_hintSlot >= 0 ? &body->listHints[m_hintSlot] : nullptr);
    }
    m_empty = 0;
    ++m_added;
    cell->insert(entry);
    return;
  }
  // Drawn by its own render: a class of its own (a node drawing itself) needs none of the three,
  // a plain body without them would have nothing to draw.
  if (!Complete(*body) && DrawsPlainly(*body)) return;
  m_empty = 0;
  ++m_added;
  m_cells[priorityOf(*body)].addDirect(entry);
}

void RenderList::buildDrawOrder() {
  // Two walks: the order may move while it grows, so the set cells learn their place in it after.
  m_pool.clearDrawOrder();
  forEachSetCell([this](TextureCell& set) {
    for (uint32_t v = 0; v < set.count(); ++v) m_pool.appendToDrawOrder(&set.child(v));
  });
  const uint32_t total = m_pool.drawOrderSize();
  uint32_t first = 0;
  forEachSetCell([this, total, &first](TextureCell& set) {
    set.setDrawAhead(m_pool.drawOrder() + first, total - first);
    first += set.count();
  });
  m_pool.drawOrderBuilt();
}

void RenderList::draw(Camera1* camera, Renderer* renderer) {
  if (m_pool.drawOrderStale()) buildDrawOrder();
  if (renderer != nullptr && camera != nullptr) {
    for (int32_t priority = 0; priority < EN_PRIOR_BLENDED_ITEMS; ++priority) {
      m_cells[priority].drawDirect(camera, *renderer);
      m_cells[priority].draw(camera, *renderer, priority == EN_PRIOR_SELECTION_NODEOUTER_2);
    }
  }
  if (s_dumpRequested) {
    s_dumpRequested = false;
    writeDump(kDumpFileName);
  }
}

void RenderList::drawSecond(Camera1* camera, Renderer* renderer) const {
  if (renderer == nullptr || camera == nullptr) return;
  m_cells[EN_PRIOR_BLENDED_ITEMS].draw(camera, *renderer, false);
  m_cells[EN_PRIOR_BLENDED_ITEMS].drawDirect(camera, *renderer);
}

void RenderList::clear() {
  m_empty = 1;
  m_added = 0;
  for (PriorityCell& cell : m_cells) cell.endFrame();
  m_pool.endFrame();
}

void RenderList::reset() {
  m_empty = 1;
  m_added = 0;
  for (PriorityCell& cell : m_cells) cell.reset();
  m_pool.release();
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
