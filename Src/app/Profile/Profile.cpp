#include "app/Profile/Profile.h"

#include <string>
#include <vector>

#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Files.h"
#include "zorez/Text/kvVariant.h"

namespace app {
namespace {

constexpr std::u16string_view kCampaignVariable = u"$CURRENT_CAMPAIGN";

// The first child of `parent` named `name` whose "id" attribute is `id`.
kv::kvDMNode* FindChildWithId(kv::kvDMNode* parent, std::u16string_view name, const kv::kvString& id) {
  for (kv::kvDMNode* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() != name) continue;
    const kv::kvString* childId = child->GetAttribute(u"id");
    if (childId && *childId == id) return child;
  }
  return nullptr;
}

void CopyAttributes(kv::kvDMNode* target, const kv::kvDMNode* source) {
  for (const auto& [name, text] : const_cast<kv::kvDMNode*>(source)->GetAttributes())
    target->SetAttribute(name.c_str(), text.c_str());
}

}  // namespace

Profile::Profile() = default;
Profile::~Profile() = default;

bool Profile::Initialize() {
  constexpr const char* kMethod = "app::Profile::Initialize";
  if (!kv::SubsystemRegistry::Require(this, kv::kvResourceManager::Instance(), kMethod, "kvResourceManager") ||
      !kv::SubsystemRegistry::Require(this, kv::kvDataManager::Instance(), kMethod, "kvDataManager")) {
    return false;
  }
  // The game's packages hold its texts, data files and shaders: without one the program would only
  // run on with errors, so it does not start (one record; the mount's own records say more).
  for (const auto& [name, path] : kv::kvResourceManager::Instance()->FailedPackageMounts()) {
    kv::kvLog::Error(u"%S: the package '%s' of the mount '%s' cannot be opened; the program does not start without it",
                     kMethod, path.c_str(), name.c_str());
    return false;
  }
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  // The loader reports why the file could not be read.
  if (!data->LoadRoot(u"game/main.xml")) return false;
  kv::kvString userData;
  if (!kv::kvResourceManager::ExpandPath(u"%USERDATA%", userData, true)) {
    // The folder the user can look for, not the variable that names it.
    kv::kvString folder;
    if (!kv::kvResourceManager::ExpandVariables(u"%USERDATA%", folder)) folder = u"%USERDATA%";
    kv::kvLog::Error(u"%S: cannot find or create the folder %s (%S)", kMethod, folder.c_str(),
                     platform::LastErrorText().c_str());
    return false;
  }
  kv::kvDMNode* defaults = data->GetNode(u"/root/default_settings");
  if (!defaults) {
    kv::kvLog::Error(u"%S: '%s' has no %s", kMethod, u"game/main.xml", u"/root/default_settings");
    return false;
  }
  if (!BuildTrees(defaults, userData + u"/settings")) return false;
  RegisterCommand();
  // Commands of services not yet active (engine, interface, sound) are not known to this run:
  // they are not reported as unknown here, the second run at the main loop's start reports what
  // is still unknown then.
  kv::kvConsole* console = kv::kvConsole::getInstance();
  const bool reports = console->ReportsUnknownCommands();
  console->SetReportsUnknownCommands(false);
  RunStartupScripts();
  console->SetReportsUnknownCommands(reports);

  kv::kvString contentIds;
  if (!ReadContentIds(contentIds)) return false;
  SetValue(u"settings/application/content_id", Variant::fromWString(contentIds));
  // From here the version text (and the HTTP user agent made after this) carries the ids.
  return true;
}

bool Profile::Shutdown() {
  if (kv::kvConsole* console = kv::kvConsole::Existing()) console->RemoveProvider(this);
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_defaults = nullptr;
  m_stored.reset();
  m_working.reset();
  return true;
}

std::unique_ptr<kv::kvDMNode> Profile::NewTree() const {
  auto tree = std::make_unique<kv::kvDMNode>(u"settings");
  tree->SetAttribute(u"loader", u"BIN");
  tree->SetAttribute(u"loader_data", m_settingsFile.c_str());
  return tree;
}

