#pragma once
// A resource manager over folders and packages made in a temporary home.
#include <map>
#include <string>

#include "zorez/Resource/kvResourceManager.h"
#include "tests/Support/TempHome.h"

namespace test {

class ResourceFixture : public TempHomeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the temporary home, creating its folders.
  void Put(const std::string& relative, const std::string& bytes) const;
  // Builds a package below the home from files given by entry name (folders get their entries).
  void MakePackage(const std::string& relative, const std::map<std::string, std::string>& files,
                   uint32_t flags = 0x13) const;
  // The whole content of a resource, or "<missing>" when it does not open.
  std::string ReadResource(const std::u16string& path);
  std::u16string Wide(const std::string& text) const { return kv::kvString::FromUtf8(text); }

  kv::kvResourceManager m_rm;
};

}  // namespace test
