#pragma once
// crv::colladaLoader: reads a COLLADA physics document through the engine file system and hands
// it to the asset-stream tools, which make a physics collection of it. The physics manager keeps
// the collection per file name and instantiates it with its UserNotify for every insertion.
// Rules: main thread; needs the manager's SDK and scene.
namespace NXU {
class NxuPhysicsCollection;
}

namespace crv {

class PhysicsManager;

class colladaLoader {
 public:
  // Names longer than this read as missing files.
  static constexpr unsigned kMaxNameLength = 258;

  explicit colladaLoader(PhysicsManager& physics) : m_physics(physics) {}
  virtual ~colladaLoader() = default;
  colladaLoader(const colladaLoader&) = delete;
  colladaLoader& operator=(const colladaLoader&) = delete;

  // The collection (released with NXU::releaseCollection), or null without SDK or scene, for a
  // file that cannot be read or is empty, or for no loadable COLLADA physics document.
  NXU::NxuPhysicsCollection* load(const char* fileName);

 private:
  PhysicsManager& m_physics;
};

}  // namespace crv
