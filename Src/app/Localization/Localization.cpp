#include "app/Localization/Localization.h"

#include <map>
#include <mutex>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/CodePage.h"
#include "zorez/Text/kvVariant.h"

namespace app {
namespace {

constexpr uint32_t kOpenForReading = 0x1;
// A localisation file larger than this is not read (the largest real ones are a few megabytes).
constexpr uint32_t kMaxFileBytes = 64u << 20;

struct Tables {
  std::recursive_mutex lock;
  std::map<kv::kvString, kv::kvString> texts;
  bool loaded = false;
  bool loading = false;
  // The six language paths, built on the first path translation.
  bool pathsBuilt = false;
  bool baseLanguage = true;
  kv::kvString baseForms[3];
  kv::kvString languageForms[3];
};

Tables& State() {
  static Tables* tables = new Tables();  // lives to the end of the process, as lookups may
  return *tables;
}

void ReplaceAll(kv::kvString& text, const kv::kvString& from, const kv::kvString& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != kv::kvString::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The declared code page of the table, or 0 when none (or not a number).
uint32_t DeclaredCodePage(const Tables& tables) {
  auto it = tables.texts.find(u"APP_CODEPAGE");
  if (it == tables.texts.end()) return 0;
  const int32_t value = kv::variant::FromWide(it->second.c_str()).AsInt();
  return value > 0 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

void ParseLocalizationText(const std::u16string& text) {
  Tables& tables = State();
  std::lock_guard<std::recursive_mutex> lock(tables.lock);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line(text.data() + start, end - start);
    start = end + 1;
    const size_t tab = line.find(u'\t');
    if (tab == std::u16string_view::npos) continue;
    kv::kvString key(std::u16string(line.substr(0, tab)));
    key.Trim(u" \t\n\r=");
    if (key.empty() || key[0] == u'#' || key[0] == u';') continue;
    kv::kvString value(std::u16string(line.substr(tab + 1)));
    value.Trim(u" \t\n\r");
    ReplaceAll(value, u"\\n", u"\n");
    ReplaceAll(value, u"\\t", u"\t");
    tables.texts[key] = std::move(value);
  }
}

void LoadLocalizationFile(const kv::kvString& name) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (!resources) return;
  const int32_t handle = resources->Open(name, kOpenForReading);
  if (handle < 0) return;
  std::string bytes;
  const bool ok = resources->ReadAll(handle, bytes, kMaxFileBytes);
  resources->Close(handle);
  if (!ok) {
    kv::kvLog::Error(u"%S: cannot read '%s'", "app::LoadLocalizationFile", name.c_str());
    return;
  }
  bytes += '\n';
  ParseLocalizationText(kv::NarrowToWide(bytes));
}

void LoadLocalizationTables() {
  Tables& tables = State();
  std::lock_guard<std::recursive_mutex> lock(tables.lock);
  // A lookup made while the files are read (a log record's text) must not start a second load.
  if (tables.loaded || tables.loading) return;
  tables.loading = true;
  std::vector<kv::kvString> files;
  if (kv::kvResourceManager* resources = kv::kvResourceManager::Instance())
    resources->Enumerate(kLocalizationFolder, u"*.txt", &files, true);

  bool restarted = false;
  uint32_t ignoredDeclaration = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    LoadLocalizationFile(files[i]);
    const uint32_t declared = DeclaredCodePage(tables);
    if (declared == 0 || declared == kv::GetCodePage() || declared == ignoredDeclaration) continue;
    // Files read so far were widened with the wrong code page: adopt the declared one and read
    // them all again, once. Another declaration later on cannot be honoured without reading the
    // earlier files wrongly again, so it is reported and the first one stays.
    if (!restarted && kv::SetCodePage(declared)) {
      restarted = true;
      tables.texts.clear();
      i = static_cast<size_t>(-1);
      continue;
    }
    kv::kvLog::Error(u"%S: code page %u declared in '%s' ignored, texts stay in code page %u",
                     "app::LoadLocalizationTables", declared, files[i].c_str(), kv::GetCodePage());
    ignoredDeclaration = declared;
  }
  tables.loading = false;
  tables.loaded = true;
}

const kv::kvString& Localize(const kv::kvString& key, bool logMissing) {
  Tables& tables = State();
  std::lock_guard<std::recursive_mutex> lock(tables.lock);
  LoadLocalizationTables();
  auto it = tables.texts.find(key);
  if (it != tables.texts.end()) return it->second;
  it = tables.texts.emplace(key, key).first;
  if (logMissing) kv::kvLog::Error(u"Unknown resource: '%s'", key.c_str());
  return it->second;
}

const kv::kvString& LocalizeNarrow(const char* key) {
  return Localize(kv::kvString(kv::NarrowToWide(key ? key : "")), true);
}

kv::kvString LocalizeIfKey(const kv::kvString& text) {
  if (!text.empty() && text[0] == u'$') return Localize(text.substr(1), true);
  return text;
}

kv::kvString& LocalizePath(kv::kvString& path) {
  Tables& tables = State();
  std::lock_guard<std::recursive_mutex> lock(tables.lock);
  if (!tables.pathsBuilt) {
    const kv::kvString language = Localize(u"APP_LANG", true);
    const kv::kvString base = u"ru";
    tables.baseForms[0] = u"\\" + base + u"\\";
    tables.baseForms[1] = u"/" + base + u"/";
    tables.baseForms[2] = u"_" + base + u".";
    tables.languageForms[0] = u"\\" + language + u"\\";
    tables.languageForms[1] = u"/" + language + u"/";
    tables.languageForms[2] = u"_" + language + u".";
    tables.baseLanguage = tables.baseForms[1] == tables.languageForms[1];
    tables.pathsBuilt = true;
  }
  if (tables.baseLanguage) return path;
  path.MakeLower();
  for (int i = 0; i < 3; ++i) ReplaceAll(path, tables.baseForms[i], tables.languageForms[i]);
  return path;
}

void ResetLocalization() {
  Tables& tables = State();
  std::lock_guard<std::recursive_mutex> lock(tables.lock);
  tables.texts.clear();
  tables.loaded = false;
  tables.pathsBuilt = false;
  tables.baseLanguage = true;
}

}  // namespace app
