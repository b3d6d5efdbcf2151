// The renderer's constructed-texture table: textures the interface builds from layers, by id,
// with the list of those to build at the next frame.
#include <algorithm>
#include <variant>

#include "engine/Renderer/Renderer.h"

namespace crv {
namespace {

// Copies the layer records into the entry, so the caller's array may go once the call returns.
// Callers check HasLayers first, since the range needs a valid pointer and count.
void TakeRequest(r_ConstructedTexture& entry, const UpdatableTextureParams& params) {
  entry.layers.assign(params.layers, params.layers + params.layerCount);
  entry.keepFlag = params.keepFlag;
  entry.clearFirst = params.clearFirst;
  entry.fillColor = params.fillColor;
}

bool HasLayers(const UpdatableTextureParams& params) { return params.layers != nullptr && params.layerCount > 0; }

}  // namespace

// Gives null both for an id outside the table and for an emptied slot.
const r_ConstructedTexture* Renderer::constructedTexture(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= m_constructedTextures.size()) return nullptr;
  return m_constructedTextures[static_cast<size_t>(id)].get();
}

r_ConstructedTexture* Renderer::mutableConstructedTexture(int32_t id) {
  return const_cast<r_ConstructedTexture*>(constructedTexture(id));
}

// Works only on an entry that already exists and leaves its size alone; placeConstructedTexture is
// what creates one.
int32_t Renderer::createUpdatableTexture(const UpdatableTextureParams& params) {
  r_ConstructedTexture* entry = mutableConstructedTexture(params.textureId);
  if (entry == nullptr || !HasLayers(params)) return -1;
  TakeRequest(*entry, params);
  m_pendingConstructions.push_back(entry);
  return params.textureId;
}

int32_t Renderer::placeConstructedTexture(int32_t id, const UpdatableTextureParams& params) {
  if (id < 0 || id >= kMaxConstructedTextures) return -1;
  // Grows the table just far enough: id 5 in a table of 3 makes it 6 long, with empty slots
  // between. Entries live on the heap, so pointers in the pending list survive the move.
  if (static_cast<size_t>(id) >= m_constructedTextures.size()) m_constructedTextures.resize(static_cast<size_t>(id) + 1);
  std::unique_ptr<r_ConstructedTexture>& slot = m_constructedTextures[static_cast<size_t>(id)];
  if (!slot) slot = std::make_unique<r_ConstructedTexture>();
  slot->width = std::max(params.width, 0);
  slot->height = std::max(params.height, 0);
  if (HasLayers(params)) {
    TakeRequest(*slot, params);
    m_pendingConstructions.push_back(slot.get());
  }
  return id;
}

void Renderer::queueAllConstructedTextures() {
  for (const std::unique_ptr<r_ConstructedTexture>& slot : m_constructedTextures) {
    if (!slot) continue;
    if (std::find(m_pendingConstructions.begin(), m_pendingConstructions.end(), slot.get()) == m_pendingConstructions.end()) {
      m_pendingConstructions.push_back(slot.get());
    }
  }
}

// With no gap the result is the table's size, the next id to append: slots 0 to 3 all filled give
// 4.
int32_t Renderer::firstFreeConstructedTexture() const {
  const auto free = std::find(m_constructedTextures.begin(), m_constructedTextures.end(), nullptr);
  return static_cast<int32_t>(free - m_constructedTextures.begin());
}

void Renderer::removeUpdatableTexture(int32_t textureId) {
  r_ConstructedTexture* entry = mutableConstructedTexture(textureId);
  if (entry == nullptr) return;
  // The pending list holds plain pointers, so the entry leaves it before the reset below destroys
  // the object. Queued sprites refer to it by id and are dropped too, or they would draw an empty
  // slot or a later texture given the same id.
  std::erase(m_pendingConstructions, entry);
  m_constructedTextures[static_cast<size_t>(textureId)].reset();
  std::erase_if(m_drawQueue, [textureId](const QueuedDraw& item) {
    const auto* sprite = std::get_if<r_SpriteData>(&item);
    return sprite != nullptr && sprite->textureId == textureId;
  });
}

void Renderer::buildPendingTextures() {
  // A build may queue again (a layer drawing another constructed texture): work off a copy.
  std::vector<r_ConstructedTexture*> pending;
  // The swap empties the member list, so whatever a build queues waits for the next call.
  pending.swap(m_pendingConstructions);
  for (r_ConstructedTexture* entry : pending) buildConstructedTexture(entry);
  // Keep the list's storage for the next frame.
  pending.clear();
  if (m_pendingConstructions.empty()) m_pendingConstructions.swap(pending);
}

}  // namespace crv
