#pragma once
// Saved forms of single squads for the transport archive tests: binary bytes both ways, and the
// member names a text archive prints.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/TextArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace transport_test {

template <class T>
std::vector<uint8_t> Save(T& squad) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, squad));
  return stream.ToBytes();
}

template <class T>
bool Load(std::vector<uint8_t> bytes, T& squad) {
  ArchiveHolder holder;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(*holder.CreateBinary(), stream, squad);
}

// The member names the text archive prints at the given depth (two spaces a level), in order;
// below the top level only those of the class's own members, after its base part.
template <class T>
std::vector<std::string> Names(T& squad, size_t depth) {
  TextArchive archive;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(archive, stream, squad));
  const std::vector<uint8_t> bytes = stream.ToBytes();
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> names;
  const std::string indent(2 * depth, ' ');
  bool own = depth == 1;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("  m_", 0) == 0) own = true;
    if (own && line.rfind(indent, 0) == 0 && line.size() > indent.size() && line[indent.size()] != ' ')
      names.push_back(line.substr(indent.size(), line.find(" = ") - indent.size()));
  }
  return names;
}

}  // namespace transport_test
