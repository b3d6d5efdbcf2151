/*
 * Owns the data tree, the loaders by name and the table of node ids, and passes loading and saving
 * on to a loader. Loaders must be registered, as Initialize does, before LoadRoot or a save, which
 * return false without them. The XML loader comes back here for bytes through ReadResource and
 * WriteResource, which use an installed function if there is one and the resource manager
 * otherwise.
 */
#include "zorez/Data/kvDataManager.h"

#include <string_view>

#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMNodeBinLoader.h"
#include "zorez/Data/kvDMNodeLUALoader.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Stream/kvStream.h"

namespace kv {

static_assert(std::string_view(kvDataManager::kTypeName) == kvResourceConfigReader::kTypeName,
              "the resource manager finds the data manager by the name its interface gives");

namespace {

// Ids handed out in this run; the first is 1 and none is reused.
int32_t g_lastNodeId = 0;

}  // namespace

kvDataManager::kvDataManager() { m_loaders.reserve(100); }

kvDataManager::~kvDataManager() {
  // The tree goes while the id table and loaders still exist, so node teardown can use them.
  m_root.reset();
  m_nodeIds.clear();
}

bool kvDataManager::Initialize() {
  auto xml = std::make_unique<kvDMNodeXmlLoader>(*this);
  // Ownership passes on success: release() stops the unique_ptr from deleting a loader the table
  // now owns. If the name is taken, the new loader is deleted here.
  if (RegisterLoader(u"XML", xml.get())) xml.release();
  auto lua = std::make_unique<kvDMNodeLUALoader>();
  if (RegisterLoader(u"LUA", lua.get())) lua.release();
  auto bin = std::make_unique<kvDMNodeBinLoader>();
  if (RegisterLoader(u"BIN", bin.get())) bin.release();
  return true;
}

bool kvDataManager::Shutdown() {
  m_loaders.clear();
  return true;
}

bool kvDataManager::RegisterLoader(const kvString& name, kvDMNodeLoader* loader) {
  if (!loader || m_loaders.contains(name)) return false;
  m_loaders.emplace(name, std::unique_ptr<kvDMNodeLoader>(loader));
  return true;
}

kvDMNodeLoader* kvDataManager::GetLoader(std::u16string_view name) const {
  auto it = m_loaders.find(kvString(name));
  return it == m_loaders.end() ? nullptr : it->second.get();
}

kvDMNodeXmlLoader* kvDataManager::XmlLoader() const {
  // Null as well when an unrelated class is registered as "XML", so the save calls fail rather
  // than use the wrong type.
  return dynamic_cast<kvDMNodeXmlLoader*>(GetLoader(u"XML"));
}

void kvDataManager::FindNodes(std::u16string_view path, kvDMNodeCollection& collection) {
  if (m_root) m_root->FindNodes(path, collection);
}

kvDMNode* kvDataManager::GetNode(std::u16string_view path) {
  return m_root ? m_root->GetNode(path) : nullptr;
}

bool kvDataManager::LoadRoot(const kvString& file) {
  // The old tree is gone even if the load fails, and m_root stays null until the new one is
  // complete, so lookups from the root find nothing meanwhile.
  m_root.reset();
  auto root = std::make_unique<kvDMNode>(u"root");
  // Load takes its source from these attributes. They also make the root the last stop for
  // SaveNode's climb.
  root->SetAttribute(u"loader", u"XML");
  root->SetAttribute(u"loader_data", file.CStr());
  kvDMNodeLoader* loader = GetLoader(u"XML");
  if (!loader || !loader->Load(*root)) return false;
  m_root = std::move(root);
  return true;
}

bool kvDataManager::SaveNode(kvDMNode* node) {
  for (kvDMNode* n = node; n; n = n->GetParent()) {
    if (const kvString* name = n->GetAttribute(u"loader")) {
      kvDMNodeLoader* loader = GetLoader(*name);
      // The climb ends at the first node with a "loader", even if that loader is unknown or fails;
      // no parent is tried instead.
      return loader && loader->Save(*n);
    }
  }
  return false;
}

bool kvDataManager::SaveNodeAsXml(kvDMNode* node, const kvString& path) {
  kvDMNodeXmlLoader* loader = XmlLoader();
  return loader && node && loader->SaveToFile(*node, path);
}

bool kvDataManager::WriteNodeXml(kvDMNode* node, kvStream& stream) {
  kvDMNodeXmlLoader* loader = XmlLoader();
  return loader && node && loader->SaveToStream(*node, stream);
}

int32_t kvDataManager::AssignNodeId(kvDMNode* node) {
  if (!node) return 0;
  for (const auto& [id, known] : m_nodeIds) {
    if (known == node) return id;
  }
  const int32_t id = ++g_lastNodeId;
  m_nodeIds[id] = node;
  const std::string digits = std::to_string(id);
  node->SetAttribute(u"node_id", kvString(digits.c_str()).CStr());
  return id;
}

kvDMNode* kvDataManager::GetNodeById(int32_t id) const {
  auto it = m_nodeIds.find(id);
  return it == m_nodeIds.end() ? nullptr : it->second;
}

// The table does not own nodes: an entry must go before its node is deleted, or GetNodeById would
// return a dangling pointer.
void kvDataManager::RemoveNodeId(kvDMNode* node) {
  for (auto it = m_nodeIds.begin(); it != m_nodeIds.end(); ++it) {
    if (it->second == node) {
      m_nodeIds.erase(it);
      return;
    }
  }
}

bool kvDataManager::ReadResource(const kvString& path, std::string& bytes) const {
  if (m_resourceReader) return m_resourceReader(path, bytes);
  kvResourceManager* resources = kvResourceManager::Instance();
  if (!resources) return false;
  const int32_t handle = resources->Open(path, kvOpenForReading);
  if (handle < 0) return false;
  // The result is kept so that the handle is closed after a failed read too.
  const bool ok = resources->ReadAll(handle, bytes, kMaxResourceBytes);
  resources->Close(handle);
  return ok;
}

}  // namespace kv

namespace kv {

bool kvDataManager::WriteResource(const kvString& path, std::string_view bytes) const {
  if (m_resourceWriter) return m_resourceWriter(path, bytes);
  kvResourceManager* resources = kvResourceManager::Instance();
  // The limit is 256 << 20 = 268,435,456 bytes, so the cast to 32 bits below loses nothing.
  if (!resources || bytes.size() > kMaxResourceBytes) return false;
  // A file inside a mount is replaced through a temporary name, so a failed save keeps the old
  // file. Bare names (and forms the resource manager refuses) are opened as they are.
  const std::u16string normal = NormaliseResourcePath(path);
  // A normalised "maps/a.xml" takes this way; "a.xml" and "/a.xml" go on to the plain open.
  if (!normal.empty() && normal.front() != u'/' && normal.find(u'/') != std::u16string::npos) {
    return WriteWholeResource(path, bytes, "kv::kvDataManager::WriteResource");
  }
  const int32_t handle = resources->Open(path, kOpenForSaving);
  if (handle < 0) return false;
  uint32_t done = 0;
  const auto size = static_cast<uint32_t>(bytes.size());
  bool ok = size == 0 || (resources->Write(handle, bytes.data(), size, &done) && done == size);
  // Flush stands first so that it runs even after a failed write; the reverse order would skip it.
  ok = resources->Flush(handle) && ok;
  resources->Close(handle);
  return ok;
}

}  // namespace kv
