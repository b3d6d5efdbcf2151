// Fortification cache files: ready-made fortifications of a map, read at the battle start and
// appended to those the manager holds. The file is a binary archive whose root is the manager in
// its cache form (m_bCacheMode): version 4 writes the fortification vector alone; versions 1-3,
// still read, hold fortifications by value (1, 2) and legacy blocks (2, 3) that are read and
// dropped. A file is taken whole or not at all: what it holds waits in m_pendingCache until the
// pass has succeeded.
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/PrototypeSerializer.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Resource/kvFileStream_RM.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic {

namespace {

constexpr const char* kCacheSignature = "FORTIFICATIONS V 2";

// The integer lists of the legacy prototype table, stored as plain values.
struct PlainIdList {
  static constexpr const char* kTypeName = "class kv::kvList<int>";
  void Serialize(kv::Archive& ar) { ar.Unnamed(ids); }
  std::list<int32_t> ids;
};

bool IsFinitePosition(const Position& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.heading);
}

bool HasOnlyFiniteValues(const LFortification& fortification) {
  if (!IsFinitePosition(fortification.m_Centre)) return false;
  for (const auto* list : {&fortification.m_vecPositions, &fortification.m_vecDoors})
    for (const LFortPosition& position : *list)
      if (!IsFinitePosition(position.m_Position)) return false;
  if (const auto* house = dynamic_cast<const LFortificationHouse*>(&fortification))
    for (const FirepointInfo& firepoint : house->m_listFirepoints)
      if (!IsFinitePosition(firepoint.m_Position) || !std::isfinite(firepoint.m_fHeight)) return false;
  return true;
}

// Links count within the file: each must name one of its count fortifications.
bool HasOwnLinksOnly(const LFortification& fortification, size_t count) {
  for (const int32_t link : fortification.m_vecLinkedFortNumbers)
    if (link < 0 || static_cast<size_t>(link) >= count) return false;
  return true;
}

}  // namespace

// What one cache file held, kept until its pass has ended (cross references of the legacy tail
// are resolved at the end of the pass).
struct LFortificationManager::PendingCache {
  std::vector<std::unique_ptr<LFortification>> fortifications;
  bool before = false;  // versions 1 and 2: the file's fortifications go before the held ones
  // The legacy blocks, read and dropped.
  std::vector<int32_t> teleportation;
  kv::kvMapVector<StPositionRef> references;
  std::vector<int32_t> temp;
  int32_t lastFortNumber = -1;
  std::list<kv::kvString> modifierNames;
  kv::kvMapVector<PlainIdList> prototypeIDs;
  kv::kvString lastFileName;
  int32_t tailValue = 0;
  HouseMap tailMaps[3];
};

void LFortificationManager::PendingCacheDeleter::operator()(PendingCache* pending) const { delete pending; }

void LFortificationManager::serializeCache(kv::Archive& ar) {
  if (ar.IsSaving()) {
    ar.Unnamed(m_conFortifications);
    return;
  }
  m_pendingCache.reset(new PendingCache());
  PendingCache& pending = *m_pendingCache;
  const int32_t version = ar.NodeVersion() == 0 ? 1 : ar.NodeVersion();
  if (version > kArchiveVersion) {
    ar.MarkFailed("LFortificationManager::Serialize", "a cache form of a later version");
    return;
  }
  if (version == 2 || version == 3) {
    ar.Unnamed(pending.teleportation)
        .Unnamed(pending.references)
        .Unnamed(pending.temp)
        .Unnamed(pending.lastFortNumber)
        .Unnamed(pending.modifierNames)
        .Unnamed(pending.prototypeIDs)
        .Unnamed(pending.lastFileName);
  }
  if (version >= 3) {
    ar.Unnamed(pending.fortifications);
  } else {
    std::vector<LFortification> values;
    ar.Unnamed(values);
    for (const LFortification& value : values) pending.fortifications.push_back(std::make_unique<LFortification>(value));
    pending.before = true;
  }
  if (version == 3) {
    ar.Unnamed(pending.tailValue);
    for (HouseMap& map : pending.tailMaps) ar.Unnamed(map);
  }
  if (ar.Failed()) return;
  // Every fortification must be able to hold an id of its own: the ids a file leaves at -1 are
  // chosen from 0..kFortIdLimit - 1, so the manager never holds more than that range names.
  if (pending.fortifications.size() > static_cast<size_t>(kFortIdLimit) - m_conFortifications.size()) {
    ar.MarkFailed("LFortificationManager::Serialize", "more fortifications than the ids 0..31999 can name");
    return;
  }
  for (const auto& fortification : pending.fortifications) {
    if (fortification == nullptr || !HasOwnLinksOnly(*fortification, pending.fortifications.size()) ||
        !HasOnlyFiniteValues(*fortification)) {
      ar.MarkFailed("LFortificationManager::Serialize", "a cache fortification with a foreign link or a value that is not finite");
      return;
    }
  }
}

