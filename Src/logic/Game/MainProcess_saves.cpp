// Saving and loading a game from the logic thread: the file work runs on the main thread while
// the logic thread waits, and the logic state's record recreates the game mode by class name.
#include <functional>
#include <memory>
#include <utility>

#include "app/Localization/Localization.h"
#include "app/Process/MainThreadCall.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "platform/System/MessageBox.h"
#include "platform/System/NamedEvent.h"
#include "platform/System/Thread.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr const char16_t* kSaveReadyEvent = u"Local\\MainProcess_SaveGame";
constexpr const char16_t* kLoadReadyEvent = u"Local\\MainProcess_LoadGame";
constexpr const char16_t* kLoadClosedEvent = u"Local\\MainProcess_LoadGameClosed";

void Status(const kv::kvString& line) { kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", line.c_str()); }

// The file work of a save or load, run by the main thread while the logic thread waits for it.
bool RunFileWork(std::function<bool()> work) { return app::CallOnMainThread<bool>(std::move(work)); }

// The loading or saving screen: announces it and waits until it shows.
void ShowOperationScreen(MainProcess& process, const char16_t* eventName, const kv::kvString& start,
                         const char16_t* titleKey) {
  platform::EventHandle ready = platform::CreateNamedEvent(eventName);
  Status(start);
  Status(kv::kvString::Format(u"Title: %s", app::Localize(titleKey).c_str()));
  Status(kv::kvString(u"ReadyEvent: ") + eventName);
  if (ready) process.WaitReadyEvent(*ready);
}

}  // namespace

bool MainProcess::IsLogicThread() const {
  const uint64_t id = GetThreadId();
  return id != 0 && id == platform::CurrentThreadId();
}

bool MainProcess::SaveGame(const kv::kvString& path, kv::kvString* written) {
  if (!IsLogicThread()) return false;
  GAME_INFO info;
  {
    CurrentGameLock hold;
    LGameBase* game = GetCurrentGame();
    if (game == nullptr || !game->FillSaveInfo(info)) return false;
  }
  const kv::kvString file = path.empty() ? AutomaticSaveName(info) : path;
  if (written != nullptr) *written = file;
  if (GetCurrentGameClient() != nullptr)
    ShowOperationScreen(*this, kSaveReadyEvent, kv::kvString::Format(u"Start: saving %s", file.c_str()),
                        u"SAVING_SCREEN_TITLE");
  const bool result = RunFileWork([&file, &info] { return SaveGameArchive(file, info); });
  if (!result) {
    // The file work leaves nothing behind: a failed save writes only its temporary file.
    platform::ShowMessageBox(
        kv::kvString::Format(u"%s:\n%s", app::Localize(u"MSG_CANNOT_CREATE_FILE").c_str(), file.c_str()),
        u"$MSG_ERROR_CAPTION", platform::MessageBoxIcon::Error);
  }
  Status(u"Close:");
  return result;
}

bool MainProcess::LoadGame(const kv::kvString& path) {
  if (!IsLogicThread()) return false;
  {
    CurrentGameLock hold;
    if (LGameBase* game = GetCurrentGame()) game->Destroy();
  }
  ShowOperationScreen(*this, kLoadReadyEvent, kv::kvString::Format(u"Start: loading %s", path.c_str()),
                      u"LOADING_SCREEN_TITLE");
  if (!RunFileWork([&path] { return LoadGameArchive(path); })) return false;
  // A loaded battle resumes at its saved time once the player sees it, as a started one waits for
  // its players: the loading screen still takes the load's progress lines, one a frame, and fades
  // out after them. The logic goes on meanwhile (it makes the battle's screens), only the server
  // takes no step until the screen is hidden.
  if (GameServer* server = GetCurrentGameServer()) {
    platform::EventHandle closed = platform::CreateNamedEvent(kLoadClosedEvent);
    if (closed) {
      server->HoldStepsUntil(closed);
      Status(kv::kvString(u"ClosedEvent: ") + kLoadClosedEvent);
    }
  }
  return true;
}

void MainProcess::SerializeGame(kv::Archive& ar) {
  if (ar.IsSaving()) {
    CurrentGameLock hold;
    LGameBase* game = GetCurrentGame();
    if (game == nullptr) {
      ar.MarkFailed("logic::MainProcess::Serialize", "there is no game mode to save");
      return;
    }
    std::u16string name = game->GetName();
    std::u16string className = game->GetClassName();
    ar.Write(name);
    if (!ar.Failed()) ar.Write(className);
    if (!ar.Failed()) ar.Member("game", *game);
    return;
  }
  std::u16string name;
  std::u16string className;
  ar.Read(name);
  if (!ar.Failed()) ar.Read(className);
  if (ar.Failed()) return;
  // Each new mode ends the current one and becomes current; the logic thread starts it later.
  LGameBase* game = nullptr;
  if (className == u"LGameCampaign") {
    game = new LGameCampaign();
  } else if (className == u"LGameMultiplayer") {
    game = new LGameMultiplayer();
  } else if (className == u"LGameSkirmish") {
    game = new LGameSkirmish();
  } else if (className == u"LGameQuickCombat") {
    game = new LGameQuickCombat(kv::kvString(name));
  } else {
    kv::kvLog::Error(u"Unknown gametype: '%s'", kv::kvString(className).c_str());
    ar.MarkFailed("logic::MainProcess::Serialize", "the saved game mode is unknown");
    return;
  }
  ar.Member("game", *game);
}

}  // namespace logic
