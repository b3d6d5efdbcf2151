#include "engine/Main/SceneArchive.h"

#include <string>
#include <utility>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/Timer.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/GrassManager.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "platform/System/Files.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Stream/kvMemStream.h"

namespace crv {
namespace {

// The grass manager's node when the engine has none (no scene manager made one): empty.
constexpr const char* kGrassManagerTypeName = "class crv::GrassManager";

std::string SceneFilePath() { return platform::JoinPath(platform::CurrentDirectory(), kSceneFileName); }

}  // namespace

bool writeScene(crvMain& main, std::string& bytes) {
  bytes.clear();
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*archive, stream, main)) return false;
  const std::vector<uint8_t> content = stream.ToBytes();
  bytes.assign(content.begin(), content.end());
  return true;
}

bool readScene(crvMain& main, const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) {
    kv::kvLog::ErrorA("crv::readScene: %llu bytes are more than a scene file holds", static_cast<unsigned long long>(size));
    return false;
  }
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  kv::kvMemStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
  main.beginSceneRead();
  const bool loaded = kv::LoadRoot(*archive, stream, main);
  const bool flagsNewsDue = main.endSceneRead();
  // The pass is over, whole or cut short: what the pools list and nothing holds goes.
  if (crvMain::pRenderer != nullptr) crvMain::pRenderer->releaseUnheldResources();
  if (crvMain::pSceneManager != nullptr) {
    crvMain::pSceneManager->publishLoadedSceneGraph();
    // The batched nodes' frame-update entries are not in the file: the nodes register again.
    MonoGeomNode::rejoinScene(crvMain::pSceneManager);
  }
  // The news that the flags may have changed comes once the loaded graph is live, so that what it
  // makes (the static shadow camera when shadows are on) is queued in that graph.
  if (flagsNewsDue) main.invokeEvent(crv::EngineEvent::kFlagsChanged, 0, nullptr);
  return loaded;
}

}  // namespace crv

void ArchiveSerialize(kv::Archive& ar, crvMain& main) { main.serialize(ar); }

bool crvMain::save() {
  std::string bytes;
  const std::string path = crv::SceneFilePath();
  if (!crv::writeScene(*this, bytes)) {
    kv::kvLog::ErrorA("crvMain::save: the scene could not be archived; '%s' is left as it was", path.c_str());
    return false;
  }
  return kv::WriteWholeResource(kv::kvString::FromUtf8(path), bytes, "crvMain::save");
}

bool crvMain::load() {
  const std::string path = crv::SceneFilePath();
  std::string bytes;
  if (!kv::ReadWholeResource(kv::kvString::FromUtf8(path), bytes, kv::GetArchiveLimits().maxBytes)) {
    kv::kvLog::ErrorA("crvMain::load: can't read '%s'; the scene is left as it was", path.c_str());
    return false;
  }
  if (!crv::readScene(*this, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    kv::kvLog::ErrorA("crvMain::load: '%s' is damaged; what was read before the fault stays", path.c_str());
    return false;
  }
  return true;
}

void crvMain::serialize(kv::Archive& ar) {
  using namespace crv;
  const bool loading = ar.IsLoading();
  Renderer* renderer = pRenderer;
  SceneManager* scene = pSceneManager;
  // 1. The main camera's level-of-detail scale and shift (the renderer keeps them).
  const float lodScale = renderer ? renderer->lodScale() : 1.0f;
  const float lodShift = renderer ? renderer->lodShift() : 0.0f;
  // 2. The timer, as a value of its dynamic type.
  archive::embedded(ar, *getEngineTimer());
  // 3-5. The mode word, the emptied scene (loading), the physics items kept aside.
  m_mode = loading ? 1 : 2;
  if (loading) cleanUpScene();
  if (scene != nullptr) scene->parkPhysicsItems();
  // 6. The renderer as an identified value: resources elsewhere may refer to it.
  if (renderer != nullptr) archive::identified(ar, *renderer);
  // 7. The scene manager.
  if (scene != nullptr) archive::embedded(ar, *scene);
  // 8. The renderer hears that a load finished.
  if (loading && renderer != nullptr) renderer->reloadShaders();
  // 9. The grass manager.
  if (GrassManager* grass = GrassManager::instance()) {
    archive::embedded(ar, *grass);
  } else if (!ar.Failed()) {
    kv::Detail::ValueNode(ar, this, kGrassManagerTypeName, [] {});
  }
  // 10. The mode word back, the physics items back into the simulation.
  m_mode = 0;
  if (scene != nullptr) scene->restorePhysicsItems();
  // 11. The sky box: saving always writes these; loading keeps what the file holds.
  m_skyBoxRadius = 2000.0f;
  m_skyBoxPosition = crvVec3{512.0f, 0.0f, 512.0f};
  archive::value(ar, m_skyBoxRadius);
  archive::embedded(ar, m_skyBoxPosition);
  // 12. The camera's values back; the screen size again, so that a camera read from the file
  // takes the window's aspect; then the news that the flags may have changed.
  if (renderer != nullptr) {
    renderer->setModelsLodsDistScale(lodScale);
    renderer->setModelsLodsDistShift(lodShift);
    renderer->setScreenSize(static_cast<int32_t>(renderer->getScreenWidth()),
                            static_cast<int32_t>(renderer->getScreenHeight()));
  }
  // Within readScene (a load whole or cut short) the news waits until the loaded scene graph is live.
  invokeEvent(crv::EngineEvent::kFlagsChanged, 0, nullptr);
}
