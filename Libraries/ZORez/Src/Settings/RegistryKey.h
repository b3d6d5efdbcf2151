#pragma once
// RegistryKey: a scoped holder of one open section of the registry profile. Each holder reads
// the profile file when it opens; each write reads the file again, changes one value and writes
// it back whole, so holders never lose each other's values.
// Rules: main thread (the interface). Every operation returns false when the key is not open.
#include <cstdint>
#include <memory>
#include <string>

#include "zorez/Settings/RegistryFile.h"
#include "zorez/Text/kvString.h"

namespace kv {

class RegistryKey {
 public:
  // A key that is not open.
  RegistryKey() = default;
  // Opens the section of the profile file at `filePath`, creating it (and writing the file) when
  // missing. The key stays closed when the file cannot be read or written.
  RegistryKey(const std::string& filePath, const kvString& section);
  ~RegistryKey() = default;
  RegistryKey(RegistryKey&&) = default;
  RegistryKey& operator=(RegistryKey&&) = default;

  bool IsOpen() const { return m_open; }
  // The type of a value; false when the value is missing.
  bool GetType(const kvString& name, uint32_t& type) const;
  // Copies the value's bytes into `buffer`; on entry `size` is the buffer's size, on return the
  // value's. False when the value is missing or does not fit (nothing copied then).
  bool Read(const kvString& name, void* buffer, uint32_t& size) const;
  // Writes a value with its type; false when the file could not be written.
  bool Write(const kvString& name, uint32_t type, const void* data, uint32_t size);

 private:
  const RegistryFile::Value* Find(const kvString& name) const;

  std::string m_filePath;
  kvString m_section;
  std::unique_ptr<RegistryFile> m_file;  // as read at the last open or write
  bool m_open = false;
};

}  // namespace kv
