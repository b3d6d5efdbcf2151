#pragma once
// The root's effect resources: every effect file loaded so far, with its id (from 1, never reused;
// a reload keeps the id), its name (compared without regard to case) and its record bytes, which
// the resource owns. Effects are played by id (PS_Play.h).
// Rules: main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace crv {

struct ParticleEmitterDesc;

struct ParticleResource {
  int32_t reserved = 0;
  int32_t id = 0;
  std::u16string name;
  std::vector<uint8_t> bytes;
};

class PS_Resources {
 public:
  // Characters of a name that are kept.
  static constexpr size_t kMaxName = 127;
  // Copies by id are refused above this.
  static constexpr size_t kMaxCopy = 128000;

  // The resource with that name, loaded on first use; with reload an existing one is loaded again
  // and keeps its id. Null when the file is missing or holds no effect record.
  const ParticleResource* GetResource(const std::u16string& fileName, bool reload);
  // Reads the file and stores its record (effect records with their shaders registered); null
  // when it is missing or of an unknown kind.
  const ParticleResource* LoadResource(const std::u16string& fileName);
  // A new resource holding a copy of the bytes, with the next id; null (and a log record) for no
  // bytes.
  const ParticleResource* SaveNewResouce(const uint8_t* bytes, size_t count, const std::u16string& name);
  const ParticleResource* ById(int32_t id) const;
  const ParticleResource* ByName(const std::u16string& name) const;
  // A copy of the record bytes; empty for an unknown id or a record above kMaxCopy bytes.
  std::vector<uint8_t> CopyById(int32_t id) const;

  size_t Count() const { return m_resources.size(); }
  const ParticleResource& At(size_t index) const { return *m_resources[index]; }
  void Clear() { m_resources.clear(); }

  // Loading registers the batch shaders of every description in a file first.
  void SetPreRegister(bool on) { m_preRegister = on; }
  bool PreRegister() const { return m_preRegister; }

 private:
  const ParticleResource* Load(const std::u16string& fileName, int32_t keepId);
  const ParticleResource* Store(std::vector<uint8_t> bytes, const std::u16string& name, int32_t id);

  std::vector<std::unique_ptr<ParticleResource>> m_resources;
  int32_t m_lastId = 0;
  bool m_preRegister = false;
};

// The description's batch shader: -1, or for batched particles the registered pair's id.
void RegisterEmitterShaders(ParticleEmitterDesc& desc);

}  // namespace crv
