// The close-up layers' settings in the sound data ("game/main.xml": each closeupper's <layer>
// nodes), read into the data tree and loaded by a layer as the sound system loads them. A layer
// that loads holds settings within their bounds, and its updates (without speakers) make no slot.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/Support/FuzzDataManager.h"
#include "fuzz/Support/FuzzTarget.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundCloseupLayers.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

std::string g_input;

kv::kvDataManager& Manager() {
  static kv::kvDataManager& manager = fuzz::MakeDataManager(g_input, fuzz::DataManagerScope::kProcessInstance);
  return manager;
}

// Loads every node named "layer" below the node (at most 256 of them, 64 deep).
void LoadLayers(kv::kvDMNode* node, int depth, int& left) {
  static snd_evt::_snd_system system;
  for (kv::kvDMNode* child = node->GetFirstChild(); child != nullptr && left > 0; child = child->GetNextSibling()) {
    if (child->GetName() == u"layer") {
      --left;
      InfantryCloseupLayer layer;
      if (!layer.initialize(&system)) std::abort();
      if (layer.load(child)) {
        if (layer.max_playbacks() < 0 || layer.max_playbacks() > SoundUnitCloseupLayer::kMaxPlaybacks) std::abort();
        if (!std::isfinite(layer.time_spawn()) || layer.time_spawn() < 0.0f ||
            layer.time_spawn() > SoundUnitCloseupLayer::kMaxTimeSpawn) {
          std::abort();
        }
        layer.update(1.0f);
        layer.update(2.0f);
        if (!layer.slots().empty()) std::abort();
      }
    }
    if (depth < 64) LoadLayers(child, depth + 1, left);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* xml = static_cast<kv::kvDMNodeXmlLoader*>(Manager().GetLoader(u"XML"));
  g_input.assign(reinterpret_cast<const char*>(data), size);
  kv::kvMemStream stream(g_input.data(), static_cast<uint32_t>(g_input.size()), true);
  std::unique_ptr<kv::kvDMNode> loaded(xml->LoadStream(stream));
  if (loaded == nullptr) return 0;
  int left = 256;
  LoadLayers(loaded.get(), 0, left);
  return 0;
}
