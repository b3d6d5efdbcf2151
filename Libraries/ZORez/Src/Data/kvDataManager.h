#pragma once
// kv::kvDataManager: the long-lived service that owns the data tree, its loaders, the node-id
// table and the data lock; also the entry to data types and named constants (Data/kvDataTypes.h).
//
// Rules:
// - Main thread for everything but the lock: the tree is loaded and changed on the main thread.
//   Code on other threads holds the data lock (DataLockGuard) while it reads the tree; writers
//   that run while others may read take it too. The lock is recursive.
// - The manager owns the root (and so the whole tree) and the loaders.
// - Loaders read and write resource paths through ReadResource and WriteResource: the functions
//   given with SetResourceReader/SetResourceWriter (tools, tests), else the resource manager;
//   nothing is read or written on the file system behind its back.
// - Lookups report absence by null or false; nothing throws.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLoader.h"
#include "zorez/Resource/kvResourceConfigReader.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvDMNodeCollection;
class kvDMNodeXmlLoader;
class kvStream;
class DM_FieldInfoBase;
struct DataType;

// Data-type functions: the field enumerator (creates a descriptor of field `index` bound to the
// object, owned by the caller; false past the last field), creation of a zero-initialised object
// and its destruction (deletes *object and sets it to null).
using DataTypeEnumerator = bool (*)(void* object, int index, DM_FieldInfoBase** field);
using DataTypeCreate = void* (*)();
using DataTypeDestroy = void (*)(void** object);

class kvDataManager : public SubsystemImpl<kvDataManager>, public kvResourceConfigReader {
 public:
  static constexpr const char* kTypeName = "kv::kvDataManager";

  // Reads the whole file at a resource path into bytes; false when it cannot be opened or read.
  using ResourceReader = std::function<bool(const kvString& path, std::string& bytes)>;
  // Replaces the whole file at a resource path with the bytes; false when it cannot.
  using ResourceWriter = std::function<bool(const kvString& path, std::string_view bytes)>;

  kvDataManager();
  ~kvDataManager() override;

  // Creates the loaders "XML", "LUA" and "BIN" (those that exist in this build). True.
  bool Initialize() override;
  // Deletes every loader; the tree stays. True.
  bool Shutdown() override;

  // Adopts the loader under the name; false (loader not adopted, caller still owns it) when taken.
  bool RegisterLoader(const kvString& name, kvDMNodeLoader* loader);
  kvDMNodeLoader* GetLoader(std::u16string_view name) const;
  kvDMNodeLoader* GetLuaLoader() const { return GetLoader(u"LUA"); }
  // The resource manager's configuration, read with the XML loader (kvDataManager_resources.cpp).
  bool ReadResourceConfig(const kvString& file, std::vector<kvResourceMount>& mounts) override;

  kvDMNode* GetRoot() const { return m_root.get(); }
  // Queries from the root; nothing when there is no root.
  void FindNodes(std::u16string_view path, kvDMNodeCollection& collection);
  kvDMNode* GetNode(std::u16string_view path);
  // Replaces the tree with a node "root" filled by the XML loader from the file. False (and no
  // root) when there is no XML loader or it fails.
  bool LoadRoot(const kvString& file);
  // Saves the subtree of the nearest node at or above `node` that has a "loader" attribute, with
  // that loader. False when there is none.
  bool SaveNode(kvDMNode* node);
  // The node's whole subtree as an XML file at a path of the file system.
  bool SaveNodeAsXml(kvDMNode* node, const kvString& path);
  bool SaveRootAsXml(const kvString& path) { return SaveNodeAsXml(m_root.get(), path); }
  // The node's whole subtree as UTF-8 XML into the stream.
  bool WriteNodeXml(kvDMNode* node, kvStream& stream);

  // Node ids: AssignNodeId hands out 1, 2, ... (never reused within a run), records it in the
  // table and in the node's "node_id" attribute; the same node keeps its id. Null gives 0.
  int32_t AssignNodeId(kvDMNode* node);
  kvDMNode* GetNodeById(int32_t id) const;
  void RemoveNodeId(kvDMNode* node);

