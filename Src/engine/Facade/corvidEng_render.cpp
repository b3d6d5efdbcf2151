// The facade's display, device, texture, font, text and sprite calls.
#include <algorithm>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"

using crv::facade::EngineFor;
using crv::facade::EnginePointer;

namespace {

// Checks and converts display, texture, text and sprite requests before the engine sees them.
// Rectangles arrive as corvidEngRect, pass through ToRect on the way in, and are copied back field
// by field where the engine answers with one. Texture requests have negative sizes cut to 0 and
// their layer pointer and count made to agree. The display calls mostly fetch the engine with
// EnginePointer, which takes no call text, while texture, font, text and sprite calls use
// EngineFor. Calls that answer a texture or font id use -1 for a missing engine.
crv::crvRect ToRect(const corvidEngRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

// The answer is 0 with or without an engine, so it does not tell whether the settings were
// applied.
int32_t corvidEngApplyRenderSettings(const GraphicsSettings& settings) {
  if (crvMain* engine = EnginePointer()) engine->applyRenderSettings(settings);
  return 0;
}

// This overload applies no settings: it hands a snapshot request to requestUpSnapshot. The
// argument's type alone decides which of the two runs.
int32_t corvidEngApplyRenderSettings(const crv::UpSnapshotRequest& request) {
  if (crvMain* engine = EnginePointer()) engine->requestUpSnapshot(request);
  return 0;
}

void corvidEngToggleFullScreen() {
  if (crvMain* engine = EnginePointer()) engine->toggleFullScreen();
}

void corvidEngChangeDisplayMode(const crv::DisplaySettings& request) {
  if (crvMain* engine = EnginePointer()) engine->changeDisplayMode(request);
}

void corvidEngGetDisplaySettings(crv::DisplaySettings& out) {
  if (crvMain* engine = EnginePointer()) engine->getDisplaySettings(out);
}

void corvidEngSetGamma(float gamma) {
  if (crvMain* engine = EnginePointer()) engine->setGamma(gamma);
}

void corvidEngSetAnisotropy(int32_t level) {
  if (crvMain* engine = EnginePointer()) engine->setAnisotropy(level);
}

uint32_t corvidEngGetMaxAnisotropy() {
  // The renderer is looked at only once the engine pointer is known to be set, so one null test
  // afterwards covers both.
  const crv::Renderer* renderer = EnginePointer() != nullptr ? crvMain::pRenderer : nullptr;
  // The fallback is 1, not 0, because an anisotropy of 1 is the ordinary level without anisotropic
  // filtering.
  return renderer != nullptr ? renderer->getMaxAnisotropy() : 1;
}

void corvidEngGetScreenRect(corvidEngRect& rect) {
  crvMain* engine = EnginePointer();
  // Without an engine the caller's rectangle stays as it was, rather than being cleared.
  if (engine == nullptr) return;
  // The engine fills a plain array in the order left, top, right, bottom. It starts zeroed, so the
  // copy below never reads an unset value.
  int32_t values[4] = {};
  engine->getScreenRect(values);
  rect = corvidEngRect{values[0], values[1], values[2], values[3]};
}

void corvidEngEnableSceneRender(bool enable) {
  if (crvMain* engine = EngineFor(u"enableSceneRender( bEnable )")) engine->enableSceneRender(enable);
}

void corvidEngSetScreenshotsFormat(int32_t format) {
  if (crvMain* engine = EngineFor(u"setScreenshotsFormat(format)")) engine->setScreenshotsFormat(format);
}

void corvidEngSetClearColor(uint32_t argb) {
  crv::Renderer* renderer = EnginePointer() != nullptr ? crvMain::pRenderer : nullptr;
  if (renderer == nullptr) {
    // A missing engine and a missing renderer both end up here as a null renderer, so the report
    // names the renderer in either case.
    crv::facade::ReportMissing(u"Renderer::pRenderer", u"setClearColor(color)");
    return;
  }
  renderer->setClearColor(argb);
}

int32_t corvidEngConstructTexture(int32_t previousId, int32_t width, int32_t height,
                                  const corvidEngTextureLayer* layers, int32_t layerCount, uint32_t flags) {
  crvMain* engine = EngineFor(u"constructTexture(&mInitParams)");
  // Texture and font ids count from 0: without an engine the answer is the failure, -1.
  if (engine == nullptr) return -1;
  crv::UpdatableTextureParams params;
  params.textureId = previousId;
  // Negative sizes become 0: a width of -16 goes on as 0, while 256 stays 256. No upper limit is
  // applied here.
  params.width = std::max(width, 0);
  params.height = std::max(height, 0);
  // Pointer and count each depend on the other, so the engine gets both or neither. A null pointer
  // with count 3 becomes null and 0, and a valid pointer with count -2 also becomes null and 0.
  params.layers = layerCount > 0 ? layers : nullptr;
  params.layerCount = layers != nullptr ? std::max(layerCount, 0) : 0;
  // Higher bits are lost: flags of 0x103 are stored as 3, and 0x100 as 0.
  params.keepFlag = static_cast<uint8_t>(flags & 0xFFu);  // the record keeps the low byte
  return engine->constructTexture(params);
}

int32_t corvidEngConstructTexture2(const crv::UpdatableTextureParams& params) {
  crvMain* engine = EngineFor(u"constructTexture(mInitParams)");
  if (engine == nullptr) return -1;
  // The request goes on as given, its sizes and layer count made sane.
  crv::UpdatableTextureParams request = params;
  // The corrections go into the copy because params is const. The fields not touched here, such as
  // textureId and keepFlag, reach the engine as the caller set them.
  request.width = std::max(params.width, 0);
  request.height = std::max(params.height, 0);
  // Both layer tests read params and not the partly corrected request, so neither line depends on
  // the other having run.
  request.layers = params.layerCount > 0 ? params.layers : nullptr;
  request.layerCount = params.layers != nullptr ? std::max(params.layerCount, 0) : 0;
  return engine->constructTexture(request);
}

void corvidEngRemoveConstructedTexture(int32_t textureId) {
  if (crvMain* engine = EngineFor(u"removeConstructedTexture( Texture_ID)")) engine->removeConstructedTexture(textureId);
}

void corvidEngDivideTextures(int32_t divisor) {
  // The divisor is a whole number here and is widened to the float the engine takes, so a factor
  // such as 1.5 cannot be asked for through this call.
  if (crvMain* engine = EngineFor(u"divideTextures(ScaleK)")) engine->divideTextures(static_cast<float>(divisor));
}

int32_t corvidEngGetRenderFontID(const corvidEngFontParams& params) {
  crvMain* engine = EngineFor(u"getRenderFontID(fontParams)");
  if (engine == nullptr) return -1;
  return engine->getRenderFontID(params);
}

void corvidEngGetRenderFontTextRect(corvidEngRect& rect, int32_t fontId, const char16_t* text) {
  crvMain* engine = EngineFor(u"getRenderFontTextRect(rect,fntID,text)");
  if (engine == nullptr) return;
  // The rectangle works both ways: the caller's values go in, and whatever the engine leaves in
  // inOut is copied back. Without an engine, rect is not changed.
  crv::crvRect inOut = ToRect(rect);
  engine->getRenderFontTextRect(&inOut, fontId, text);
  rect = corvidEngRect{inOut.left, inOut.top, inOut.right, inOut.bottom};
}

void corvidEngDrawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  if (crvMain* engine = EngineFor(u"drawText(fntID,text,xpos,ypos,color)")) engine->drawText(fontId, text, x, y, colour);
}

void corvidEngDrawText2(int32_t fontId, const char16_t* text, const corvidEngRect& rect, uint32_t colour,
                        uint32_t flags) {
  if (crvMain* engine = EngineFor(u"drawText(fntID,text,pos,color,flags)")) {
    engine->drawText2(fontId, text, ToRect(rect), colour, flags);
  }
}

void corvidEngDrawSprite(int32_t textureId, const corvidEngRect& destination, float angle,
                         const corvidEngRect& source, uint32_t colour, int32_t blend) {
  if (crvMain* engine = EngineFor(u"drawSprite(texID,dst_rect,angle,src_rect,color,sbt_type )")) {
    engine->drawSprite(textureId, ToRect(destination), angle, ToRect(source), colour, blend);
  }
}

void corvidEngDrawSprite2(int32_t textureId, const corvidEngRect& destination, float angle,
                          const corvidEngRect& source, uint32_t colour, int32_t blend) {
  if (crvMain* engine = EngineFor(u"drawSprite(texID,pDst,angle,pSrc,color,sb )")) {
    // drawSprite2 takes addresses, so the converted rectangles need names. They live only until
    // this block ends, and the engine must not hold on to the pointers after the call.
    const crv::crvRect to = ToRect(destination);
    const crv::crvRect from = ToRect(source);
    engine->drawSprite2(textureId, &to, angle, &from, colour, blend);
  }
}

void corvidEngDrawSprite3D(int32_t textureId, const corvidEngPoint3& position, float width, float height,
                           uint32_t colour, int32_t blend) {
  if (crvMain* engine = EngineFor(u"drawSprite3D(texID,pos,pDst,angle,pSrc,color,sb )")) {
    // The size is given as a rectangle with its corner at 0, 0. The casts cut the fraction off: a
    // width of 31.9 becomes 31, and 0.5 becomes 0.
    const crv::crvRect size{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    // The angle is fixed at 0, and the null source means that no part of the texture is singled
    // out. corvidEngDrawSprite3DCell is the form that passes a source rectangle.
    engine->drawSprite3D(textureId, crvVec3{position.x, position.y, position.z}, &size, 0.0f, nullptr, colour, blend);
  }
}

void corvidEngDrawSprite3DCell(int32_t textureId, const corvidEngPoint3& position, const corvidEngRect& destination,
                               const corvidEngRect& source, uint32_t colour, int32_t blend) {
  if (crvMain* engine = EngineFor(u"drawSprite3D(texID,pos,pDst,angle,pSrc,color,sb )")) {
    // Here the caller's whole destination rectangle is kept, left and top included, where
    // corvidEngDrawSprite3D builds one from a width and a height.
    const crv::crvRect to = ToRect(destination);
    const crv::crvRect from = ToRect(source);
    engine->drawSprite3D(textureId, crvVec3{position.x, position.y, position.z}, &to, 0.0f, &from, colour, blend);
  }
}
