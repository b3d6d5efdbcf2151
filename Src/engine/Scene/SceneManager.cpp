#include "engine/Scene/SceneManager.h"

#include "engine/Archive/EngineArchive.h"

namespace crv {
namespace {

SceneManager*& Instance() {
  static SceneManager* scene = nullptr;
  return scene;
}

}  // namespace

SceneManager::SceneManager(Renderer* renderer) : m_renderer(renderer) {
  if (Instance() == nullptr) Instance() = this;
}

SceneManager::~SceneManager() {
  if (Instance() == this) Instance() = nullptr;
}

SceneManager* SceneManager::instance() { return Instance(); }

void SceneManager::serialize(kv::Archive& ar) { archive::identified(ar, m_geometryManager); }

}  // namespace crv
