/*
 * Turns particle files into stored records that are looked up by name or id. GetResource searches
 * the list first and falls back to Load, which reads the file, checks its record by kind,
 * registers batch shaders and passes the bytes to Store. Store is the one place that assigns ids
 * and appends. Returned pointers belong to the list and last until their entry is reloaded or the
 * list is cleared.
 */
#include "engine/Particles/PS_Resources.h"

#include <algorithm>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/FileBlob.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_main.h"

namespace crv {
namespace {

// Folds only the ASCII letters A to Z; other characters must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

// Stored and searched names are cut the same way, so a long name still finds its entry, and two
// names that agree in their first 127 characters count as the same.
std::u16string Kept(const std::u16string& name) { return name.substr(0, PS_Resources::kMaxName); }

void RegisterAll(ParticleEffectDesc& effect) {
  for (auto& emitter : effect.emitters) RegisterEmitterShaders(*emitter);
}

}  // namespace

void RegisterEmitterShaders(ParticleEmitterDesc& desc) {
  // Set before the kind is checked, so a description that is not batched drops any shader id it
  // was read with.
  desc.SetShaderId(-1);
  if (desc.ParticleKind() != ParticleEmitterDesc::kBatchedParticle) return;
  const std::u16string shader = toWideTemp(std::string(desc.ShaderFile()).c_str());
  const std::u16string texture = toWideTemp(std::string(desc.TextureFile()).c_str());
  desc.SetShaderId(PS_RegisterShader(shader.c_str(), texture.c_str()));
}

const ParticleResource* PS_Resources::ByName(const std::u16string& name) const {
  const std::u16string kept = Kept(name);
  for (const auto& resource : m_resources) {
    if (SameName(resource->name, kept)) return resource.get();
  }
  return nullptr;
}

const ParticleResource* PS_Resources::ById(int32_t id) const {
  for (const auto& resource : m_resources) {
    if (resource->id == id) return resource.get();
  }
  return nullptr;
}

std::vector<uint8_t> PS_Resources::CopyById(int32_t id) const {
  const ParticleResource* resource = ById(id);
  // A record of exactly 128000 bytes is still copied. The caller can't tell a refused copy from an
  // unknown id.
  if (resource == nullptr || resource->bytes.size() > kMaxCopy) return {};
  return resource->bytes;
}

const ParticleResource* PS_Resources::GetResource(const std::u16string& fileName, bool reload) {
  const ParticleResource* existing = ByName(fileName);
  if (existing != nullptr && !reload) return existing;
  int32_t keepId = 0;
  if (existing != nullptr) {
    // The id is saved before the erase, which frees the old resource and ends the life of pointers
    // to it. If the load then fails, null is returned and the old entry is gone.
    keepId = existing->id;
    m_resources.erase(std::find_if(m_resources.begin(), m_resources.end(),
                                   [existing](const auto& r) { return r.get() == existing; }));
  }
  return Load(fileName, keepId);
}

// Does not look for an entry of the same name: each successful call appends one with a new id,
// while ByName keeps returning the first.
const ParticleResource* PS_Resources::LoadResource(const std::u16string& fileName) { return Load(fileName, 0); }

const ParticleResource* PS_Resources::Load(const std::u16string& fileName, int32_t keepId) {
  FileBlob blob;
  blob.Load(fileName.c_str(), FileBlob::kReadNow);
  if (!blob.IsLoaded()) return nullptr;
  const uint8_t* data = blob.Data();
  const size_t size = static_cast<size_t>(blob.Size());
  std::vector<uint8_t> record;
  switch (RecordKindOf(data, size)) {
    case ParticleEffectDesc::kKind: {
      ParticleEffectDesc effect;
      // A failed read leaves the record empty, which is how all kinds reach the common error exit
      // below.
      if (ReadEffectRecord(data, size, effect) == 0) break;
      RegisterAll(effect);
      // The effect is written out again instead of copying the file's bytes, because registration
      // has just changed the shader ids in its emitters.
      AppendEffectRecord(effect, record);
      break;
    }
    case ParticleEmitterDesc::kKind: {
      ParticleEmitterDesc emitter;
      if (ReadEmitterRecord(data, size, emitter) == 0) break;
      RegisterEmitterShaders(emitter);
      // Here the file's bytes are kept as they are; the ids registered above live only in the
      // local description.
      record.assign(data, data + size);
      break;
    }
    case ParticleLodEffectDesc::kKind: {
      ParticleLodEffectDesc lod;
      if (ReadLodEffectRecord(data, size, lod) == 0) break;
      if (m_preRegister) {
        for (auto& effect : lod.effects) RegisterAll(*effect);
      }
      record.assign(data, data + size);
      break;
    }
    default:
      break;
  }
  if (record.empty()) {
    PS_LogErrorF("PS:: ERROR : LoadResource - no effect record in %s", toNarrowTemp(fileName.c_str()));
    return nullptr;
  }
  return Store(std::move(record), fileName, keepId);
}

const ParticleResource* PS_Resources::SaveNewResouce(const uint8_t* bytes, size_t count, const std::u16string& name) {
  if (bytes == nullptr || count == 0) {
    PS_LogError("PS:: ERROR : SaveNewResouce");
    return nullptr;
  }
  return Store(std::vector<uint8_t>(bytes, bytes + count), name, 0);
}

const ParticleResource* PS_Resources::Store(std::vector<uint8_t> bytes, const std::u16string& name, int32_t id) {
  auto resource = std::make_unique<ParticleResource>();
  // Only a reload passes an id above 0. Clear leaves m_lastId alone, so ids handed out before it
  // are not given out again.
  resource->id = id > 0 ? id : ++m_lastId;
  resource->name = Kept(name);
  resource->bytes = std::move(bytes);
  m_resources.push_back(std::move(resource));
  return m_resources.back().get();
}

}  // namespace crv
