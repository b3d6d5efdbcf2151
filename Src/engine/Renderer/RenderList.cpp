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

// Asks the body's class once; the body keeps the answer.
[[gnu::noinline, gnu::cold]] bool ClassifyDrawing(const GeometryBody& body) {
  const bool plain = typeid(body) == typeid(GeometryBody);
  body.drawing = plain ? GeometryBody::Drawing::kPlain : GeometryBody::Drawing::kOwn;
  return plain;
}

// A body whose drawing is the base class's: the renderer's call over its vertices' used triangles.
inline bool DrawsPlainly(const GeometryBody& body) {
  const GeometryBody::Drawing drawing = body.drawing;
  if (drawing == GeometryBody::Drawing::kUnknown) [[unlikely]] return ClassifyDrawing(body);
  return drawing == GeometryBody::Drawing::kPlain;
}

bool Sortable(const Renderable& entry) {
  const uint32_t flags = entry.body->getFlags() | (entry.node != nullptr ? entry.node->getFlags() : 0u);
  return (flags & EN_FLAG_SKIP_RENDER_SORTING) == 0;
}

}  // namespace

// ---- cells

static_assert(sizeof(ShaderCell) == 64 && sizeof(TextureCell) == 64 && sizeof(PriorityCell) == 96);

// Inlined into the list's adds, which are its only callers.
[[gnu::always_inline]] inline void VertexCell::insert(const Renderable& entry) {
  const GeometryBody::Drawing drawing = entry.body->drawing;
  if (drawing == GeometryBody::Drawing::kUnknown || m_count == m_capacity) [[unlikely]] {
    insertSlowly(entry);
    return;
  }
  m_plain &= static_cast<uint8_t>(drawing == GeometryBody::Drawing::kPlain);
  m_used = 1;
  m_items[m_count++] = entry;
}

[[gnu::noinline]] void VertexCell::insertSlowly(Renderable entry) {
  m_plain &= static_cast<uint8_t>(DrawsPlainly(*entry.body));
  m_used = 1;
  append(entry);
}

// Always inlined: a call that does nothing but ask for lines has no effect g++ keeps, so an
// out-of-line one is dropped with its prefetches.
[[gnu::always_inline]] inline void VertexCell::prefetchContent() const {
  if (!used()) return;
  __builtin_prefetch(m_key.get());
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
    const auto triangles = m_key->getUsedTriangles();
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

void TextureCell::insert(const Renderable& entry, RenderListHints* hints) {
  childFor(entry.body->vertices.get(), hints != nullptr ? &hints->vertices : nullptr, entry.body->verticesIndex)
      .insert(entry);
}

void TextureCell::drawGroups(Camera1* camera, Renderer& renderer, bool inPass, bool shadowOffset) const {
  if (!used()) return;
  m_key->bindTo(&renderer);
  for (uint32_t i = 0; i < count(); ++i) {
    // Cells of a few bodies each leave a look-ahead within a cell nothing to ask for: the cells
    // ahead are asked for while this one draws.
    if (i + 2 < count()) child(i + 2).prefetchArray();
    if (i + 1 < count()) child(i + 1).prefetchContent();
    if (inPass) {
      child(i).drawInPass(camera, renderer, shadowOffset);
    } else {
      child(i).draw(camera, renderer, shadowOffset);
    }
  }
}

void TextureCell::endFrame() {
  m_used = 0;
  for (uint32_t i = 0; i < count(); ++i) mutableChild(i).endFrame();
}

void ShaderCell::insert(const Renderable& entry, RenderListHints* hints) {
  childFor(entry.body->parameters.get(), hints != nullptr ? &hints->textures : nullptr, entry.body->texturesIndex)
      .insert(entry, hints);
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

void PriorityCell::insert(const Renderable& entry, RenderListHints* hints) {
  childFor(entry.body->shader.get(), hints != nullptr ? &hints->shader : nullptr, entry.body->shaderIndex)
      .insert(entry, hints);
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

void RenderList::add(Renderable entry) {
  if (entry.body == nullptr) return;
  if (m_hintSlot >= 0 && addAtOwnHints(entry)) return;
  addSearching(entry);
}

// Each level's check reads one hint and the key of the child it names. A level that holds is marked
// and its shared hint rewritten at once: the search that takes over at a level that does not finds
// the same cells above it (a key names one child) and would mark and write the same.
[[gnu::always_inline]] inline bool RenderList::addAtOwnHints(Renderable entry) {
  const GeometryBody& body = *entry.body;
  const auto priority = static_cast<uint32_t>(body.priority);
  if (priority >= static_cast<uint32_t>(EN_PRIOR_TOTAL) || !Sortable(entry)) return false;
  // A hint names only a cell made for a complete body: the three keys are known not to be null.
  const RenderListHints hints = body.listHints[m_hintSlot];
  PriorityCell& priorityCell = m_cells[priority];
  ShaderCell* shaderCell = priorityCell.hintedChild(hints.shader, body.shader.get());
  if (shaderCell == nullptr) return false;
  priorityCell.markUsed();
  // Written only when they change, as the search writes them.
  if (body.shaderIndex != hints.shader) body.shaderIndex = hints.shader;
  TextureCell* setCell = shaderCell->hintedChild(hints.textures, body.parameters.get());
  if (setCell == nullptr) return false;
  shaderCell->markUsed();
  if (body.texturesIndex != hints.textures) body.texturesIndex = hints.textures;
  VertexCell* verticesCell = setCell->hintedChild(hints.vertices, body.vertices.get());
  if (verticesCell == nullptr) return false;
  setCell->markUsed();
  if (body.verticesIndex != hints.vertices) body.verticesIndex = hints.vertices;
  m_empty = 0;
  ++m_added;
  verticesCell->insert(entry);
  return true;
}

// One call down to the vertices cell: the compiler keeps the whole chain in one body, so that the
// next add's loads (a new body and its cells, which miss the cache) can start while this one waits.
[[gnu::flatten]] void RenderList::addSearching(Renderable entry) {
  const GeometryBody* body = entry.body;
  const bool complete = body->shader && body->parameters && body->vertices;
  if (Sortable(entry)) {
    if (!complete) return;
    m_empty = 0;
    ++m_added;
    cellFor(*body).insert(entry, m_hintSlot >= 0 ? &body->listHints[m_hintSlot] : nullptr);
    return;
  }
  // Drawn by its own render: a class of its own (a node drawing itself) needs none of the three,
  // a plain body without them would have nothing to draw.
  if (!complete && DrawsPlainly(*body)) return;
  m_empty = 0;
  ++m_added;
  cellFor(*body).addDirect(entry);
}

void RenderList::draw(Camera1* camera, Renderer* renderer) {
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
