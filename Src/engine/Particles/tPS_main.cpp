/*
 * Builds and tears down the particle root, takes its device objects down and up again, and holds
 * the free PS_ functions that reach the root through g_root. Shader pairs registered before a root
 * exists wait in ShaderQueue() until the constructor takes them over. m_deviceReleased links the
 * device calls to the frame: InvalidateDeviceObjects sets it first, RestoreDeviceObjects clears it
 * last, and in between FrameMove and Render return at once.
 */
#include "engine/Particles/tPS_main.h"

#include <utility>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/ParticleSpriteDrawing.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Random.h"
#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Core/LogOutput.h"
#include "platform/System/Files.h"

namespace crv {
namespace {

// The define list emptied, or back to the back end's own defines where it has some.
void ResetShaderDefines() {
  PS_ShaderDefines().Clear();
  if (EngineBackEnd* backEnd = EngineBackEnd::installed()) backEnd->resetParticleDefines();
}

tPS_main* g_root = nullptr;

struct QueuedShader {
  std::u16string shaderFile;
  std::u16string textureFile;
};
// Built on the first call, so pairs can be queued even while other files' static objects are being
// constructed.
std::vector<QueuedShader>& ShaderQueue() {
  static std::vector<QueuedShader> queue;
  return queue;
}

constexpr size_t kMaxWorkingDirectory = 255;

}  // namespace

tPS_main* PS_Root() { return g_root; }

tPS_main::tPS_main(platform::d3d9::Device* device, std::shared_ptr<platform::d3d9::EffectStateManager> stateManager,
                   uint32_t options)
    : tPS_Element(kRootCode),
      m_options(options),
      m_shaders(std::make_unique<tPS_Shaders>()),
      m_resources(std::make_unique<PS_Resources>()),
      m_stateManager(std::move(stateManager)) {
  // Set before the rest of the body, so that calls below which use PS_Root() find this object. The
  // sprite side has to be made before RestoreDeviceObjects, which calls restoreOn only when there
  // is one.
  g_root = this;
  if (EngineBackEnd* backEnd = EngineBackEnd::installed()) m_spriteDrawing = backEnd->makeParticleSpriteDrawing();
  PS_InitRandom();
  m_shaders->SetStateManager(m_stateManager);
  RestoreDeviceObjects(device);
  m_workingDirectory = platform::CurrentDirectory();
  if (m_workingDirectory.size() > kMaxWorkingDirectory) m_workingDirectory.resize(kMaxWorkingDirectory);
  m_upright = std::make_unique<PS_CornerTable>(PS_CornerTable::kUpright);
  m_flat = std::make_unique<PS_CornerTable>(PS_CornerTable::kFlat);
  std::vector<QueuedShader> queued;
  queued.swap(ShaderQueue());
  for (const QueuedShader& pair : queued) m_shaders->Register(pair.shaderFile.c_str(), pair.textureFile.c_str());
}

// The order matters: the lists are declared before m_shaders, so left to the member destructors
// they would outlive it. Cleared here, the elements are deleted while the shaders, the sprite side
// and g_root are still in place.
tPS_main::~tPS_main() {
  m_pending.Clear();
  m_effects.Clear();
  m_secondPass.Clear();
  m_shaders.reset();
  m_spriteDrawing.reset();
  if (g_root == this) g_root = nullptr;
}

// Appending to m_pending instead of m_effects keeps a running effect pass from growing. StepLists
// moves the entries over after both passes, so an emitter added mid-frame is first stepped by the
// root in the next frame.
void tPS_main::AddEmitter(tPS_Element* emitter) {
  if (emitter == nullptr) return;
  m_pending.Append(emitter);
  emitter->SetParent(this);
  OnEmitterAdded(emitter);
}

void tPS_main::SetStateManager(std::shared_ptr<platform::d3d9::EffectStateManager> manager) {
  m_stateManager = std::move(manager);
  m_shaders->SetStateManager(m_stateManager);
}

intptr_t tPS_main::RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) {
  m_browser = callback;
  const intptr_t root = callback(parent, 3, u"Particle System root", this);
  for (const tPS_list* list : {&m_effects, &m_secondPass, &m_pending}) {
    for (size_t i = 0; i < list->Size(); ++i) {
      if (tPS_Element* element = list->At(i)) element->RegisterInBrowser(callback, root);
    }
  }
  const intptr_t folder = callback(root, 0, u"RESOURCE", nullptr);
  for (size_t i = 0; i < m_resources->Count(); ++i) {
    const ParticleResource& resource = m_resources->At(i);
    // This label stays for records of another kind and for effect records that fail to read.
    std::u16string label = u"resource";
    if (RecordKindOf(resource.bytes.data(), resource.bytes.size()) == ParticleEffectDesc::kKind) {
      ParticleEffectDesc desc;
      if (ReadEffectRecord(resource.bytes.data(), resource.bytes.size(), desc) != 0) {
        label = toWideTemp(std::string(desc.Name()).c_str());
      }
    }
    callback(folder, 0x102, label.c_str(), nullptr);
  }
  return root;
}

