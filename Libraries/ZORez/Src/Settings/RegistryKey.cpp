/*
 * Serves one section from a private in-memory copy of the whole file. The constructor loads that
 * copy and decides whether the key is open; GetType and Read answer from it through Find. Write
 * loads a second copy, edits and saves it, then puts it in place of the first, so this key sees
 * other holders' values only after its own next successful Write.
 */
#include "zorez/Settings/RegistryKey.h"

#include <cstring>

namespace kv {

RegistryKey::RegistryKey(const std::string& filePath, const kvString& section)
    : m_filePath(filePath), m_section(section), m_file(std::make_unique<RegistryFile>()) {
  if (!m_file->Load(m_filePath)) return;
  bool created = false;
  m_file->GetOrAddSection(m_section, &created);
  // A section already in the file needs no write; a new one makes the key open only once it is
  // saved.
  m_open = !created || m_file->Save(m_filePath);
}

const RegistryFile::Value* RegistryKey::Find(const kvString& name) const {
  if (!m_open) return nullptr;
  const RegistryFile::Section* section = m_file->FindSection(m_section);
  if (!section) return nullptr;
  // Values are keyed by lower-case name, so "Width" and "WIDTH" reach the same entry.
  kvString key(name);
  key.MakeLower();
  const auto it = section->values.find(key);
  return it == section->values.end() ? nullptr : &it->second;
}

bool RegistryKey::GetType(const kvString& name, uint32_t& type) const {
  const RegistryFile::Value* value = Find(name);
  if (!value) return false;
  type = value->type;
  return true;
}

bool RegistryKey::Read(const kvString& name, void* buffer, uint32_t& size) const {
  const RegistryFile::Value* value = Find(name);
  if (!value) return false;
  const uint32_t capacity = size;
  // Set before the capacity check, so a caller with too small a buffer still learns the size: a
  // 10-byte value read into 4 bytes gives false and size 10.
  size = static_cast<uint32_t>(value->data.size());
  if (value->data.size() > capacity || (!buffer && size > 0)) return false;
  if (size > 0) std::memcpy(buffer, value->data.data(), size);
  return true;
}

bool RegistryKey::Write(const kvString& name, uint32_t type, const void* data, uint32_t size) {
  if (!m_open || (!data && size > 0)) return false;
  // Read again: another holder may have written since this one opened.
  auto fresh = std::make_unique<RegistryFile>();
  if (!fresh->Load(m_filePath)) return false;
  RegistryFile::Section& section = fresh->GetOrAddSection(m_section);
  kvString key(name);
  key.MakeLower();
  RegistryFile::Value& value = section.values[key];
  // Only a new entry takes the caller's spelling.
  if (value.name.empty()) value.name = name;
  value.type = type;
  value.data.assign(static_cast<const char*>(data), size);
  if (!fresh->Save(m_filePath)) return false;
  // Replaced only after the save, so a failed write leaves the values this key reads unchanged.
  m_file = std::move(fresh);
  return true;
}

}  // namespace kv
