// The debris renderer: pieces by model, the lazy expiry scan and the drawing of the pieces inside
// the current camera's frustum.
#include <algorithm>

#include "engine/Core/Timer.h"
#include "engine/Physics/PhysicsDebris.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemScript.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysX.h"

namespace crv {
namespace {

float GameTime() {
  Timer* timer = getEngineTimer();
  return timer != nullptr ? timer->getGameTime() : 0.0f;
}

// The geometry that draws a model: the first geometry of the first child of the item's first node.
GeometryNode* DrawingGeometry(const Item& item) {
  const Node1* first = item.getNode(0);
  if (first == nullptr || first->children().empty()) return nullptr;
  const Node1& child = *first->children().front();
  return child.geometryNodes().empty() ? nullptr : child.geometryNodes().front().get();
}

}  // namespace

PhysicsManager::ItemRenderer::ItemRenderer() : m_visible(kVisibleStart) {}

PhysicsManager::ItemRenderer::~ItemRenderer() { clear(); }

// Counts pieces over all models, the same total that the cursor of expire() runs through.
size_t PhysicsManager::ItemRenderer::pieceCount() const {
  size_t count = 0;
  for (const auto& [name, model] : m_models) count += model->pieces.size();
  return count;
}

bool PhysicsManager::ItemRenderer::addPiece(const std::string& name, NxActor* actor, float lifetime, float scale,
                                            const float* colour) {
  if (actor == nullptr) return false;
  auto found = m_models.find(name);
  if (found == m_models.end()) {
    Pointer<Item> item = RunItemScript(name.c_str());
    // A failed model gets no entry, so the next piece of that name runs the file again.
    if (!item) return false;
    auto model = std::make_unique<DebrisModel>();
    model->name = name;
    // The geometry pointer is borrowed from the item's node tree, so the model keeps the item
    // beside it. It must be fetched before the item is moved from on the next line.
    model->geometry = DrawingGeometry(*item);
    model->item = std::move(item);
    // The geometry gets the address of the model's own matrix, and draw() places each piece by
    // rewriting that matrix. The map holds the model through a unique_ptr, so the address stays
    // good when other models are added.
    if (model->geometry != nullptr) model->geometry->setWorldMatrix(&model->matrix);
    found = m_models.emplace(name, std::move(model)).first;
  }
  DebrisPiece piece;
  piece.actor = actor;
  piece.expiry = GameTime() + lifetime;
  piece.scale = scale;
  for (int i = 0; i < 4; ++i) piece.colour[i] = colour[i];
  found->second->pieces.emplace(actor, piece);
  return true;
}

// Treats the pieces of all models as one sequence and resumes at m_cursor, looking at one model
// per call. With models of 150 and 40 pieces and none expired, successive calls examine 0 to 99,
// 100 to 149 and 150 to 189; the next finds no piece at 190 and sets the cursor back to 0.
void PhysicsManager::ItemRenderer::expire() {
  const float now = GameTime();
  size_t before = 0;
  for (const auto& [name, model] : m_models) {
    const size_t count = model->pieces.size();
    if (before + count <= m_cursor) {
      before += count;
      continue;
    }
    auto piece = std::next(model->pieces.begin(), static_cast<std::ptrdiff_t>(m_cursor - before));
    for (size_t examined = 0; examined < kExpiryBatch && piece != model->pieces.end(); ++examined) {
      ++m_cursor;
      if (piece->second.expiry < now) {
        // The release comes before the erase because the erase destroys the piece that holds the
        // actor pointer.
        if (m_scene != nullptr) m_scene->releaseActor(*piece->second.actor);
        piece = model->pieces.erase(piece);
      } else {
        ++piece;
      }
    }
    return;
  }
  m_cursor = 0;
}

// Without a scene no actor is released; the entries are dropped all the same.
void PhysicsManager::ItemRenderer::clear() {
  for (const auto& [name, model] : m_models) {
    if (m_scene == nullptr) continue;
    for (const auto& [actor, piece] : model->pieces) m_scene->releaseActor(*actor);
  }
  m_models.clear();
  m_cursor = 0;
}

void PhysicsManager::ItemRenderer::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  // draw() uses m_scene without a check of its own, so the test here must stay.
  if (kind == kRenderEvent && m_scene != nullptr) draw();
}

// Collects the shapes inside the camera's six planes, turns them into a sorted list of actors and
// draws the pieces whose actor is on it. Without a camera the drawn count stays 0.
void PhysicsManager::ItemRenderer::draw() {
  m_drawn = 0;
  Renderer* renderer = Renderer::instance();
  Camera1* camera = renderer != nullptr ? renderer->getCurrentCamera() : nullptr;
  if (camera == nullptr) return;
  NxPlane planes[6];
  for (int i = 0; i < 6; ++i) {
    const Camera1::Plane& plane = camera->frustumPlane(static_cast<Camera1::FrustumPlane>(i));
    planes[i] = {{plane[0], plane[1], plane[2]}, -plane[3]};
  }
  // Sized like m_visible, so that each shape found has a slot there for its actor.
  std::vector<NxShape*> shapes(m_visible.size());
  const uint32_t found =
      m_scene->cullShapes(6, planes, 0xFFFFFFFFu, static_cast<uint32_t>(shapes.size()), shapes.data());
  for (uint32_t i = 0; i < found; ++i) m_visible[i] = &shapes[i]->getActor();
  // The binary search below needs this order. An actor with several shapes appears several times,
  // which does the search no harm. Slots from `found` on may hold pointers of earlier frames, so
  // both the sort and the search stop there.
  std::sort(m_visible.begin(), m_visible.begin() + found);
  for (const auto& [name, model] : m_models) {
    if (model->geometry == nullptr) continue;
    for (const auto& [actor, piece] : model->pieces) {
      if (!std::binary_search(m_visible.begin(), m_visible.begin() + found, actor)) continue;
      const NxMat34 pose = actor->getGlobalPose();
      float* m = model->matrix.m;
      const float s = piece.scale;
      // Row vectors: the rows are the pose's axes, scaled, then the position.
      const NxVec3* axes[3] = {&pose.axisX, &pose.axisY, &pose.axisZ};
      // With scale 2 and an X axis of (0, 1, 0), row 0 becomes (0, 2, 0, 0). The position row
      // below is not scaled, so a piece grows about its own origin.
      for (int row = 0; row < 3; ++row) {
        m[row * 4] = axes[row]->x * s;
        m[row * 4 + 1] = axes[row]->y * s;
        m[row * 4 + 2] = axes[row]->z * s;
        m[row * 4 + 3] = 0.0f;
      }
      m[12] = pose.t.x;
      m[13] = pose.t.y;
      m[14] = pose.t.z;
      m[15] = 1.0f;
      // Matrix and colour belong to the one geometry that all pieces of the model share, so both
      // must be set again before each piece's render call.
      model->geometry->setMaterialColor(piece.colour[0], piece.colour[1], piece.colour[2], piece.colour[3]);
      if (GeometryBody* body = model->geometry->selectLodBody(camera)) body->render(camera, renderer);
      ++m_drawn;
    }
  }
  // A full buffer may have missed some: the next frame looks at more.
  if (found == m_visible.size()) m_visible.resize(m_visible.size() + kVisibleGrowth);
}

}  // namespace crv