void tPS_main::InvalidateDeviceObjects() {
  m_deviceReleased = true;
  m_effects.InvalidateDeviceObjects();
  m_secondPass.InvalidateDeviceObjects();
  if (m_spriteDrawing) m_spriteDrawing->release();
  m_shaders->ReleaseDeviceObjects();
  ResetShaderDefines();
}

void tPS_main::RestoreDeviceObjects(platform::d3d9::Device* device) {
  m_device = device;
  m_shaders->SetDevice(device);
  m_effects.RestoreDeviceObjects(device);
  m_secondPass.RestoreDeviceObjects(device);
  if (m_spriteDrawing) m_spriteDrawing->restoreOn(device);
  m_shaders->RestoreAll();
  ResetShaderDefines();
  m_deviceReleased = false;
}

void tPS_main::Shutdown() {
  m_deviceReleased = true;
  InvalidateDeviceObjects();
  if (EngineBackEnd* backEnd = EngineBackEnd::installed()) backEnd->releaseParticleTextures();
}

void tPS_main::Clear() {
  m_pending.Clear();
  m_effects.Clear();
  m_secondPass.Clear();
  ResetShaderDefines();
  m_shaders->RestoreAll();
}

// True without a root, which lets the functions below use g_root unchecked once this returned
// false.
bool PS_IsFrameMovePaused() { return g_root == nullptr || g_root->FrameMovePaused(); }

void PS_enableFogShaders() {
  if (PS_IsFrameMovePaused()) return;
  PS_ShaderDefines().Add(PS_ShaderDefineList::kUseFog);
  g_root->Shaders().RestoreAll();
}

// Unlike tPS_main::Clear(), this keeps the define list and deletes the shaders instead of
// rebuilding them.
void PS_ClearAll() {
  if (PS_IsFrameMovePaused()) return;
  g_root->PendingList().Clear();
  g_root->EffectList().Clear();
  g_root->SecondPassList().Clear();
  g_root->Shaders().DeleteAll();
}

// A result of -1 covers different outcomes: without a root the pair is stored and registered
// later, under a paused root it is dropped.
int32_t PS_RegisterShader(const char16_t* shaderFile, const char16_t* textureFile) {
  if (g_root == nullptr) {
    // A std::u16string cannot be built from a null pointer, so a null name is stored as an empty
    // one.
    ShaderQueue().push_back({shaderFile != nullptr ? shaderFile : u"", textureFile != nullptr ? textureFile : u""});
    return -1;
  }
  if (g_root->FrameMovePaused()) return -1;
  return g_root->Shaders().Register(shaderFile, textureFile);
}

size_t PS_QueuedShaderCount() { return ShaderQueue().size(); }

void PS_ClearShaderQueue() { ShaderQueue().clear(); }

}  // namespace crv
