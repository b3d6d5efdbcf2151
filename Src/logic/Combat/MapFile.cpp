#include "logic/Combat/MapFile.h"

#include <string>

#include "logic/Combat/MapFileReader.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Resource/kvCompressedStream.h"
#include "zorez/Stream/ReadWholeStream.h"

namespace logic {

namespace {

// The whole unpacked file: the container's content when it is one, else the file itself.
bool ReadMapBytes(const kv::kvString& path, std::string& bytes) {
  kv::kvCompressedStream compressed;
  if (compressed.Open(path, kv::kvOpenForReading)) {
    return compressed.Seek(0, kv::kvSeekBegin) && kv::ReadWholeStream(compressed, bytes, kv::kvCompressedStream::kMaxFileBytes);
  }
  return kv::ReadWholeResource(path, bytes, kv::kvCompressedStream::kMaxFileBytes);
}

}  // namespace

bool ReadMapFile(std::string_view bytes, std::unique_ptr<Map>& map, std::unique_ptr<LayerGraphSet>& graphs) {
  map.reset();
  graphs.reset();
  MapFileReader reader(bytes);
  char magic[kMapFileMagic.size()] = {};
  auto newMap = std::make_unique<Map>();
  auto newGraphs = std::make_unique<LayerGraphSet>();
  if (!reader.ReadRaw(magic, sizeof(magic)) || std::string_view(magic, sizeof(magic)) != kMapFileMagic ||
      !newMap->Read(reader) || !newGraphs->Read(reader)) {
    kv::kvLog::ErrorOn(kv::kLogChannelFile | kv::kLogChannelStatus, u"Can't load map. Invalid file version.");
    return false;
  }
  // A basin names a node of its layer's graph; one beyond the graph names none.
  for (size_t type = 0; type < newMap->m_layers.size(); ++type)
    newMap->m_layers[type].ForgetBasinsFrom(newGraphs->Get(type).GetNodeCount());
  map = std::move(newMap);
  graphs = std::move(newGraphs);
  return true;
}

bool LoadMapFile(const kv::kvString& path, std::unique_ptr<Map>& map, std::unique_ptr<LayerGraphSet>& graphs) {
  std::string bytes;
  if (!ReadMapBytes(path, bytes)) bytes.clear();  // refused below like a file of another version
  return ReadMapFile(bytes, map, graphs);
}

}  // namespace logic
