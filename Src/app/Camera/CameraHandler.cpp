#include "app/Camera/CameraHandler.h"

#include "app/Engine/EngineSubsystem.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {
namespace {

constexpr int32_t kConsole = kv::kLogChannelConsole;  // the in-game console window only
constexpr int32_t kConsoleAndLog = kv::kLogChannelConsole | kv::kLogChannelFile;
// "camera set" takes the position and the three rows: twelve numbers after its two words.
constexpr int32_t kSetWords = 14;

float Number(const kv::kvConsoleArgs& words, int32_t index) { return words.GetArg(index).AsFloat(); }

}  // namespace

CameraHandler::~CameraHandler() {
  if (kv::kvConsole* console = kv::kvConsole::Existing(); console != nullptr && m_bCommandRegistered) {
    console->Unregister(u"camera");
  }
}

void CameraHandler::AddModifier(CameraModifier* modifier, bool atFront) {
  if (modifier == nullptr) return;
  for (const CameraModifier* present : m_modifiers)
    if (present == modifier) return;
  if (atFront) {
    m_modifiers.push_front(modifier);
  } else {
    m_modifiers.push_back(modifier);
  }
}

void CameraHandler::RemoveModifier(CameraModifier* modifier) { m_modifiers.remove(modifier); }

bool CameraHandler::Initialize() {
  if (!kv::SubsystemRegistry::Require(this, crv::EngineSubsystem::Instance(), "app::CameraHandler::Initialize",
                                      "crv::EngineSubsystem")) {
    return false;
  }
  if (!m_bCommandRegistered) {
    kv::kvConsole::getInstance()->RegisterCommand(
        u"camera", kHelp, [this](const kv::kvConsoleArgs& words) { return OnConsoleCommand(words); });
    m_bCommandRegistered = true;
  }
  return true;
}

void CameraHandler::SetWorldSize(int32_t x, int32_t z) {
  m_nWorldSizeX = x;
  m_nWorldSizeZ = z;
  corvidEngGetSunLightDir(m_vSavedSunDir);
  crvMat34 start;
  start.x = {0.0f, 0.0f, -1.0f};
  start.y = {0.0f, 1.0f, 0.0f};
  start.z = {1.0f, 0.0f, 0.0f};
  start.translation = {500.0f, 100.0f, 500.0f};
  corvidEngSetCameraTransformation(start);
}

bool CameraHandler::OnConsoleCommand(const kv::kvConsoleArgs& words) {
  const int32_t n = words.GetCount();
  const kv::kvString& parameter = words.Word(1);
  if (parameter == u"bound") {
    SetBound(true);
  } else if (parameter == u"unbound") {
    SetBound(false);
  } else if (parameter == u"set") {
    if (n >= kSetWords) {
      crvMat34 transform;
      transform.translation = {Number(words, 2), Number(words, 3), Number(words, 4)};
      transform.x = {Number(words, 5), Number(words, 6), Number(words, 7)};
      transform.y = {Number(words, 8), Number(words, 9), Number(words, 10)};
      transform.z = {Number(words, 11), Number(words, 12), Number(words, 13)};
      corvidEngSetCameraTransformation(transform);
    } else {
      crvMat34 now;
      corvidEngGetCameraTransformation(now);
      // The line is itself a command that puts the camera back here.
      const kv::kvString line =
          kv::kvString::FormatA("camera set %.3f %.3f %.3f   %.5f %.5f %.5f   %.5f %.5f %.5f   %.5f %.5f %.5f",
                                now.translation.x, now.translation.y, now.translation.z, now.x.x, now.x.y, now.x.z,
                                now.y.x, now.y.y, now.y.z, now.z.x, now.z.y, now.z.z);
      kv::kvLog::MessageOn(kConsoleAndLog, u"%s", line.c_str());
    }
  } else if (parameter == u"border") {
    if (n > 2) {
      m_nWorldSizeX = words.GetArg(2).AsInt();
      m_nWorldSizeZ = words.GetArg(3).AsInt();
    } else {
      kv::kvLog::MessageOn(kConsoleAndLog, u"current camera border %d %d", m_nWorldSizeX, m_nWorldSizeZ);
    }
  } else {
    kv::kvLog::MessageOn(kConsole, u"Error: Parameters format not correct");
    return false;
  }
  return true;
}

}  // namespace app
