#include "logic/Game/SavedGame.h"

#include <cstring>
#include <string>

#include "app/Localization/Localization.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Commands/SceneCleanup.h"
#include "logic/Core/PatternFactory.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ProgressStream.h"
#include "logic/Lockstep/GameClient.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvFileStream_FS.h"

namespace logic {

namespace {

constexpr const char16_t* kErrorCaption = u"$MSG_ERROR_CAPTION";

void ErrorBox(const kv::kvString& text) {
  platform::ShowMessageBox(text, kErrorCaption, platform::MessageBoxIcon::Error);
}

// The logic state as the archive's second top-level record.
struct LogicStateRecord {
  void Serialize(kv::Archive& ar) { MainProcess::SerializeGame(ar); }
};

std::string MagicBytes(const char* magic) { return std::string(magic, kSaveMagicBytes - 1) + '\0'; }

bool WriteArchive(kv::kvFileStream_FS& file, const char* magic, const GAME_INFO& info) {
  const std::string header = MagicBytes(magic);
  if (!file.Write(header.data(), kSaveMagicBytes)) return false;
  bool written = false;
  {
    kv::kvCompressStream compressed(&file);
    ProgressStream progress(compressed, kSaveProgressTotal);
    ArchiveHolder holder;
    kv::Archive& ar = *holder.CreateBinarySigned(magic, 0, false);
    GAME_INFO copy = info;
    LogicStateRecord state;
    written = kv::SaveRoot(ar, progress, copy) && kv::SaveRoot(ar, progress, state);
    if (written) progress.Finish();
  }  // the compressing stream writes its tail here
  return written && file.Flush();
}

}  // namespace

kv::kvString AutomaticSaveName(const GAME_INFO& info) {
  const app::LocalClockTime& t = info.creationTime;
  return kv::kvString::Format(u"save/%02d%02d%02d_%02d%02d%02d.%s", t.year, t.month, t.day, t.hour, t.minute,
                              t.second, info.type.c_str());
}

namespace {

// Closes the loading screen; false, the result of the failed load.
bool CloseLoadingScreen() {
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Close:");
  return false;
}

kv::kvString NormalisedSavePath(const kv::kvString& name) {
  kv::kvString path;
  for (char16_t c : name) path.push_back(c == u'\\' ? u'/' : (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c));
  while (path.size() >= 2 && path[0] == u'.' && path[1] == u'/') path.erase(0, 2);
  return path;
}

// The file of a save: a name in the save folder ("save/...") lies in the user's save mount
// (kv::UserFilePath), and one that would leave that folder names none (empty); any other path
// (tools, tests, the developer's console) is a file-system path as given.
std::string SaveFileTarget(const kv::kvString& path) {
  if (NormalisedSavePath(path).rfind(u"save/", 0) == 0) return kv::UserFilePath(path);
  return path.ToUtf8();
}

}  // namespace

bool SameSaveFile(const kv::kvString& a, const kv::kvString& b) { return NormalisedSavePath(a) == NormalisedSavePath(b); }

bool IsSaveFileName(const kv::kvString& name) {
  const kv::kvString path = NormalisedSavePath(name);
  constexpr std::u16string_view kFolder = u"save/";
  if (path.size() <= kFolder.size() || path.compare(0, kFolder.size(), kFolder) != 0) return false;
  const std::u16string_view file = std::u16string_view(path).substr(kFolder.size());
  return file.find(u'/') == std::u16string_view::npos && file != u"." && file != u"..";
}

bool SaveGameArchive(const kv::kvString& path, const GAME_INFO& info) {
  if (path.empty()) return false;
  const char* magic = GetCurrentGameClient() != nullptr ? kSaveMagicBattle : kSaveMagicMenu;
  const std::string target = SaveFileTarget(path);
  if (target.empty()) {
    kv::kvLog::Error(u"%S: '%s' names no file of the save folder", "logic::SaveGameArchive", path.c_str());
    return false;
  }
  const std::string temporary = target + kSaveTempSuffix;
  const size_t slash = target.find_last_of('/');
  if (slash != std::string::npos && slash > 0) platform::CreateDirectories(target.substr(0, slash));

  bool written = false;
  {
    kv::kvFileStream_FS file;
    if (file.OpenUtf8(temporary, kv::kvOpenWrite | kv::kvOpenCreate)) written = WriteArchive(file, magic, info);
  }
  if (written && platform::RenameFile(temporary, target)) return true;
  if (platform::FileExists(temporary)) platform::RemoveFile(temporary);
  kv::kvLog::Error(u"%S: cannot write '%S'", "logic::SaveGameArchive", target.c_str());
  return false;
}

bool LoadGameArchive(const kv::kvString& path) {
  // The loading screen the caller opened closes on every failure; a loaded game closes it itself.
  if (path.empty()) return CloseLoadingScreen();
  kv::kvFileStream_FS file;
  if (!file.OpenUtf8(SaveFileTarget(path), kv::kvOpenRead)) {
    ErrorBox(kv::kvString::Format(u"%s:\n%s", app::Localize(u"MSG_CANNOT_OPEN_FILE").c_str(), path.c_str()));
    return CloseLoadingScreen();
  }
  char header[kSaveMagicBytes] = {};
  uint32_t got = 0;
  const char* magic = nullptr;
  if (file.Read(header, kSaveMagicBytes, &got) && got == kSaveMagicBytes) {
    for (const char* candidate : {kSaveMagicMenu, kSaveMagicBattle})
      if (std::memcmp(header, MagicBytes(candidate).data(), kSaveMagicBytes) == 0) magic = candidate;
  }
  if (magic == nullptr) {
    ErrorBox(u"$MSG_INVALID_ARCHIVE_VERSION");
    return CloseLoadingScreen();
  }

  bool loaded = false;
  dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
  {
    ProgressStream progress(file, 0);
    kv::kvCompressStream compressed(&progress);
    ArchiveHolder holder;
    kv::Archive& ar = *holder.CreateBinarySigned(magic, 0, false);
    GAME_INFO scratch;
    if (!kv::LoadRoot(ar, compressed, scratch)) {
      ErrorBox(u"$MSG_INVALID_ARCHIVE_VERSION");
      return CloseLoadingScreen();
    }
    LogicStateRecord state;
    // The back end's part replaces the engine's clock among the first things it reads, before a
    // damage further on may fail the pass: the back end keeps the clock to put it back then.
    if (graphics != nullptr) graphics->BeginLoad();
    // The archive stops reading once it has its objects; the rest of the compressed data, with
    // its checksum, tells whether any byte of the file was damaged.
    loaded = kv::LoadRoot(ar, compressed, state) && compressed.ReachedIntactEnd();
  }
  file.Close();
  // The pass is over, whole or cut short: a cut one has read resources (vertex buffers, textures)
  // before the objects that would have held them, and only the back end can release those.
  if (graphics != nullptr) graphics->FinishLoad(loaded);
  if (loaded) return true;

  ErrorBox(u"$MSG_ERROR_GAME_LOAD_TEXT");
  CloseLoadingScreen();
  {
    CurrentGameLock hold;
    if (LGameBase* partial = GetCurrentGame()) partial->Destroy();
  }
  dsp::cmd::SceneCleanup* cleanup = nullptr;
  PatternFactory<dsp::CmdBase>::instance().getPatternInstance(cleanup, "SceneCleanup");
  dsp::CmdQueue::getInstance()->PushLocked(cleanup);
  return false;
}

}  // namespace logic
