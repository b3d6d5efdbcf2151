#pragma once
// kv::kvResourceManager: the subsystem through which the whole system opens, reads, writes,
// deletes and lists its files.
//
// Rules:
// - Any thread may call it: every public operation holds one recursive lock for its whole run,
//   provider and package calls included. A handle's position belongs to the handle: one thread
//   at a time per handle.
// - Resource paths are lower-cased and "\\" becomes "/" before lookup. "mount/rest" opens the
//   file "rest" of the mount named "mount"; a path without "/" is a bare file name, found in any
//   mount (the last registration of a name wins). A resource path never leaves its mount: "..",
//   empty components and absolute forms ("/...", anything with ":") are refused with an error
//   record. Files outside the mounts open only through OpenFileSystemPath, for trusted callers
//   (the resource configuration, scripts named on the command line, the engine's own files).
// - Handles are signed 32-bit numbers from 0 upwards, never reused within a run; -1 is failure.
// - Open flags: 0x1 read, 0x2 write, 0x10 create (emptying), 0x20 open or create; other bits are
//   handed to the providers unchanged.
// - Failures return false or -1. A missing file is no error and logs nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zorez/Resource/ResourceHandleTable.h"
#include "zorez/Resource/kvResourceProvider.h"
#include "zorez/Subsystem/Subsystem.h"
#include "platform/System/Sync.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvResourceConfigReader;

class kvResourceManager : public SubsystemImpl<kvResourceManager> {
 public:
  static constexpr const char* kTypeName = "kv::kvResourceManager";

  kvResourceManager();
  ~kvResourceManager() override;

  // The resource configuration's file (a file-system path), set before boot.
  void SetConfigFile(const kvString& fileName);

  // Boots the data manager (found by its type name as the kvResourceConfigReader that reads the
  // configuration), creates the providers "file" and "pkg", loads the configuration and mounts
  // each of its mounts in order. Failed mounts are logged and do not fail the boot.
  bool Initialize() override;
  // Closes every handle, releases the name index and the providers and forgets the mounts.
  bool Shutdown() override;

  // Creates the two providers without reading a configuration (Initialize does this first).
  // False when they exist already.
  bool CreateProviders();
  // Mounts one more mount after those of the configuration (tools, tests). False when the mount
  // failed; the mount stays known either way, as a configured one does.
  bool AddMount(const kvString& name, const kvString& type, const kvString& path);
  // The packages of the "pkg" mounts that could not be opened, in mount order: (mount name,
  // package path). A program that needs its packages refuses to start on them.
  std::vector<std::pair<kvString, kvString>> FailedPackageMounts() const;

  // Opens a resource path; the handle, or -1.
  int32_t Open(const kvString& path, uint32_t flags);
  // Opens a file of the file system outside the mounts (a UTF-8-able path, "\\" or "/", matched
  // case-insensitively where the exact name does not exist). For trusted callers only.
  int32_t OpenFileSystemPath(const kvString& path, uint32_t flags);
  bool Close(int32_t handle);
  bool Read(int32_t handle, void* buffer, uint32_t count, uint32_t* done);
  bool Write(int32_t handle, const void* buffer, uint32_t count, uint32_t* done);
  bool Flush(int32_t handle);
  bool Seek(int32_t handle, int32_t offset, int32_t origin, uint32_t* newPosition);
  bool Tell(int32_t handle, uint32_t* position);
  bool GetSize(int32_t handle, uint32_t* size);
  // Reads an open resource whole, from its start to its size; false (and `bytes` empty) when the
  // size is unknown or above maxBytes, or the reads end early. The handle stays open.
  bool ReadAll(int32_t handle, std::string& bytes, uint32_t maxBytes);
  // Deletes a file inside a folder mount (packages refuse).
  bool Delete(const kvString& path);
  // Creates a folder, with its missing parents, inside a folder mount ("mount/rest").
  bool CreateFolder(const kvString& path);
  // Appends "mount/..." for every file of the folder ("mount" or "mount/folder") whose name
  // matches the mask ("*" wildcard, exact case). The list is not cleared first.
  bool Enumerate(const kvString& folderPath, const kvString& mask, std::vector<kvString>* list,
                 bool recursive);
  // The file-system folder behind "mount/folder" of a folder mount, checked or created.
  bool GetMountedFolder(const kvString& path, kvString& out, bool create);
  // Enters or replaces a bare name in the name index (providers, during their mounts).
  bool RegisterResourceName(const kvString& name, kvResourceNameEntry* entry,
                            kvResourceProvider* provider);

  // Path variables: %COMPANY%, %APPLICATION%, %APPDATA% (the per-user configuration folder),
  // %MYDOCUMENTS% (the documents folder), %WORKDIR% (the executable's folder) and %USERDATA%
  // (%MYDOCUMENTS%/%APPLICATION%). Names are case-sensitive. No lock, no manager state.
  // Replaces every %NAME%; false (out untouched) for empty text, an unknown name or a lone "%".
  static bool ExpandVariables(const kvString& text, kvString& out);
  static bool GetPathVariable(const kvString& name, kvString& out);
  // Expands the text, then requires the folder it names to exist, or creates it.
  static bool ExpandPath(const kvString& text, kvString& out, bool create);

  // Number of mounts, for diagnostics and tests.
  size_t MountCount() const;

 private:
  struct HandleRecord {
    kvResourceData data;
    kvResourceProvider* provider = nullptr;
  };
  struct NameRecord {
    kvResourceProvider* provider = nullptr;
    kvResourceNameEntry* entry = nullptr;
  };

  bool RegisterProvider(const kvString& name, std::unique_ptr<kvResourceProvider> provider);
  kvResourceProvider* FindProvider(const kvString& name) const;
  // As FindProvider, with an error record when no provider of that type is registered.
  kvResourceProvider* ProviderOrError(const kvString& type) const;
  kvResourceMount* FindMount(std::u16string_view name);
  bool MountOne(kvResourceMount& mount);
  // Mounts what the reader (the data manager) finds in the configuration file.
  bool LoadConfiguration(kvResourceConfigReader* reader);
  int32_t AddHandle(kvResourceData data, kvResourceProvider* provider);
  HandleRecord* FindHandle(int32_t handle);
  // Splits a normalised path into mount and rest (views into path); false (with an error record
  // naming the method) when the path would leave its mount.
  bool SplitContained(std::u16string_view path, const char16_t* method, std::u16string_view* mount,
                      std::u16string_view* rest);
  // Logs that the path leaves its mount (naming the method); false.
  static bool RefusePath(std::u16string_view path, const char16_t* method);
  void ReleaseNames();

  mutable platform::CriticalSection m_lock;
  kvString m_configFile;
  std::unordered_map<kvString, std::unique_ptr<kvResourceProvider>> m_providers;  // looked up only
  std::vector<std::unique_ptr<kvResourceMount>> m_mounts;  // configuration order
  std::vector<std::pair<kvString, kvString>> m_failedPackages;
  ResourceHandleTable<HandleRecord> m_handles;
  // Open's normalised path and the part inside the mount, kept so that their memory is reused.
  // Open is never re-entered while it uses them.
  kvString m_openPath;
  kvString m_openRest;
  std::unordered_map<kvString, NameRecord> m_names;  // looked up only, never iterated in order
  int32_t m_nextHandle = 0;
};

}  // namespace kv
