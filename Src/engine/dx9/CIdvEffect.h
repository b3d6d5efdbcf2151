#pragma once
// CIdvEffect: the forest renderer's effect. Its text and every include are read through the
// engine file system, so effects live in package files like all data; includes are resolved
// relative to the effect's own folder ("../" climbs, never above that folder). The effect is made
// on the Direct3D 9 device in the engine renderer's effect pool, with its state manager.
// Rules: main thread. Load again to replace the effect; every handle of the old one is then gone.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vegetation/ForestEffectFile.h"
#include "platform/D3D9/D3DXEffect.h"

class CIdvEffect {
 public:
  // Where effects are made: the device, the engine renderer's pool and its state manager.
  struct Context {
    platform::d3d9::Device* device = nullptr;
    platform::d3d9::EffectPool* pool = nullptr;
    std::shared_ptr<platform::d3d9::EffectStateManager> stateManager;
  };

  // Loads `fileName` with the macros. The error text, empty on success; on failure no effect.
  std::string Load(const std::string& fileName, const std::vector<platform::d3d9::EffectMacro>& macros,
                   const Context& context);
  platform::d3d9::Effect* Get() const { return m_effect.get(); }
  // A technique or a parameter by name; 0 when the effect lacks it (a parameter is reported
  // "Failed to find FX constant [name]").
  platform::d3d9::EffectHandle Technique(const char* name) const;
  platform::d3d9::EffectHandle Parameter(const char* name) const;

 private:
  std::shared_ptr<platform::d3d9::Effect> m_effect;
};
