// The SDK of the physics services over Bullet: its parameters, scenes and height fields, and the
// hook that sends Bullet's allocations to the user allocator while the SDK lives.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {
namespace {

// Bullet's hook is global: every SDK alive at once shares the first one's allocator.
NxUserAllocator* g_allocator = nullptr;
// Counts the live SDKs. NxCreatePhysicsSDK installs the hook when it is 0, and release() removes
// it when it is back to 0.
int g_sdks = 0;

void* AllocateThroughUser(size_t size) { return g_allocator->malloc(size); }
void FreeThroughUser(void* memory) { g_allocator->free(memory); }

// Owns every scene, height field and mesh it makes. The raw pointers it hands out stay valid only
// while a list here, or for shared objects another holder, keeps them.
class Sdk final : public NxPhysicsSDK {
 public:
  // The array has no initial values of its own, so getParameter would read garbage for a parameter
  // that was not set.
  Sdk() { m_parameters.fill(0.0f); }

  NxHWVersion getHWVersion() const override {
    return NxRuntime().reportHardware ? NX_HW_VERSION_ATHENA_1_0 : NX_HW_VERSION_NONE;
  }

  bool setParameter(NxParameter parameter, float value) override {
    // The value indexes m_parameters directly, so a number outside 0 to NX_PARAMS_NUM_VALUES - 1
    // has to stop here.
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES) return false;
    m_parameters[static_cast<size_t>(parameter)] = value;
    return true;
  }

  float getParameter(NxParameter parameter) const override {
    if (parameter < 0 || parameter >= NX_PARAMS_NUM_VALUES) return 0.0f;
    return m_parameters[static_cast<size_t>(parameter)];
  }

  NxScene* createScene(const NxSceneDesc& desc) override {
    NxRuntimeSettings& runtime = NxRuntime();
    if (runtime.failSceneCreations > 0) {
      // Each failure uses up one count: with 2, the next two calls answer null and the third makes
      // a scene.
      --runtime.failSceneCreations;
      return nullptr;
    }
    m_scenes.push_back(std::make_unique<Scene>(desc));
    return m_scenes.back().get();
  }

  void releaseScene(NxScene& scene) override {
    // Erasing the unique_ptr destroys the scene at once. A scene this SDK does not hold matches
    // nothing and is left alone.
    std::erase_if(m_scenes, [&scene](const std::unique_ptr<Scene>& held) { return held.get() == &scene; });
  }

  uint32_t getNbScenes() const override { return static_cast<uint32_t>(m_scenes.size()); }

  NxHeightField* createHeightField(const NxHeightFieldDesc& desc) override {
    // A stride above the sample size passes, so samples may sit inside larger records; a smaller
    // one would make them overlap.
    if (desc.nbRows < 2 || desc.nbColumns < 2 || desc.samples == nullptr || desc.format != NX_HF_S16_TM ||
        desc.sampleStride < sizeof(NxHeightFieldSample)) {
      return nullptr;
    }
    m_heightFields.push_back(std::make_shared<HeightField>(desc));
    return m_heightFields.back().get();
  }

  void releaseHeightField(NxHeightField& heightField) override {
    std::erase_if(m_heightFields,
                  [&heightField](const std::shared_ptr<HeightField>& held) { return held.get() == &heightField; });
  }

  NxConvexMesh* createConvexMesh(const NxMemoryReadBuffer& stream) override {
    std::shared_ptr<Mesh> mesh = Mesh::read(stream, NX_COOKED_CONVEX);
    if (!mesh) return nullptr;
    m_meshes.push_back(mesh);
    // The raw pointer outlives the local shared_ptr because m_meshes took a hold on the line
    // before.
    return mesh.get();
  }

  NxTriangleMesh* createTriangleMesh(const NxMemoryReadBuffer& stream) override {
    std::shared_ptr<Mesh> mesh = Mesh::read(stream, NX_COOKED_TRIANGLES);
    if (!mesh) return nullptr;
    m_meshes.push_back(mesh);
    return mesh.get();
  }

  // One Mesh class stands behind both interfaces, so the cast to it gives drop() the same address
  // that the list stores.
  void releaseConvexMesh(NxConvexMesh& mesh) override { drop(static_cast<Mesh*>(&mesh)); }
  void releaseTriangleMesh(NxTriangleMesh& mesh) override { drop(static_cast<Mesh*>(&mesh)); }

  void release() override {
    m_scenes.clear();
    m_heightFields.clear();
    m_meshes.clear();
    // Nothing after this line may touch a member; only globals are read. The hook is reset
    // afterwards so that blocks freed by the destructors still go back to the allocator they came
    // from.
    delete this;
    // With the last SDK every Bullet block went back; later Bullet users get the plain allocator.
    if (--g_sdks == 0 && g_allocator != nullptr) {
      btAlignedAllocSetCustom(nullptr, nullptr);
      g_allocator = nullptr;
    }
  }

 private:
  void drop(const Mesh* mesh) {
    std::erase_if(m_meshes, [mesh](const std::shared_ptr<Mesh>& held) { return held.get() == mesh; });
  }

  std::array<float, NX_PARAMS_NUM_VALUES> m_parameters;
  std::vector<std::shared_ptr<Mesh>> m_meshes;
  std::vector<std::unique_ptr<Scene>> m_scenes;
  std::vector<std::shared_ptr<HeightField>> m_heightFields;
};

}  // namespace
}  // namespace nxbullet

NxRuntimeSettings& NxRuntime() {
  static NxRuntimeSettings settings;
  return settings;
}

NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t sdkVersion, NxUserAllocator* allocator, void* /*outputStream*/,
                                 const NxPhysicsSDKDesc& /*desc*/) {
  using namespace nxbullet;
  if (sdkVersion != NX_PHYSICS_SDK_VERSION || NxRuntime().runtimeMissing) return nullptr;
  // Bullet's blocks of live SDKs came from one allocator (or none): another cannot join them.
  if (g_sdks > 0 && allocator != g_allocator) return nullptr;
  // A null allocator leaves both the hook and g_allocator alone, which is why release() tests
  // g_allocator before it resets anything.
  if (g_sdks == 0 && allocator != nullptr) {
    g_allocator = allocator;
    btAlignedAllocSetCustom(&AllocateThroughUser, &FreeThroughUser);
  }
  ++g_sdks;
  return new Sdk();
}