void LFortificationManager::takePendingCache() {
  std::vector<std::unique_ptr<LFortification>> read = std::move(m_pendingCache->fortifications);
  const bool before = m_pendingCache->before;
  m_pendingCache.reset();
  if (before) {
    for (auto& held : m_conFortifications) read.push_back(std::move(held));
    m_conFortifications = std::move(read);
    return;
  }
  const int32_t offset = static_cast<int32_t>(m_conFortifications.size());
  for (auto& fortification : read) {
    for (int32_t& link : fortification->m_vecLinkedFortNumbers) link += offset;
    m_conFortifications.push_back(std::move(fortification));
  }
}

bool LFortificationManager::readCacheStream(kv::kvStream& stream) {
  bool read = false;
  {
    ArchiveHolder holder;
    kv::Archive* archive = holder.CreateBinarySigned(kCacheSignature);
    m_bCacheMode = true;
    read = kv::LoadRoot(*archive, stream, *this);
    m_bCacheMode = false;
  }
  if (!read || m_pendingCache == nullptr) {
    m_pendingCache.reset();
    return false;
  }
  takePendingCache();
  return true;
}

bool LFortificationManager::LoadCache(const kv::kvString& fileName, bool clearFirst, bool skipBinding) {
  if (clearFirst) clear();
  m_sLastFullFileName = fileName;
  kv::kvFileStream_RM stream;
  if (!stream.Open(fileName, kv::kvOpenRead)) {
    kv::kvLog::Error(u"LFortificationManager: Can't open file stream for file :\n'%s' ", fileName.c_str());
    return false;
  }
  const bool read = readCacheStream(stream);
  stream.Close();
  if (!read) {
    kv::kvLog::Error(u"LFortificationManager: Can't serialize loaded file :\n'%s' ", fileName.c_str());
    return false;
  }
  m_sLastFullFileName = fileName;
  if (!skipBinding) bindFortifications();
  assignFreeFortIDs();
  return true;
}

bool LFortificationManager::SaveCache(const kv::kvString& fileName) {
  if (!fileName.empty()) m_sLastFullFileName = fileName;
  // The whole file is made in memory and replaces the old one only once it is complete, so a save
  // that fails halfway leaves the cache as it was.
  kv::kvMemStream stream;
  bool written = false;
  {
    ArchiveHolder holder;
    kv::Archive* archive = holder.CreateBinarySigned(kCacheSignature);
    m_bCacheMode = true;
    written = kv::SaveRoot(*archive, stream, *this);
    m_bCacheMode = false;
  }
  if (!written) {
    kv::kvLog::Error(u"LFortificationManager: Can't write anything to file :\n'%s' ", m_sLastFullFileName.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes = stream.ToBytes();
  const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!kv::WriteWholeResource(m_sLastFullFileName, file, "LFortificationManager::SaveCache")) {
    kv::kvLog::Error(u"LFortificationManager: Can't open file for writing:\n'%s' ", m_sLastFullFileName.c_str());
    return false;
  }
  return true;
}

}  // namespace logic
