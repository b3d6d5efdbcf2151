// The MOBHelper methods of scripted scenes, the interface, sound and video.
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

#include "dsp/Commands/GUI_THAlert.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Scenario/Script/DelayedControlCommand.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper_scene.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Text/CodePage.h"
#include "zorez/Text/kvVariant.h"

namespace logic {

namespace {

using script::ArgBool;
using script::ArgFloat;
using script::ArgInt;
using TimeBase = MOBHelper::TimeBase;

// Pause's request codes to the game server.
constexpr int32_t kPauseRequest = 6;
constexpr int32_t kResumeRequest = 8;

// The script's own arguments start at stack index 2 in these methods, since index 1 holds the
// object the method is called on.
ScriptHelper* Owner(lua_State* L) { return CheckScriptHelperPart(L, "MOBHelper"); }
// Methods that need nothing from the helper still call this and drop the result, so the check in
// Owner runs for them as well.
MOBHelper* Self(lua_State* L) { return Owner(L)->GetMOB(); }
// Reads through ArgText, so a missing or wrongly typed argument becomes an empty string and a
// number becomes its text form, widened here for the commands.
kv::kvString Text(lua_State* L, int index) { return kv::kvString(kv::NarrowToWide(script::ArgText(L, index))); }

// The texture description of a speaker picture.
kv::kvString PictureTexture(const kv::kvString& picture) {
  // The picture name goes in as given: "a.tga" yields "texture: a.tga, mode:none, src-rect:
  // 0|0|81|73".
  return kv::kvString::Format(u"texture: %s, mode:none, src-rect: 0|0|81|73", picture.c_str());
}

// Queues a scene command of the class, filled first (the queue's reader owns it once queued),
// after the delay of argument 2 on the time base.
template <class Command, class Fill>
void Scene(lua_State* L, MOBHelper* self, TimeBase base, Fill fill) {
  auto* command = new Command();
  // The fill runs here, inside the binding, and is not kept for later. That is why the callers'
  // lambdas may capture L and read script arguments. The command has to be complete at this point,
  // because it is not touched again after DisplayScene.
  fill(*command);
  self->DisplayScene(command, ArgFloat(L, 2), base);
}
template <class Command>
void Scene(lua_State* L, MOBHelper* self, TimeBase base) {
  // For commands that carry no values of their own; the script passes only the delay.
  Scene<Command>(L, self, base, [](Command&) {});
}

// Queues a command of the class whose one flag is argument 2.
template <class Command, bool Command::*member>
int Switch(lua_State* L) {
  // The member pointer is a template parameter, not a function argument, so each instantiation has
  // the plain signature a method table row needs. The command is shown at once, without a delay,
  // and a missing argument switches the flag off.
  Self(L);
  auto* command = new Command();
  command->*member = ArgBool(L, 2);
  MOBHelper::Display(command);
  return 0;
}

// ----- scene control ----------------------------------------------------------------------------

int BeginMovie(lua_State* L) {
  MOBHelper* self = Self(L);
  // The helper has to start the movie before IsMovieAppTime is asked, so that m_isPause describes
  // the movie now starting and not the state before it.
  self->BeginMovie(ArgInt(L, 2));
  auto* command = new dsp::cmd::MOBBegin();
  command->m_isPause = self->IsMovieAppTime();
  MOBHelper::Display(command);
  return 0;
}
int EndMovie(lua_State* L) {
  MOBHelper* self = Self(L);
  // Only a movie on app time gets a MOBEnd command with the end camera. The flag and the camera
  // are read while the movie is still running, so this block must stay ahead of the helper's
  // EndMovie below.
  if (self->IsMovieAppTime()) {
    auto* command = new dsp::cmd::MOBEnd();
    const float* rotation = self->GetEndCameraRotation();
    const float* position = self->GetEndCameraPosition();
    // The nine rotation floats are taken in threes: 0 to 2 fill x, 3 to 5 fill y and 6 to 8 fill
    // z.
    command->m_endCamera.x = crvVec3{rotation[0], rotation[1], rotation[2]};
    command->m_endCamera.y = crvVec3{rotation[3], rotation[4], rotation[5]};
    command->m_endCamera.z = crvVec3{rotation[6], rotation[7], rotation[8]};
    command->m_endCamera.translation = crvVec3{position[0], position[1], position[2]};
    MOBHelper::Display(command);
  }
  // Runs for both kinds of movie, also when no MOBEnd command was shown.
  self->EndMovie();
  return 0;
}
int Stop(lua_State* L) {
  Self(L)->Stop(ArgFloat(L, 2));
  return 0;
}
int isMOBPlay(lua_State* L) {
  Self(L);
  lua_pushboolean(L, MOBHelper::isMOBPlay() ? 1 : 0);
  return 1;
}
// Pause(pause): the game server pauses or resumes the game. Pause(delay, pause): a scene pause.
int Pause(lua_State* L) {
  MOBHelper* self = Self(L);
  // Both the type and the count decide the form. Pause(true) has a boolean and two stack values,
  // so it goes to the server. Pause(0.5, true) is a scene pause after 0.5. Pause(true, false) is
  // one too, with delay 0, because a boolean does not read as a number. Pause(5) is also a scene
  // pause, and its missing flag reads false.
  if (lua_type(L, 2) == LUA_TBOOLEAN && lua_gettop(L) < 3) {
    // Without a current game client the request is dropped silently, and it does not turn into a
    // scene pause instead.
    if (GameClient* client = GetCurrentGameClient())
      client->QueueOutgoing(
          std::make_unique<cmd::protocol::GamePauseRequest>(ArgBool(L, 2) ? kPauseRequest : kResumeRequest, false));
    return 0;
  }
  Scene<dsp::cmd::MOBGamePause>(L, self, TimeBase::Default,
                                [L](dsp::cmd::MOBGamePause& pause) { pause.m_isPause = ArgBool(L, 3); });
  return 0;
}
// Shared by FadeIn, FadeOut and FadeInOut. The two commands are separate classes, so each sets its
// own m_fadeTime before the common base pointer is queued. Both directions use the movie time
// base, which keeps a pair of fades in step.
void Fade(MOBHelper* self, bool in, float delay, float duration) {
  dsp::cmd::MOBCmdBase* command = nullptr;
  if (in) {
    auto* fade = new dsp::cmd::FadeInCmdScript();
    fade->m_fadeTime = duration;
    command = fade;
  } else {
    auto* fade = new dsp::cmd::FadeOutCmdScript();
    fade->m_fadeTime = duration;
    command = fade;
  }
  self->DisplayScene(command, delay, TimeBase::Movie);
}
int FadeIn(lua_State* L) {
  Fade(Self(L), true, ArgFloat(L, 2), ArgFloat(L, 3));
  return 0;
}
int FadeOut(lua_State* L) {
  Fade(Self(L), false, ArgFloat(L, 2), ArgFloat(L, 3));
  return 0;
}
// Fade(delay, fadeIn, hold, fadeOut): the fade-out starts fadeIn plus hold after the fade-in.
int FadeInOut(lua_State* L) {
  MOBHelper* self = Self(L);
  const float delay = ArgFloat(L, 2);
  const float in = ArgFloat(L, 3);
  Fade(self, true, delay, in);
  // Both fades are queued right away and only their delays set them apart. Fade(1, 0.5, 2, 0.5)
  // queues the fade-in at 1 and the fade-out at 1 + 0.5 + 2 = 3.5.
  Fade(self, false, delay + in + ArgFloat(L, 4), ArgFloat(L, 5));
  return 0;
}
int ScreenFade(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::ScreenFade();
  // Argument 2 is the length of the fade here, not a delay as in FadeIn and FadeOut; the command
  // is shown at once.
  command->time = ArgFloat(L, 2);
  MOBHelper::Display(command);
  return 0;
}
int ShowMovieBorder(lua_State* L) {
  Scene<dsp::cmd::GUI_ShowMovieBorder>(L, Self(L), TimeBase::Movie);
  return 0;
}
int HideMovieBorder(lua_State* L) {
  Scene<dsp::cmd::GUI_HideMovieBorder>(L, Self(L), TimeBase::Movie);
  return 0;
}
int ShowFancy(lua_State* L) {
  // The fancy commands are delayed on the game time base, unlike the movie border commands, which
  // use the movie time base.
  Scene<dsp::cmd::GUI_ShowFancy>(L, Self(L), TimeBase::Game);
  return 0;
}
int HideFancy(lua_State* L) {
  Scene<dsp::cmd::GUI_HideFancy>(L, Self(L), TimeBase::Game);
  return 0;
}
// The blast goes out through the game client only when the wrapper is due, so that it reaches
// every client at one game time.
int AddBlast(lua_State* L) {
  MOBHelper* self = Self(L);
  auto blast = std::make_unique<cmd::control::AddBlastCmd>();
  // Argument 2 is the delay, read last below, so the blast's own values start at argument 3.
  blast->m_position = {ArgFloat(L, 3), ArgFloat(L, 4)};
  blast->m_weapon = Text(L, 5);
  auto* wrapper = new dsp::cmd::MOBDspClientCmdWrapper();
  // Ownership is nested: the wrapper holds the delayed command, which takes over the blast. The
  // blast pointer is empty after the move, so its fields must be set before this line.
  wrapper->m_cmd = std::make_unique<DelayedControlCommand>(std::move(blast));
  self->DisplayScene(wrapper, ArgFloat(L, 2), TimeBase::Default);
  return 0;
}

// ----- texts, alerts and message boxes ----------------------------------------------------------

int ShowText(lua_State* L) {
  MOBHelper* self = Self(L);
  Scene<dsp::cmd::GUI_ShowText>(L, self, TimeBase::Movie, [L](dsp::cmd::GUI_ShowText& text) { text.m_text = Text(L, 3); });
  return 0;
}
int ShowHeadText(lua_State* L) {
  MOBHelper* self = Self(L);
  auto* command = new dsp::cmd::GUI_ShowHeadText();
  command->m_texture = PictureTexture(Text(L, 3));
  command->m_text = Text(L, 4);
  self->DisplayScene(command, ArgFloat(L, 2), TimeBase::Movie);
  return 0;
}
int GUI_MessageBox(lua_State* L) {
  MOBHelper* self = Self(L);
  // Each argument read touches only its own stack index, so the order in which the constructor's
  // arguments are evaluated does not matter.
  auto* command = new dsp::cmd::GUI_MessageBox(ArgFloat(L, 2), ArgInt(L, 3), Text(L, 4));
  // The delay is taken back from the command, so the queue and the message box work with the same
  // value.
  self->DisplayScene(command, command->GetDelay(), TimeBase::Default);
  return 0;
}
int ShowTHAlert(lua_State* L) {
  // Once the mission has ended, the call does nothing and gives the script no sign of it.
  // HideTHAlert has no such test, so an alert can still be taken down afterwards.
  if (Self(L)->IsMissionEnded()) return 0;
  auto* command = new dsp::cmd::GUI_THAlert();
  // There is no delay argument here, so the picture is argument 2; in ShowHeadText it is argument
  // 3.
  command->m_texture = PictureTexture(Text(L, 2));
  command->m_sound = Text(L, 3);
  command->m_volume = ArgFloat(L, 4);
  command->m_text = Text(L, 5);
  command->m_value = ArgFloat(L, 6);
  MOBHelper::Display(command);
  return 0;
}
int HideTHAlert(lua_State* L) {
  Self(L);
  MOBHelper::Display(new dsp::cmd::GUI_THRemoveAlert());
  return 0;
}

// ----- minimap markers, map arrows, flashes and selection ---------------------------------------

int CreateMinimapMarkerOnTime(lua_State* L) {
  Self(L);
  const kv::kvString name = Text(L, 5);
  // A marker without a name is not created.
  if (name.empty()) return 0;
  auto* marker = new dsp::cmd::GUI_CreateMinimapMarker();
  // The time travels inside the command and does not delay it. This path does not go through the
  // helper's CreateMinimapMarker, so the script gets no id to pass to RemoveMinimapMarker.
  marker->timer = ArgFloat(L, 2);
  marker->point = {ArgFloat(L, 3), ArgFloat(L, 4)};
  marker->markerName = name;
  MOBHelper::Display(marker);
  return 0;
}
int PushMarker(lua_State* L, MOBHelper* self, float x, float y, int32_t company, const kv::kvString& name) {
  // An empty name creates nothing and returns -1, the id that RemoveMinimapMarker ignores. A
  // script can therefore hand the result back without testing it.
  lua_pushnumber(L, name.empty() ? -1 : self->CreateMinimapMarker(x, y, company, name));
  return 1;
}
int CreateMinimapMarkerOnCompany(lua_State* L) {
  // The marker is given by company, so the position is passed as 0, 0.
  return PushMarker(L, Self(L), 0.0f, 0.0f, ArgInt(L, 2), Text(L, 3));
}
int CreateMinimapMarker(lua_State* L) {
  // The marker is given by position, so the company is passed as -1.
  return PushMarker(L, Self(L), ArgFloat(L, 2), ArgFloat(L, 3), -1, Text(L, 4));
}
int RemoveMinimapMarker(lua_State* L) {
  MOBHelper* self = Self(L);
  const int32_t id = ArgInt(L, 2);
  // Only -1 is ignored. A missing or non-numeric argument reads as 0 and goes on to the removal.
  if (id == -1) return 0;
  // The helper's own record and the displayed marker are dropped together; doing only one would
  // leave the two out of step.
  self->ForgetMinimapMarker(id);
  auto* command = new dsp::cmd::GUI_RemoveMinimapMarker();
  command->combatantID = self->GetCombatantId();
  command->scriptID = id;
  MOBHelper::Display(command);
  return 0;
}

// One point of an arrow: the first value of the element's table walk is x, the last y.
bool ArrowPoint(lua_State* L, int element, dsp::cmd::MapPoint& point) {
  // Stays false until the first value is seen, which marks the value that sets x. Each value sets
  // y, so {10, 20} gives x 10 and y 20, while {10} gives 10 for both.
  bool any = false;
  lua_pushnil(L);
  // The element index has to be absolute, because the walk keeps a key on the stack and a relative
  // index would then mean another slot.
  while (lua_next(L, element) != 0) {
    const float value = static_cast<float>(lua_tonumber(L, -1));
    if (!any) point.x = value;
    point.y = value;
    any = true;
    // Pops the value only. The key must stay on top, as lua_next needs it to find the next entry
    // and removes it itself at the end.
    lua_pop(L, 1);
  }
  return any;
}
// The arrow description of the table at index; whether it is valid (every size and the time
// above 0, two points at least). Raises no script error.
bool ReadArrow(lua_State* L, int index, dsp::cmd::MapArrowDescription& arrow) {
  // The index must be positive: it is used again below with more values on the stack, where a
  // negative one would point elsewhere.
  if (!lua_istable(L, index)) return false;
  // Raw reads only: a metamethod's error would unwind past the caller's C++ objects.
  lua_pushstring(L, "positions");
  // Replaces the pushed key with the field's value, or nil when there is none. One value is left
  // in either case, so the single pop after the block balances the stack.
  lua_rawget(L, index);
  if (lua_istable(L, -1)) {
    const int positions = lua_gettop(L);
    // The cap bounds the loop, since the reported length of a sparse table can far exceed the
    // entries it holds.
    const size_t count = std::min<size_t>(lua_objlen(L, positions), script::kMaxListItems);
    for (size_t i = 1; i <= count; ++i) {
      lua_rawgeti(L, positions, static_cast<int>(i));
      dsp::cmd::MapPoint point;
      // An entry that is not a table is skipped and does not fail the arrow by itself. The final
      // check counts only the points kept: {{1, 2}, 5, {3, 4}} gives two points and passes that
      // part.
      if (lua_istable(L, -1)) {
        ArrowPoint(L, lua_gettop(L), point);
        arrow.m_points.push_back(point);
      }
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  // A missing or non-numeric field leaves the description's default in place, and the check at the
  // end then judges that default.
  script::FieldFloat(L, index, "tipWidth", arrow.m_tipWidth);
  script::FieldFloat(L, index, "tipDepth", arrow.m_tipDepth);
  script::FieldFloat(L, index, "tailStartWidth", arrow.m_tailStartWidth);
  script::FieldFloat(L, index, "tailEndWidth", arrow.m_tailEndWidth);
  script::FieldFloat(L, index, "time", arrow.m_time);
  std::string color;
  script::FieldText(L, index, "color", color);
  // The color is read as text, a number in its text form too, and the variant converts that text
  // to an integer.
  arrow.m_color = kv::variant::FromNarrow(color.c_str()).AsInt();
  // Each size is tested as greater than 0 and not as "not below 0", so a NaN fails as well,
  // because comparisons with NaN are false.
  return arrow.m_time > 0.0f && arrow.m_tailEndWidth > 0.0f && arrow.m_tailStartWidth > 0.0f &&
         arrow.m_tipDepth > 0.0f && arrow.m_tipWidth > 0.0f && arrow.m_points.size() >= 2;
}
int AddMapArrow(lua_State* L) {
  MOBHelper* self = Self(L);
  // 0 stands for "no arrow queued" until the end of the function, so NextMapArrowId must not hand
  // out 0 for a valid arrow.
  int32_t id = 0;
  {
    // Every C++ object is gone before the script error below unwinds the call.
    auto arrow = std::make_unique<dsp::cmd::MapArrowDescription>();
    if (ReadArrow(L, 3, *arrow)) {
      // The id is drawn only after the table has passed the check, so a rejected arrow uses none
      // up.
      id = self->NextMapArrowId();
      // The movie's time mode is fixed into the arrow when it is queued, not when its delay has
      // run out.
      arrow->m_bAppTime = self->IsMovieAppTime();
      auto* command = new dsp::cmd::AddMapArrow();
      command->m_arrowId = id;
      // The command takes over the description, which leaves the local pointer empty; its fields
      // must be complete before this.
      command->m_arrow = std::move(arrow);
      self->DisplayScene(command, ArgFloat(L, 2), TimeBase::Movie);
    }
  }
  if (id == 0) return luaL_error(L, "invalid parameter in function 'AddArrow'");
  lua_pushnumber(L, id);
  return 1;
}
int RemoveMapArrow(lua_State* L) {
  MOBHelper* self = Self(L);
  // Uses the movie time base like AddMapArrow, so the delays of adding and removing an arrow are
  // measured on the same clock. Argument 3 is the id AddMapArrow returned.
  Scene<dsp::cmd::RemoveMapArrow>(L, self, TimeBase::Movie,
                                  [L](dsp::cmd::RemoveMapArrow& arrow) { arrow.m_arrowId = ArgInt(L, 3); });
  return 0;
}
int FlashControl(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::GUI_FlashControl();
  // The combatant comes from the script and need not be the helper's own.
  command->combatantID = ArgInt(L, 2);
  command->flashEffectName = Text(L, 3);
  command->luaEventName = Text(L, 4);
  command->attachControlName = Text(L, 5);
  MOBHelper::Display(command);
  return 0;
}
int RemoveFlashControl(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::GUI_RemoveFlashControl();
  // The combatant id is all the command carries, so a script cannot name a single effect or
  // control to remove.
  command->combatantID = ArgInt(L, 2);
  MOBHelper::Display(command);
  return 0;
}
int FlashControlPoint(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::FlashControlPoint();
  // Same argument layout as ShowFireRanges: two flags, then the id.
  command->m_first = ArgBool(L, 2);
  command->m_second = ArgBool(L, 3);
  command->m_pointID = ArgInt(L, 4);
  MOBHelper::Display(command);
  return 0;
}
int ShowFireRanges(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::FlashFireRangesCtrl();
  command->m_first = ArgBool(L, 2);
  command->m_second = ArgBool(L, 3);
  command->m_companyID = ArgInt(L, 4);
  MOBHelper::Display(command);
  return 0;
}
int setSelection(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::SetSelection();
  // An argument that is not a table gives an empty list, which is still sent. An entry that is not
  // a number becomes -1 and stays in the list.
  command->idList = script::IdArray(L, 2);
  // The sort has to come first, because std::unique drops only neighbouring duplicates. {7, 3, 7}
  // becomes 3, 7, 7 and then 3, 7, so the script's order is lost.
  std::sort(command->idList.begin(), command->idList.end());
  command->idList.erase(std::unique(command->idList.begin(), command->idList.end()), command->idList.end());
  MOBHelper::Display(command);
  // The result is true whatever the list held; it does not tell whether anything was selected.
  lua_pushboolean(L, 1);
  return 1;
}

// ----- interface switches -----------------------------------------------------------------------

int setScanKeyCode(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::SetScanKey();
  command->m_keyCode = ArgInt(L, 2);
  // Kept as the script's own bytes, not widened as Text would do.
  command->luaEvent = script::ArgText(L, 3);
  MOBHelper::Display(command);
  return 0;
}
int ShowSurvivalClock(lua_State* L) {
  MOBHelper* self = Self(L);
  // The helper keeps the state and the command is filled from it, so the stored flag and the
  // display agree. Both have to change together.
  self->m_bSurvivalClock = ArgBool(L, 2);
  auto* command = new dsp::cmd::GUI_ShowSurvivalClock();
  command->m_show = self->m_bSurvivalClock;
  MOBHelper::Display(command);
  return 0;
}

// ----- music, sound, video and post-processing --------------------------------------------------

int PlayMusic(lua_State* L) {
  MOBHelper* self = Self(L);
  // After the mission has ended no new music is queued, while PlaySound has no such test.
  if (self->IsMissionEnded()) return 0;
  Scene<dsp::cmd::GUI_PlaySound>(L, self, TimeBase::Movie, [L](dsp::cmd::GUI_PlaySound& music) {
    music.m_work = Text(L, 3);
    music.m_volume = ArgFloat(L, 4);
  });
  return 0;
}
int PlaySound(lua_State* L) {
  MOBHelper* self = Self(L);
  auto* command = new dsp::cmd::GUI_Play3DSound();
  command->m_x = ArgFloat(L, 3);
  command->m_y = ArgFloat(L, 4);
  command->m_name = Text(L, 5);
  // Sounds are delayed on the default time base, unlike music and muting, which follow the movie.
  self->DisplayScene(command, ArgFloat(L, 2), TimeBase::Default);
  return 0;
}
int LoadMOBSoundProject(lua_State* L) {
  MOBHelper* self = Self(L);
  auto* command = new dsp::cmd::GUI_LoadMOBSoundProject();
  command->m_sProjectName = Text(L, 2);
  // The script gives no delay, so the project name is argument 2. The command still goes through
  // the scene queue, with delay 0 on the time base PlaySound uses.
  self->DisplayScene(command, 0.0f, TimeBase::Default);
  return 0;
}
int EnableAmbient_Terrain_Cannonade(lua_State* L) {
  MOBHelper* self = Self(L);
  auto* command = new dsp::cmd::GUI_EnableAmbient();
  command->m_bEnabledTerrain = ArgBool(L, 2);
  command->m_bEnabledCannonade = ArgBool(L, 3);
  self->DisplayScene(command, 0.0f, TimeBase::Default);
  return 0;
}
int Mute(lua_State* L) {
  MOBHelper* self = Self(L);
  // The test comes before the flag is read, so after the mission has ended a call to unmute is
  // ignored just like one to mute.
  if (self->IsMissionEnded()) return 0;
  auto* command = new dsp::cmd::GUI_MuteSound();
  command->m_mute = ArgBool(L, 3);
  self->DisplayScene(command, ArgFloat(L, 2), TimeBase::Movie);
  return 0;
}
int PlayVideo(lua_State* L) {
  MOBHelper* self = Self(L);
  auto* command = new dsp::cmd::GUI_PlayVideo();
  command->filePath = Text(L, 3);
  self->DisplayScene(command, ArgFloat(L, 2), TimeBase::Default);
  return 0;
}
int PostProcess(lua_State* L, bool on) {
  MOBHelper* self = Self(L);
  auto* command = new dsp::cmd::PostProcess();
  command->isOn = on;
  // Switching off needs no shader, so argument 3 is read only when switching on and the field
  // otherwise keeps its default.
  if (on) command->shaderName = Text(L, 3);
  self->DisplayScene(command, ArgFloat(L, 2), TimeBase::Default);
  return 0;
}
int PostProcessOn(lua_State* L) { return PostProcess(L, true); }
int PostProcessOff(lua_State* L) { return PostProcess(L, false); }

// ----- playable zone ----------------------------------------------------------------------------

const std::list<common::PointT<float>>* ZonePoints(ScriptHelper* owner, int32_t zoneId) {
  const CommonAIData* zones = owner->GetCommonAIData();
  // The result points at the list GetZone refers to and is not a copy, so both callers copy the
  // points at once. Without common AI data it is null, and they then send their command without
  // points.
  return zones ? &zones->GetZone(zoneId) : nullptr;
}
int setPlayableZone(lua_State* L) {
  ScriptHelper* owner = Owner(L);
  MOBHelper* self = owner->GetMOB();
  const LogicConsoleVariables& settings = GetLogicConsoleVariables();
  // The zone is first stored in the helper and the command is then filled from those members, so
  // what is remembered is what is shown. A new zone property has to be added in both places and
  // cleared in unsetPlayableZone.
  self->m_playableZoneId = ArgInt(L, 2);
  self->m_playableZoneMinimap =
      cmd::control::PlayableZoneName(Text(L, 3), u"", u"minimap", "MOBHelper::setPlayableZone");
  self->m_playableZoneTexture = dsp::cmd::SetPlayableZone::kDefaultTexture;
  // The border sizes are copied at the time of the call; a later change of the console variables
  // does not reach a zone already set.
  self->m_borderWidth = settings.g_border_width;
  self->m_borderLength = settings.g_border_length;
  auto* command = new dsp::cmd::SetPlayableZone();
  if (const auto* points = ZonePoints(owner, self->m_playableZoneId))
    for (const auto& point : *points) command->m_points.push_back({point.x, point.y});
  command->m_minimap = self->m_playableZoneMinimap;
  command->m_texture = self->m_playableZoneTexture;
  command->m_width = self->m_borderWidth;
  command->m_length = self->m_borderLength;
  MOBHelper::Display(command);
  return 0;
}
int unsetPlayableZone(lua_State* L) {
  MOBHelper* self = Self(L);
  // Puts back the "no zone" state, with -1 as the id, so that nothing of the former zone stays in
  // the helper.
  self->m_playableZoneId = -1;
  self->m_playableZoneMinimap.clear();
  self->m_playableZoneTexture.clear();
  self->m_borderWidth = 0.0f;
  self->m_borderLength = 0.0f;
  // There is no separate removal command: a SetPlayableZone without points, left at its defaults,
  // takes the zone away.
  MOBHelper::Display(new dsp::cmd::SetPlayableZone());
  return 0;
}
int setPlayableZoneForCombatant(lua_State* L) {
  ScriptHelper* owner = Owner(L);
  const LogicConsoleVariables& settings = GetLogicConsoleVariables();
  // This is the control command, not the display command of the same name that setPlayableZone
  // uses. The helper's stored playable zone is neither read nor changed here.
  auto command = std::make_unique<cmd::control::SetPlayableZone>();
  command->m_combatantID = ArgInt(L, 2);
  command->m_width = settings.g_border_width;
  command->m_length = settings.g_border_length;
  command->m_texture = dsp::cmd::SetPlayableZone::kDefaultTexture;
  command->m_minimap = Text(L, 4);
  // The combatant takes argument 2, which moves the zone id to 3 and the minimap to 4. The control
  // command keeps the same list type, so the points are copied whole.
  if (const auto* points = ZonePoints(owner, ArgInt(L, 3))) command->m_points = *points;
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int unsetPlayableZoneForCombatant(lua_State* L) {
  Self(L);
  auto command = std::make_unique<cmd::control::SetPlayableZone>();
  // Only the combatant is filled in. As in unsetPlayableZone, a command without points stands for
  // removing the zone.
  command->m_combatantID = ArgInt(L, 2);
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// The script sees the name on the left, which can differ from the function: "Fade" leads to
// FadeInOut, because the C++ Fade is the shared helper and not a binding. Rows using Switch need
// no function of their own. The null row must stay last, as it is the only mark of the table's
// end.
const luaL_Reg kMethods[] = {
    {"BeginMovie", BeginMovie},
    {"EndMovie", EndMovie},
    {"Stop", Stop},
    {"isMOBPlay", isMOBPlay},
    {"Pause", Pause},
    {"FadeIn", FadeIn},
    {"FadeOut", FadeOut},
    {"Fade", FadeInOut},
    {"ScreenFade", ScreenFade},
    {"ShowMovieBorder", ShowMovieBorder},
    {"HideMovieBorder", HideMovieBorder},
    {"ShowFancy", ShowFancy},
    {"HideFancy", HideFancy},
    {"AddBlast", AddBlast},
    {"ShowText", ShowText},
    {"ShowHeadText", ShowHeadText},
    {"GUI_MessageBox", GUI_MessageBox},
    {"ShowTHAlert", ShowTHAlert},
    {"HideTHAlert", HideTHAlert},
    {"CreateMinimapMarkerOnTime", CreateMinimapMarkerOnTime},
    {"CreateMinimapMarkerOnCompany", CreateMinimapMarkerOnCompany},
    {"CreateMinimapMarker", CreateMinimapMarker},
    {"RemoveMinimapMarker", RemoveMinimapMarker},
    {"AddMapArrow", AddMapArrow},
    {"RemoveMapArrow", RemoveMapArrow},
    {"FlashControl", FlashControl},
    {"RemoveFlashControl", RemoveFlashControl},
    {"FlashControlPoint", FlashControlPoint},
    {"FlashFloatingMinimarkers", Switch<dsp::cmd::FlashMinimarkerCtrl, &dsp::cmd::FlashMinimarkerCtrl::m_on>},
    {"ShowMinimarker", Switch<dsp::cmd::ShowMinimarkerCtrl, &dsp::cmd::ShowMinimarkerCtrl::m_show>},
    {"ShowFireRanges", ShowFireRanges},
    {"setSelection", setSelection},
    {"EnableFancyCameraButton", Switch<dsp::cmd::EnableFancyCameraButton, &dsp::cmd::EnableFancyCameraButton::isEnable>},
    {"EnableMinimap", Switch<dsp::cmd::EnableMinimap, &dsp::cmd::EnableMinimap::isEnable>},
    {"EnableRollbackButton", Switch<dsp::cmd::EnableRollbackButton, &dsp::cmd::EnableRollbackButton::isEnabled>},
    {"setScanKeyCode", setScanKeyCode},
    {"ShowSurvivalClock", ShowSurvivalClock},
    {"PlayMusic", PlayMusic},
    {"PlaySound", PlaySound},
    {"LoadMOBSoundProject", LoadMOBSoundProject},
    {"EnableAmbient_Terrain_Cannonade", EnableAmbient_Terrain_Cannonade},
    {"Mute", Mute},
    {"PlayVideo", PlayVideo},
    {"PostProcessOn", PostProcessOn},
    {"PostProcessOff", PostProcessOff},
    {"setPlayableZone", setPlayableZone},
    {"unsetPlayableZone", unsetPlayableZone},
    {"setPlayableZoneForCombatant", setPlayableZoneForCombatant},
    {"unsetPlayableZoneForCombatant", unsetPlayableZoneForCombatant},
    {nullptr, nullptr},
};

}  // namespace

// The table has static storage, so the pointer stays valid for the whole run and the caller must
// not free it.
const luaL_Reg* MOBHelperSceneMethods() { return kMethods; }

}  // namespace logic