bool Profile::BuildTrees(kv::kvDMNode* defaults, const kv::kvString& settingsFile) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_defaults = defaults;
  m_settingsFile = settingsFile;
  m_stored = NewTree();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvDMNodeLoader* binary = data ? data->GetLoader(u"BIN") : nullptr;
  if (platform::DirectoryExists(m_settingsFile.ToUtf8())) {
    // Nothing can be read from it nor saved over it: the user must hear of it.
    kv::kvLog::ErrorA("%s: '%s' is a folder, not a settings file; the default settings are used and "
                      "settings cannot be saved until it is removed",
                      "app::Profile::BuildTrees", m_settingsFile.ToUtf8().c_str());
  }
  if (binary && platform::FileExists(m_settingsFile.ToUtf8()) && !binary->Load(*m_stored)) {
    // A damaged file must not keep the user from playing: the defaults stand in for it, and the
    // file is kept beside them so that the next save cannot overwrite the user's values.
    const std::string path = m_settingsFile.ToUtf8();
    const std::string aside = platform::DamagedCopyName(path);
    if (aside.empty()) {
      // Every name is taken: the copies kept before are the user's older progress, and none of
      // them is given up for this one.
      kv::kvLog::ErrorA("%s: cannot read '%s'; %d damaged copies are kept already, so this one is not; the "
                        "default settings are used",
                        "app::Profile::BuildTrees", path.c_str(), platform::kMaxDamagedCopies);
    } else if (platform::RenameFile(path, aside)) {
      kv::kvLog::ErrorA("%s: cannot read '%s'; it is kept as '%s' and the default settings are used",
                        "app::Profile::BuildTrees", path.c_str(), aside.c_str());
    } else {
      kv::kvLog::ErrorA("%s: cannot read '%s' nor keep it as '%s'; the default settings are used",
                        "app::Profile::BuildTrees", path.c_str(), aside.c_str());
    }
    m_stored = NewTree();
  }
  m_working = NewTree();
  return ReloadLocked();
}

Variant Profile::GetValue(const kv::kvString& path, const Variant& defaultValue) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_working) return defaultValue;
  kv::kvDMNode* node = m_working->GetNode(ExpandPath(path));
  return node ? node->getValue() : defaultValue;
}

bool Profile::SetValue(const kv::kvString& path, const Variant& value) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_working) return false;
  kv::kvDMNode* node = m_working->GetNode(ExpandPath(path));
  if (!node) return false;
  node->setValue(value);
  return true;
}

kv::kvString Profile::ExpandPath(const kv::kvString& path) const {
  if (path.compare(0, kCampaignVariable.size(), kCampaignVariable) != 0) return path;
  // The expansion is built in the caller's own text: threads never share a buffer.
  const kv::kvString current = GetValue(u"settings/campaigns/current", Variant()).toWString();
  if (current.empty()) return path;
  return u"settings/campaigns/" + current + path.substr(kCampaignVariable.size());
}

bool Profile::SaveCurrentProfile() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvDMNodeLoader* binary = data ? data->GetLoader(u"BIN") : nullptr;
  if (!binary || !m_working) {
    kv::kvLog::Error(u"%S: no binary node loader", "app::Profile::SaveCurrentProfile");
    return false;
  }
  if (!binary->Save(*m_working)) {
    kv::kvLog::Error(u"%S: cannot write '%s'", "app::Profile::SaveCurrentProfile", m_settingsFile.c_str());
    return false;
  }
  // The stored tree is what the file holds: a later reload lays what was saved now over the
  // defaults, not the progress as it was read at start-up.
  auto stored = NewTree();
  if (!CopyChildren(stored.get(), m_working.get())) return false;
  m_stored = std::move(stored);
  return true;
}

bool Profile::CopyBranch(bool stored, const kv::kvString& path, kv::kvDMNode& out) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  kv::kvDMNode* tree = stored ? m_stored.get() : m_working.get();
  kv::kvDMNode* node = tree ? tree->GetNode(ExpandPath(path)) : nullptr;
  return node != nullptr && CopyChildren(&out, node);
}

bool Profile::ReplaceBranch(const kv::kvString& path, const kv::kvDMNode& source) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  kv::kvDMNode* node = m_working ? m_working->GetNode(ExpandPath(path)) : nullptr;
  if (node == nullptr) return false;
  while (kv::kvDMNode* child = node->GetFirstChild()) delete child->Detach();
  return CopyChildren(node, &source);
}

bool Profile::HasNode(const kv::kvString& path) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_working && m_working->GetNode(ExpandPath(path)) != nullptr;
}