  // The data lock.
  void LockData() {
    m_dataLock.lock();
    ++HeldDepth();
  }
  void UnlockData() {
    --HeldDepth();
    m_dataLock.unlock();
  }
  // Enters the lock when no other thread holds it; false otherwise.
  bool TryLockData() {
    if (!m_dataLock.try_lock()) return false;
    ++HeldDepth();
    return true;
  }
  // A thread that waits for the main thread, whose frames take the lock, must not hold it while it
  // waits: it lets go of every level it holds (their number returned, 0 when it holds none) and
  // takes them again afterwards. The tree may change meanwhile.
  int32_t ReleaseHeldData() {
    const int32_t depth = HeldDepth();
    for (int32_t level = 0; level < depth; ++level) UnlockData();
    return depth;
  }
  void RetakeHeldData(int32_t depth) {
    for (int32_t level = 0; level < depth; ++level) LockData();
  }
  class DataLockGuard {
   public:
    explicit DataLockGuard(kvDataManager& manager) : m_manager(manager) { m_manager.LockData(); }
    ~DataLockGuard() { m_manager.UnlockData(); }
    DataLockGuard(const DataLockGuard&) = delete;
    DataLockGuard& operator=(const DataLockGuard&) = delete;

   private:
    kvDataManager& m_manager;
  };

  // Data types and named constants (Data/kvDataTypes.h). Static: registrations run in static
  // initialisers, before any manager exists. A name registered twice keeps the first (false).
  static bool RegisterNamedConstant(const kvString& name, const Variant& value);
  // The constant's value, or null.
  static const Variant* GetNamedConstant(std::u16string_view name);
  static bool RegisterType(const char16_t* name, DataTypeEnumerator enumerator, DataTypeCreate create,
                           DataTypeDestroy destroy);
  static const DataType* GetType(std::u16string_view name);
  // The value a text of a data file stands for: "$NAME" a named constant, "0x1F" hexadecimal,
  // "12" an integer, "1.5" a float, "" integer 0, anything else owned text.
  static Variant ParseValue(std::u16string_view text);
  // A new object of the type filled from the node (the caller frees it with the type's destroy
  // function); null for a null node or an unknown type.
  static void* CreateObject(kvDMNode* node, std::u16string_view typeName);
  // Fills an existing object from the node; false for a null node or object or an unknown type.
  static bool FillObject(kvDMNode* node, std::u16string_view typeName, void* object);
  // Builds the node's binary object from its "has_binary" type, when that type exists.
  static void CreateBinaryObject(kvDMNode* node);
  // Writes the node's binary object into new child nodes, one per field; false when the node has
  // no binary object or the type is unknown.
  static bool StoreObject(kvDMNode* node, std::u16string_view typeName);

  // Resources larger than this are not read whole.
  static constexpr uint32_t kMaxResourceBytes = uint32_t{256} << 20;
  // The resource manager's open mode for replacing a data file (reading one: kvOpenForReading).
  static constexpr uint32_t kOpenForSaving = 0x12;

  // Replaces where ReadResource reads from; an empty reader goes back to the resource manager.
  void SetResourceReader(ResourceReader reader) { m_resourceReader = std::move(reader); }
  // The whole resource at the path; false when there is no reader or resource manager, the file
  // cannot be opened or read, or it is larger than kMaxResourceBytes.
  bool ReadResource(const kvString& path, std::string& bytes) const;
  // The same for writing: the writer given with SetResourceWriter, else the resource manager
  // (which keeps the path inside its mount). A file of a folder mount is written under a
  // temporary name and renamed, so a failed write leaves the old file.
  void SetResourceWriter(ResourceWriter writer) { m_resourceWriter = std::move(writer); }
  bool WriteResource(const kvString& path, std::string_view bytes) const;

 private:
  kvDMNodeXmlLoader* XmlLoader() const;

  std::unordered_map<kvString, std::unique_ptr<kvDMNodeLoader>> m_loaders;
  std::map<int32_t, kvDMNode*> m_nodeIds;
  std::unique_ptr<kvDMNode> m_root;
  std::recursive_mutex m_dataLock;
  // The levels of the lock the calling thread holds (one data manager is in use at a time).
  static int32_t& HeldDepth() {
    static thread_local int32_t depth = 0;
    return depth;
  }
  ResourceReader m_resourceReader;
  ResourceWriter m_resourceWriter;
};

}  // namespace kv
