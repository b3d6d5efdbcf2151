#include "app/Engine/GUI_Renderer.h"

#include "engine/Facade/corvidEng.h"
#include "engine/Particles/ParticleSystem.h"
#include "app/Process/hrxApplication.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/UICreator.h"

namespace crv {
namespace {

bool g_refreshPending = false;

void StepMainProcess() {
  if (hrxApplication* application = hrxApplication::GetInstance()) application->Step();
}

corvidEngRect ToEngine(const kv::kvGUIRect& rect) {
  return corvidEngRect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

bool GUI_Renderer::IsRefreshPending() { return g_refreshPending; }

void GUI_Renderer::handleEvent(int32_t kind, int32_t /*subCommand*/, void* userData) {
  switch (kind) {
    case EngineEvent::kDeviceReset:
    case EngineEvent::kResourcesRecreated:
      g_refreshPending = true;
      break;
    case EngineEvent::kFrameMove:
      StepMainProcess();
      if (kv::XWinMain* root = kv::XWinMain::GetRoot(); root != nullptr && g_refreshPending) {
        root->Refresh();
        g_refreshPending = false;
      }
      break;
    case EngineEvent::kFrameMoveDeviceLost:
      StepMainProcess();
      break;
    case EngineEvent::kLuaStateCreated:
      if (userData != nullptr) {
        auto* state = static_cast<lua_State*>(userData);
        kv::UICreator::RegisterLua(state);
        OpenParticleScriptPackage(state);
      }
      break;
    case EngineEvent::kDrawInterface:
      if (kv::XWinMain* root = kv::XWinMain::GetRoot()) root->onDraw();
      break;
    default:
      break;
  }
}

int32_t GUI_Renderer::EngineFontId(int32_t fontId) const {
  const kv::kvFont* font = FindFont(fontId);
  return font ? font->EngineId() : -1;
}

void GUI_Renderer::GetTextExtent(int32_t fontId, const char16_t* text, kv::kvGUIRect& rect) {
  const int32_t engineFont = EngineFontId(fontId);
  if (engineFont < 0 || text == nullptr) return;
  corvidEngRect engineRect = ToEngine(rect);
  corvidEngGetRenderFontTextRect(engineRect, engineFont, text);
  rect = kv::kvGUIRect{engineRect.left, engineRect.top, engineRect.right, engineRect.bottom};
}

void GUI_Renderer::DrawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  const int32_t engineFont = EngineFontId(fontId);
  if (engineFont < 0 || text == nullptr) return;
  corvidEngDrawText(engineFont, text, x, y, colour);
}

void GUI_Renderer::DrawTextInRect(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect,
                                  uint32_t colour, uint32_t flags) {
  const int32_t engineFont = EngineFontId(fontId);
  if (engineFont < 0 || text == nullptr) return;
  const corvidEngRect engineRect = ToEngine(rect);
  corvidEngDrawText2(engineFont, text, engineRect, colour, flags);
}

std::unique_ptr<kv::kvFont> GUI_Renderer::CreateFont(const kv::kvFontDesc& desc) {
  corvidEngFontParams params{};
  params.lfHeight = desc.height;
  params.lfWidth = desc.width;
  params.lfWeight = desc.weight;
  params.lfItalic = static_cast<uint8_t>(desc.italic);
  params.lfUnderline = static_cast<uint8_t>(desc.underline);
  params.lfCharSet = static_cast<uint8_t>(desc.charSet);
  params.lfQuality = static_cast<uint8_t>(desc.quality);
  // The face name need not end in a null within its 32 bytes.
  char face[sizeof desc.faceName + 1] = {};
  for (size_t i = 0; i < sizeof desc.faceName && desc.faceName[i] != '\0'; ++i) face[i] = desc.faceName[i];
  const kv::kvString wide(face);
  const size_t length = std::min(wide.size(), std::size(params.lfFaceName) - 1);
  std::copy_n(wide.data(), length, params.lfFaceName);
  const int32_t id = corvidEngGetRenderFontID(params);
  if (id < 0) return nullptr;
  return std::make_unique<kv::kvFont>(id);
}

int32_t GUI_Renderer::ReleaseFont(kv::kvFont* /*font*/) { return 0; }

int32_t GUI_Renderer::EngineTextureId(int32_t textureId) const {
  const auto* texture = dynamic_cast<const GUITexture*>(FindTexture(textureId));
  return texture ? texture->EngineId() : -1;
}

void GUI_Renderer::DrawSprite(int32_t textureId, const kv::kvGUIRect& destination, float angle,
                              const kv::kvGUIRect& source, uint32_t colour, int32_t blend) {
  const auto* texture = dynamic_cast<const GUITexture*>(FindTexture(textureId));
  if (texture == nullptr) return;
  corvidEngDrawSprite(texture->EngineId(), ToEngine(destination), angle, ToEngine(source), colour,
                      EngineBlendCode(blend));
}

void GUI_Renderer::DrawSprite2(int32_t textureId, const kv::kvGUIRect& destination, float angle,
                               const kv::kvGUIRect& source, uint32_t colour, int32_t blend) {
  const auto* texture = dynamic_cast<const GUITexture*>(FindTexture(textureId));
  if (texture == nullptr) return;
  corvidEngDrawSprite2(texture->EngineId(), ToEngine(destination), angle, ToEngine(source), colour,
                       EngineBlendCode(blend));
}

void GUI_Renderer::DrawSprite3D(int32_t textureId, const float* position, float width, float height,
                                uint32_t colour, int32_t blend) {
  const auto* texture = dynamic_cast<const GUITexture*>(FindTexture(textureId));
  if (texture == nullptr || position == nullptr) return;
  const corvidEngPoint3 point{position[0], position[1], position[2]};
  corvidEngDrawSprite3D(texture->EngineId(), point, width, height, colour, EngineBlendCode(blend));
}

kv::kvTexture* GUI_Renderer::CreateTexture(const kv::kvTextureCreator& creator, kv::kvTexture* existing) {
  kv::kvTexture* texture = existing ? existing : new (std::nothrow) GUITexture(creator.sizeA, creator.sizeB);
  if (texture == nullptr) return nullptr;
  // Text layers name the toolkit's fonts; the engine draws them with its own font ids.
  std::vector<kv::kvTextureLayer> layers = creator.layers;
  for (kv::kvTextureLayer& layer : layers) {
    if (layer.kind == 1) layer.fontId = EngineFontId(layer.fontId);
  }
  texture->Load(layers, creator.flags);
  return texture;
}

void GUI_Renderer::OnDeviceLost() {
  kv::kvGUIRenderer::OnDeviceLost();
  for (VideoTextureOwner* window : m_videoWindows) window->ReleaseTexture();
}

void GUI_Renderer::RegisterVideoWindow(VideoTextureOwner* window) {
  if (window != nullptr) m_videoWindows.insert(window);
}

void GUI_Renderer::UnregisterVideoWindow(VideoTextureOwner* window) { m_videoWindows.erase(window); }

int32_t EngineBlendCode(int32_t toolkitBlendMode) {
  switch (toolkitBlendMode) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 7;
    default: return 0;
  }
}

}  // namespace crv