bool Profile::ResetBranch(const kv::kvString& path) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const kv::kvString expanded = ExpandPath(path);
  kv::kvDMNode* working = m_working ? m_working->GetNode(expanded) : nullptr;
  kv::kvDMNode* defaults = m_defaults ? m_defaults->GetNode(expanded) : nullptr;
  // Without defaults to refill it from, clearing the branch would only lose what it holds.
  if (working == nullptr || defaults == nullptr) return false;
  working->Clear();
  working->setValue(defaults->getValue());
  CopyAttributes(working, defaults);
  return CopyChildren(working, defaults);
}

void Profile::Clear() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_working) return;
  // Only the children go: the root keeps its "loader" and "loader_data", which saving needs.
  while (kv::kvDMNode* child = m_working->GetFirstChild()) {
    child->Detach();
    child->Clear();
    delete child;
  }
}

bool Profile::CopyDefaults() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_working) return false;
  if (!CopyChildren(m_working.get(), m_defaults)) {
    Clear();
    return false;
  }
  return true;
}

bool Profile::ResetToDefault() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return ResetToDefaultLocked();
}

bool Profile::ResetToDefaultLocked() {
  Clear();
  return CopyDefaults();
}

bool Profile::Reload() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return ReloadLocked();
}

bool Profile::ReloadLocked() {
  if (!ResetToDefaultLocked()) {
    Clear();
    return false;
  }
  return ApplyStored();
}

bool Profile::ApplyStored() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_working) return false;
  kv::kvDMNode* stored = m_stored ? m_stored->GetChild(u"settings") : nullptr;
  if (!stored) return true;  // no file was read: the defaults stand
  if (!Merge(m_working->GetChild(u"settings"), stored)) {
    ResetToDefaultLocked();
    return false;
  }
  return true;
}

bool Profile::CopyChildren(kv::kvDMNode* target, const kv::kvDMNode* source) {
  if (!target || !source) return false;
  auto* from = const_cast<kv::kvDMNode*>(source);
  for (kv::kvDMNode* child = from->GetFirstChild(); child; child = child->GetNextSibling()) {
    kv::kvDMNode* copy = target->AddChild(new kv::kvDMNode(child->GetName()));
    CopyAttributes(copy, child);
    copy->setValue(child->getValue());
    CopyChildren(copy, child);
  }
  return true;
}

bool Profile::Merge(kv::kvDMNode* target, const kv::kvDMNode* source) {
  if (!target || !source) return false;
  auto* from = const_cast<kv::kvDMNode*>(source);
  for (kv::kvDMNode* child = from->GetFirstChild(); child; child = child->GetNextSibling()) {
    const kv::kvString* id = child->GetAttribute(u"id");
    kv::kvDMNode* found = id ? FindChildWithId(target, child->GetName(), *id) : target->GetChild(child->GetName());
    if (!found) found = target->AddChild(new kv::kvDMNode(child->GetName()));
    CopyAttributes(found, child);
    found->setValue(child->getValue());
    Merge(found, child);
  }
  return true;
}

bool Profile::ReadContentIds(kv::kvString& contentIds) const {
  contentIds.clear();
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (!resources) return true;
  std::vector<kv::kvString> files;
  resources->Enumerate(u"Data", u"*.dlc", &files, false);
  resources->Enumerate(u"Game", u"*.dlc", &files, false);
  for (const kv::kvString& file : files) {
    const size_t slash = file.find_last_of(u"/\\");
    const kv::kvString name = slash == kv::kvString::npos ? file : kv::kvString(file.substr(slash + 1));
    const size_t first = name.find_first_of(u"0123456789");
    const size_t last = name.find_last_of(u"0123456789");
    if (first == kv::kvString::npos || first == last) {
      kv::kvLog::Error(u"Invalid DLC id: %s", name.c_str());
      return false;
    }
    const kv::kvString digits = name.substr(first, last - first + 1);
    const int32_t id = kv::variant::FromWide(digits.c_str()).AsInt();
    contentIds = kv::kvString::Format(u"%s%S%d", contentIds.c_str(), contentIds.empty() ? "" : ".", id);
    kv::kvLog::Message(u"Loading addition content (DLC: %d)", id);
  }
  return true;
}

}  // namespace app
