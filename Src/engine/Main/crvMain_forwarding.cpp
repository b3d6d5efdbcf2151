// crvMain's forwarding methods: each checks its service and calls one of its operations.
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Core/ScriptingEngine.h"
#include "engine/Renderer/tB_Sun.h"

namespace {

// Lets the free helpers of this unnamed namespace report through the engine's static function,
// since they have no object to call it on. The first text names the missing pointer, the second
// spells out the call that could not be made.
void ReportMissing(const char16_t* service, const char16_t* call) { crvMain::reportMissing(service, call); }

// An ARGB colour as the renderer takes it: red, green, blue and alpha, each byte over 255.
struct ColourChannels {
  // Alpha needs no mask, because shifting an unsigned 32-bit value right by 24 leaves just its top
  // byte. For example 0x80FF4000 gives red 255/255 = 1.0, green 64/255 = about 0.251, blue 0.0 and
  // alpha 128/255 = about 0.502.
  explicit ColourChannels(uint32_t argb)
      : values{static_cast<float>((argb >> 16) & 0xFFu) / 255.0f, static_cast<float>((argb >> 8) & 0xFFu) / 255.0f,
               static_cast<float>(argb & 0xFFu) / 255.0f, static_cast<float>(argb >> 24) / 255.0f} {}
  // Stored red first and alpha last, although alpha is the top byte of the packed colour. Callers
  // hand this array on as a bare pointer, so the object has to live until the call that reads it
  // returns.
  float values[4];
};

// The renderer, or null after reporting the call.
crv::Renderer* RendererFor(const char16_t* call) {
  // `call` is plain text for the report and nothing compares it with the call the caller makes
  // next, so whoever changes that call has to change its text by hand. Each call without a
  // renderer reports again.
  if (crvMain::pRenderer == nullptr) ReportMissing(u"pRenderer", call);
  return crvMain::pRenderer;
}

// The scene manager's counterpart of RendererFor: it reports a missing service but does not stop
// the caller, which still has to test the result before using it.
crv::SceneManager* SceneManagerFor(const char16_t* call) {
  if (crvMain::pSceneManager == nullptr) ReportMissing(u"pSceneManager", call);
  return crvMain::pSceneManager;
}

// The main camera's transformation into `out`; null without a renderer or `out`.
crvMat34* CopyCameraTransformation(crv::Renderer* renderer, crvMat34* out) {
  // The two null cases differ for the log: a missing renderer was already reported by RendererFor
  // in the caller's argument, while a null `out` is passed over silently.
  if (renderer == nullptr || out == nullptr) return nullptr;
  // A renderer without a main camera still counts as success: `out` then receives a default
  // crvMat34 and is returned, so a non-null answer does not prove that a camera exists.
  crv::Camera1* camera = renderer->getMainCamera();
  *out = camera != nullptr ? camera->transformation() : crvMat34{};
  return out;
}

// Turns the optional rectangles of drawSprite2 and drawSprite3D into values, because a null
// pointer cannot be dereferenced for the renderer's call. A missing rectangle thus arrives as a
// default crvRect, and the renderer cannot tell it from one the caller passed in that state.
crv::crvRect OrEmpty(const crv::crvRect* rect) { return rect != nullptr ? *rect : crv::crvRect{}; }

}  // namespace

void crvMain::drawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  if (crv::Renderer* renderer = RendererFor(u"drawText(text, &mRect, fntID, DT_LEFT|DT_NOCLIP , color)")) {
    // The caller gives just a corner, so a 20 by 20 box is built from it: x = 100, y = 50 becomes
    // {100, 50, 120, 70}. The no-clip flag lets longer text run past that box; a caller who needs
    // a real box or other flags uses drawText2.
    renderer->drawText(text, crv::crvRect{x, y, x + 20, y + 20}, fontId, crv::kDrawTextLeftNoClip, colour);
  }
}

void crvMain::drawText2(int32_t fontId, const char16_t* text, const crv::crvRect& position, uint32_t colour,
                        uint32_t flags) {
  if (crv::Renderer* renderer = RendererFor(u"drawText(text, pos, fntID, flags, color)")) {
    renderer->drawText(text, position, fontId, flags, colour);
  }
}

void crvMain::drawSprite(int32_t textureId, const crv::crvRect& destination, float angle,
                         const crv::crvRect& source, uint32_t colour, int32_t blendType) {
  if (crv::Renderer* renderer = RendererFor(u"drawSprite(texID,dst_rect,angle,src_rect,color,sbt_type )")) {
    renderer->drawSprite(textureId, destination, angle, source, colour, blendType);
  }
}

void crvMain::drawSprite2(int32_t textureId, const crv::crvRect* destination, float angle,
                          const crv::crvRect* source, uint32_t colour, int32_t blendType) {
  if (crv::Renderer* renderer = RendererFor(u"drawSprite(texID,pDst,angle,pSrc,color,sb )")) {
    renderer->drawSprite(textureId, OrEmpty(destination), angle, OrEmpty(source), colour, blendType);
  }
}

void crvMain::drawSprite3D(int32_t textureId, const crvVec3& position, const crv::crvRect* destination, float angle,
                           const crv::crvRect* source, uint32_t colour, int32_t blendType) {
  if (crv::Renderer* renderer = RendererFor(u"drawSprite3D(texID,pos,pDst,angle,pSrc,color,sb )")) {
    renderer->drawSprite3D(textureId, position, OrEmpty(destination), angle, OrEmpty(source), colour, blendType);
  }
}

bool crvMain::copyRectToTextureFromFile(crv::Texture* texture, const char16_t* sourceFile,
                                        const crv::crvRect* destination, const crv::crvRect* source) {
  crv::Renderer* renderer = RendererFor(u"copyRect(pDest,pSourName,pRectDest,pRectSour)");
  // The rectangles stay pointers here, so a null one reaches the renderer as null and is not
  // replaced by an empty rectangle as in drawSprite2. False stands both for a missing renderer and
  // for a copy the renderer refused.
  return renderer != nullptr && renderer->copyRect(texture, sourceFile, destination, source);
}

crv::Texture* crvMain::createTextureFromFile(const char16_t* name, int32_t type) {
  crv::Renderer* renderer = RendererFor(u"loadTextureFromFile(pName,type)");
  // The third argument is fixed at 0, so callers of this method can choose the name and the type
  // but not that value.
  return renderer != nullptr ? renderer->loadTextureFromFile(name, type, 0) : nullptr;
}

int32_t crvMain::constructTexture(const crv::UpdatableTextureParams& params) {
  crv::Renderer* renderer = RendererFor(u"createUpdatableTexture(mInitParams)");
  // Ids count from 0: without a renderer the answer is the failure, -1.
  return renderer != nullptr ? renderer->createUpdatableTexture(params) : -1;
}

void crvMain::removeConstructedTexture(int32_t textureId) {
  if (crv::Renderer* renderer = RendererFor(u"removeUpdatableTexture( Texture_ID)")) {
    renderer->removeUpdatableTexture(textureId);
  }
}

int32_t crvMain::getRenderFontID(const platform::d3d9::LOGFONTW& params) {
  crv::Renderer* renderer = RendererFor(u"getRenderFontID(fontParams)");
  // A missing renderer gives -1 and not 0, as in constructTexture, so that a caller can test both
  // kinds of id in the same way.
  return renderer != nullptr ? renderer->getRenderFontID(params) : -1;
}

int32_t crvMain::getRenderFontID(crv::Texture* fontTexture) {
  crv::Renderer* renderer = RendererFor(u"getRenderFontID(fontTexture)");
  return renderer != nullptr ? renderer->getRenderFontID(fontTexture) : -1;
}

void crvMain::getRenderFontTextRect(crv::crvRect* inOut, int32_t fontId, const char16_t* text) {
  // The rectangle is read and written by the renderer. Without one it keeps the caller's values,
  // so the caller should fill it before the call and not take its contents afterwards as proof of
  // a measurement.
  if (crv::Renderer* renderer = RendererFor(u"getRenderFontTextRect(pInOutRect, fntID, text)")) {
    renderer->getRenderFontTextRect(inOut, fontId, text);
  }
}

void crvMain::divideTextures(float scale) {
  crv::Renderer* renderer = RendererFor(u"setTextureDivideFactor(scaleK)");
  if (renderer == nullptr) return;
  // The factor is a whole number: a scale below 1 (or not a number) counts as none (0, which the
  // renderer takes as 1), a huge one as the largest.
  constexpr float kLargest = 65536.0f;
  // The limits are applied before the cast because converting a float outside the range of
  // uint32_t is undefined. The cast drops the fraction: 2.7 gives 2, 0.5 gives 0 and 1e9 gives
  // 65536. A NaN fails the `>=` test and so also ends as 0, never reaching the cast.
  const uint32_t factor = scale >= 1.0f ? static_cast<uint32_t>(scale < kLargest ? scale : kLargest) : 0u;
  renderer->setTextureDivideFactor(factor);
}

crv::Object* crvMain::getShaderByName(const char16_t* name) {
  crv::Renderer* renderer = RendererFor(u"getShaderByName(pName)");
  return renderer != nullptr ? renderer->getShaderByName(name) : nullptr;
}

crv::Object* crvMain::loadShaderFromFile(const char16_t* name) {
  crv::Renderer* renderer = RendererFor(u"loadShaderFromFile(pName)");
  return renderer != nullptr ? renderer->loadShaderFromFile(name) : nullptr;
}

crv::Object* crvMain::getVerticesByName(const char16_t* name) {
  crv::Renderer* renderer = RendererFor(u"getVertices(pName)");
  return renderer != nullptr ? renderer->getVertices(name) : nullptr;
}

crv::Object* crvMain::getShaderParametersSetByName(const char16_t* name) {
  crv::Renderer* renderer = RendererFor(u"getShaderParametersSet(pName)");
  return renderer != nullptr ? renderer->getShaderParametersSet(name) : nullptr;
}

namespace {

// Moves the renderer's main camera by a world offset.
void MoveMainCamera(crv::Renderer& renderer, const crvVec3& offset) {
  // Works on a copy of the whole transformation and writes it back through setTransformation, so
  // the camera learns of the change. Only the translation differs, hence the offset follows the
  // world axes whichever way the camera looks: from (10, 5, 20) the offset (3, 0, -2) leads to
  // (13, 5, 18). Without a main camera nothing moves and nothing is reported.
  if (crv::Camera1* camera = renderer.getMainCamera()) {
    crvMat34 transformation = camera->transformation();
    transformation.translation = transformation.translation + offset;
    camera->setTransformation(transformation);
  }
}

}  // namespace

void crvMain::moveCamera(float dx, float dz) {
  // The height component is 0, so the camera keeps its height above the world's zero level; it is
  // not adjusted to the ground it passes over.
  if (crv::Renderer* renderer = RendererFor(u"moveCamera(dx, dz)")) MoveMainCamera(*renderer, {dx, 0.0f, dz});
}

void crvMain::moveCamera2(float dx, float dy, float dz) {
  if (crv::Renderer* renderer = RendererFor(u"moveCamera(dx, dy, dz)")) MoveMainCamera(*renderer, {dx, dy, dz});
}

void crvMain::climbCamera(float dz) {
  // Despite its name, `dz` goes into the y component, which is the height here: climbCamera(4)
  // takes a camera from y = 5 to y = 9 and leaves x and z alone.
  if (crv::Renderer* renderer = RendererFor(u"climbCamera(dz)")) MoveMainCamera(*renderer, {0.0f, dz, 0.0f});
}

void crvMain::rotatePitchRollCamera(float pitchDelta, float rollDelta) {
  if (crv::Renderer* renderer = RendererFor(u"rotatePitchRollCamera(d_pitch, d_roll)")) {
    // Unlike the moves, which change the camera's matrix in this file, both rotations are left
    // entirely to the renderer, and the deltas go to it unchanged.
    renderer->rotatePitchRollCamera(pitchDelta, rollDelta);
  }
}

void crvMain::rotateAtEyeCamera(float upDelta, float rightDelta) {
  if (crv::Renderer* renderer = RendererFor(u"rotateAtEye(d_Up, d_Right)")) renderer->rotateAtEye(upDelta, rightDelta);
}

crvMat34* crvMain::getCameraLocalTransformation(crvMat34* out) {
  // The main camera hangs under no other node: its local transformation is its transformation.
  return CopyCameraTransformation(RendererFor(u"getCameraLocalTransformation(Out)"), out);
}

crvMat34* crvMain::getCameraTransformation(crvMat34* out) {
  return CopyCameraTransformation(RendererFor(u"getCameraTransformation(Out)"), out);
}

void crvMain::setCameraTransformation(const crvMat34& transformation) {
  crv::Renderer* renderer = RendererFor(u"setCameraTransformation(pIn)");
  if (renderer == nullptr) return;
  // Replaces the whole transformation, orientation and position together. A missing main camera is
  // skipped silently; just the missing renderer is reported.
  if (crv::Camera1* camera = renderer->getMainCamera()) camera->setTransformation(transformation);
}

void crvMain::setMainCameraParams(float fov, float nearZ, float farZ) {
  if (crv::Renderer* renderer = RendererFor(u"setMainCameraParams(fov, minZ, maxZ)")) {
    renderer->setMainCameraParams(fov, nearZ, farZ);
  }
}

void crvMain::setSunLightDir(const crvVec3& direction) {
  // Tests the published pointer directly and not through RendererFor, so without a renderer the
  // call is dropped with no report. The value is not kept for later either: a setting made before
  // the renderer exists has to be made again.
  if (pRenderer == nullptr) return;
  pRenderer->setSunLightDir(direction);
}

// The sun camera's viewing direction: the direction as set, normalised.
crvVec3 crvMain::getSunLightDir() {
  return pRenderer != nullptr ? pRenderer->getSunLightDir() : crvVec3{};
}

void crvMain::setFogParams(float start, float end) {
  if (pRenderer != nullptr) pRenderer->setFogParams(start, end);
}

void crvMain::setFogColor(float r, float g, float b) {
  if (pRenderer != nullptr) pRenderer->setFogColor(r, g, b);
}

crv::ItemController* crvMain::createItemController(const char16_t* name) {
  crv::SceneManager* scene = SceneManagerFor(u"createItemWithController(pName)");
  // Null means that no controller was made; when the scene manager itself is missing, the log
  // holds the report as well. The other creation calls below answer in the same way.
  return scene != nullptr ? scene->createItemWithController(name) : nullptr;
}

crv::ItemController* crvMain::createCubeItemController(float dX, float dY, float dZ, uint32_t colour) {
  crv::SceneManager* scene = SceneManagerFor(u"createCubeItemWithController( dX, dY, dZ, color)");
  return scene != nullptr ? scene->createCubeItemController(dX, dY, dZ, colour) : nullptr;
}

crv::ItemController* crvMain::createDummyItemController(float dX, float dY, float dZ, uint32_t colour,
                                                        const char16_t* model) {
  crv::SceneManager* scene = SceneManagerFor(u"createDummyItemController( dX, dY, dZ, color,pModelName)");
  return scene != nullptr ? scene->createDummyItemController(dX, dY, dZ, colour, model) : nullptr;
}

crv::ItemController* crvMain::createArtCursorItemController(const char16_t* texture, float size) {
  crv::SceneManager* scene = SceneManagerFor(u"createArtCursorItemController( strTexture, fSize )");
  return scene != nullptr ? scene->createArtCursorItemController(texture, size) : nullptr;
}

crv::Item* crvMain::createItem(const char16_t* name) {
  crv::SceneManager* scene = SceneManagerFor(u"createItem(pName)");
  return scene != nullptr ? scene->createItem(name) : nullptr;
}

void crvMain::modifyItem(crv::Item* item, const char16_t* name) {
  if (crv::SceneManager* scene = SceneManagerFor(u"modifyItem(pItem,pName)")) scene->modifyItem(item, name);
}

void crvMain::removeItemControllerOnly(crv::ItemController* controller) {
  if (crv::SceneManager* scene = SceneManagerFor(u"removeItemControllerOnly(it_contr)")) {
    scene->removeItemControllerOnly(controller);
  }
}

bool crvMain::removeWithItemController(crv::ItemController* controller, bool keepGeometry) {
  crv::SceneManager* scene = SceneManagerFor(u"removeItemWithController(it_contr,keepGeometry)");
  // Short-circuit evaluation keeps the null scene manager from being called. False can mean a
  // missing scene manager or a removal the manager did not carry out; the report in the log tells
  // the first case.
  return scene != nullptr && scene->removeItemWithController(controller, keepGeometry);
}

void crvMain::removeItem(crv::Item* item) {
  // The second argument is fixed at false for every removal made through this method.
  if (crv::SceneManager* scene = SceneManagerFor(u"removeItem( pItem, false )")) scene->removeItem(item, false);
}

crv::ItemController* crvMain::createControlPoint(float radius) {
  crv::SceneManager* scene = SceneManagerFor(u"createControlPointController( fRadius )");
  return scene != nullptr ? scene->createControlPointController(radius) : nullptr;
}

crv::ItemController* crvMain::createPhantom(float width, float depth) {
  crv::SceneManager* scene = SceneManagerFor(u"createPhantomController( fWidth, fDepth )");
  return scene != nullptr ? scene->createPhantomController(width, depth) : nullptr;
}

crv::ItemController* crvMain::createStrategicArrowController(const crv::StrategicArrowParams* params) {
  crv::SceneManager* scene = SceneManagerFor(u"createStrategicArrowController( pParams )");
  return scene != nullptr ? scene->createStrategicArrowController(params) : nullptr;
}

crv::ItemController* crvMain::createGameBorderController(const std::vector<crvCubicSegment>& splines,
                                                         const char16_t* texture, float width, float textureLength) {
  crv::SceneManager* scene = SceneManagerFor(u"createGameBorderController( vSplines, szTexture, fWidth, fTexLength )");
  return scene != nullptr ? scene->createGameBorderController(splines, texture, width, textureLength) : nullptr;
}

void crvMain::constructMapBorder(float width, float mapHeight, float visibilityDistance, int32_t minX, int32_t maxX,
                                 int32_t minZ, int32_t maxZ, const char16_t* texture) {
  if (pSceneManager == nullptr) return;
  // The braces fill the border record by position, so the order of the values must match the order
  // of its fields; the four integer bounds stand side by side and are easily swapped. A null
  // texture name is replaced by an empty string, so the record is never built from a null pointer.
  pSceneManager->constructMapBorder(
      {width, mapHeight, visibilityDistance, minX, maxX, minZ, maxZ, texture != nullptr ? texture : u""});
}

void* crvMain::setSunLightDiffuse(const crvVec3& colour) {
  if (pRenderer == nullptr) return nullptr;
  // The colour is stored twice, in the renderer's sun record and in the sun's light camera. Both
  // stores come before the two updates below, which take no colour argument and can work only from
  // what is already stored.
  pRenderer->sun().diffuse = colour;
  pRenderer->sunLightCamera().setSunLightDiffuse(colour.x, colour.y, colour.z);
  // The effects read the colours from the renderer's shader constants.
  pRenderer->updateLightConstants();
  // Runs last, after the record, the light camera and the shader constants hold the new colour.
  // The pointer is the renderer's own result and may be null even when the colour was taken over.
  return pRenderer->updateSun();
}

void* crvMain::setSunLightAmbient(const crvVec3& colour) {
  if (pRenderer == nullptr) return nullptr;
  // Follows the same order as setSunLightDiffuse: the record and the light camera first, then the
  // constants, then the sun. Only the ambient entry is written, so the diffuse colour stays as it
  // was.
  pRenderer->sun().ambient = colour;
  pRenderer->sunLightCamera().setSunLightAmbient(colour.x, colour.y, colour.z);
  // The effects read the colours from the renderer's shader constants.
  pRenderer->updateLightConstants();
  return pRenderer->updateSun();
}

void crvMain::setShadowLightAmbient(const crvVec3& colour) {
  if (pRenderer == nullptr) return;
  // A third colour beside diffuse and ambient, with its own field in the record and its own setter
  // on the light camera; setting it leaves the other two alone.
  pRenderer->sun().shadowAmbient = colour;
  pRenderer->sunLightCamera().setShadowLightAmbient(colour.x, colour.y, colour.z);
  // The effects read the colours from the renderer's shader constants.
  pRenderer->updateLightConstants();
  // The result is dropped here, since this method returns nothing, unlike the diffuse and ambient
  // setters.
  pRenderer->updateSun();
}

void crvMain::setSunUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed) {
  // getSun() is not the sun() used by the colour setters above: that one gives the record with the
  // colours, this one the object that takes the scale and speed limits. The minimum and maximum go
  // on unchecked and in the given order.
  if (pRenderer != nullptr) pRenderer->getSun().setUpdateParams(minScale, maxScale, minSpeed, maxSpeed);
}

void crvMain::setCloudsShadowMap(const char16_t* file, float visibilityDistance) {
  if (pRenderer == nullptr) return;
  // The next call carries just the file, so the distance reaches the renderer through its clouds
  // record and has to be written first; the other way round, the map would be set while the record
  // still held the old distance.
  pRenderer->clouds().visibilityDistance = visibilityDistance;
  pRenderer->setCloudsShadowMap(file);
}

void crvMain::setCloudsSpeed(float x, float z) {
  if (pRenderer != nullptr) pRenderer->setCloudsSpeed(x, z);
}

void crvMain::setMaxCloudsVisibility(float distance) {
  if (pRenderer != nullptr) pRenderer->setMaxCloudsVisibility(distance);
}

void crvMain::changeWaterParams(float height, uint32_t colour, float visibilityDistance) {
  if (pRenderer == nullptr) return;
  // A reference into the renderer, not a copy: the assignments below change the renderer's own
  // record, which keeps the last water values beside the call that applies them.
  crv::Renderer::WaterRecord& water = pRenderer->water();
  water.height = height;
  water.colour = colour;
  water.visibilityDistance = visibilityDistance;
  // The record keeps the packed colour while this call wants four floats, so 0xFF336699 goes out
  // as 0.2, 0.4, 0.6, 1.0. The temporary lives until the end of this statement, so the pointer to
  // its values is good during the call and not after it.
  pRenderer->changeWaterParams(height, ColourChannels(colour).values, visibilityDistance);
}

void crvMain::changeWaterSpeed(float x, float z) {
  if (pRenderer == nullptr) return;
  // Record and renderer call are kept in step: a speed written to just one of them would leave the
  // two disagreeing. The scales in the same record are not touched; changeWaterScale changes
  // those.
  pRenderer->water().speedX = x;
  pRenderer->water().speedZ = z;
  pRenderer->changeWaterSpeed(x, z);
}

void crvMain::changeWaterScale(float first, float second) {
  if (pRenderer == nullptr) return;
  pRenderer->water().scaleFirst = first;
  pRenderer->water().scaleSecond = second;
  pRenderer->changeWaterScale(first, second);
}

void crvMain::toggleFullScreen() {
  if (pRenderer != nullptr) pRenderer->toggleFullScreen();
}

bool crvMain::enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<crv::DisplayMode>& modes) {
  return pRenderer != nullptr && pRenderer->enumDisplayModes(minWidth, minHeight, modes);
}

void crvMain::getDisplaySettings(crv::DisplaySettings& out) {
  // Without a renderer `out` is left exactly as the caller passed it, and nothing in the answer
  // shows this, so the caller should initialise it.
  if (pRenderer != nullptr) pRenderer->getDisplaySettings(out);
}

void crvMain::changeDisplayMode(const crv::DisplaySettings& request) {
  if (pRenderer != nullptr) pRenderer->changeDisplayMode(request);
}

void crvMain::applyRenderSettings(const GraphicsSettings& settings) {
  if (pRenderer != nullptr) pRenderer->setRenderSettings(settings);
}

void crvMain::requestUpSnapshot(const crv::UpSnapshotRequest& request) {
  if (pRenderer != nullptr) pRenderer->requestUpSnapshot(request);
}

void crvMain::setGamma(float gamma) {
  if (pRenderer != nullptr) pRenderer->setGamma(gamma);
}

void crvMain::setAnisotropy(int32_t level) {
  if (pRenderer != nullptr) pRenderer->setAnisotropy(level);
}

void crvMain::setShadowDarkMin(float k) {
  if (pRenderer == nullptr) return;
  pRenderer->setShadowDarkMin(k);
}

void crvMain::setShadowsOffset(float offset) {
  if (pRenderer == nullptr) return;
  pRenderer->setShadowsOffset(offset);
}

void crvMain::setSceneDimensions(const crvVec3& min, const crvVec3& max) {
  if (pRenderer == nullptr) return;
  pRenderer->setSceneDimensions(min, max);
}

void crvMain::setPseudoFogParams(float start, float end) {
  if (pRenderer != nullptr) pRenderer->setPseudoFogParams(start, end);
}

int32_t crvMain::addRenderCursorImage(const char16_t* image, const void* properties) {
  return pRenderer != nullptr ? pRenderer->addCursorImage(image, properties) : -1;
}

bool crvMain::setRenderCurrentCursor(int32_t index) {
  return pRenderer != nullptr && pRenderer->setCurrentCursor(index);
}

void crvMain::setShadersQuality(int32_t level) {
  if (pRenderer != nullptr) pRenderer->setShadersQuality(level);
}

void crvMain::setModelsLodsDistScale(float scale) {
  if (pRenderer != nullptr) pRenderer->setModelsLodsDistScale(scale);
}

void crvMain::setModelsLodsDistShift(float shift) {
  if (pRenderer != nullptr) pRenderer->setModelsLodsDistShift(shift);
}

void crvMain::setScreenshotsFormat(int32_t format) {
  if (pRenderer != nullptr) pRenderer->setScreenshotsFormat(format);
}

void crvMain::enableSceneRender(bool enable) {
  // Asks the renderer class for its instance and does not use the published pRenderer, so this
  // call takes effect when instance() answers, whatever the published pointer holds.
  if (crv::Renderer* renderer = crv::Renderer::instance()) renderer->enableSceneRender(enable);
}

bool crvMain::setWater(const char16_t* shader, const char16_t* parameters, float height, uint32_t colour,
                       const crv::WaterSpeed* speed, float hazeAlpha) {
  if (pRenderer == nullptr) return false;
  // A local copy, so that a null `speed` and a given one are handled alike below. The water
  // description points to it, which is why it is declared before the description and outlives the
  // renderer's setWater call.
  const crv::WaterSpeed speeds = speed != nullptr ? *speed : crv::WaterSpeed{};
  crv::Renderer::WaterRecord& record = pRenderer->water();
  record.height = height;
  record.colour = colour;
  // The haze value is not among the fields set in the description below; in this method it reaches
  // the renderer only through this record, so the record has to be filled before setWater runs.
  record.hazeAlpha = hazeAlpha;
  record.speedX = speeds.speedX;
  record.speedZ = speeds.speedZ;
  record.scaleFirst = speeds.scaleFirst;
  record.scaleSecond = speeds.scaleSecond;
  const ColourChannels channels(colour);
  // The description holds borrowed pointers: the two names belong to the caller, the colour and
  // the speeds to this method's locals. It is meant for the one call below and must not be kept
  // beyond it.
  crv::WaterDescription water;
  water.shaderName = shader;
  water.parametersSetName = parameters;
  water.height = height;
  water.color = channels.values;
  water.speed = &speeds;
  pRenderer->setWater(water);
  // The level is set before the shore distances are rebuilt and before the battle's heights are
  // copied, since that copy includes the water floor; copied earlier, it would hold the previous
  // level. Without a physics manager this step is skipped and the rest still runs.
  if (crv::PhysicsManager* physics = getPhysicsManager()) physics->setWaterLevel(height);
  // The shore distances follow water that has its shader and parameters; their rebuild is the
  // answer.
  bool built = false;
  if (shader != nullptr && parameters != nullptr && pSceneManager != nullptr) built = pSceneManager->setWater();
  // The battle's ground keeps the water floor the scene was set up with.
  copyBattleHeights();
  // False does not mean that the water was refused: by this point the record, the renderer and,
  // where physics exists, the water level already have the new values. It says just that the shore
  // distances were not rebuilt.
  return built;
}

void crvMain::insertGlobalGeometryNode(crv::GeometryNode* node) {
  if (pSceneManager != nullptr) pSceneManager->insertGlobalGeometryNode(node);
}

void crvMain::removeGlobalGeometryNode(crv::GeometryNode* node) {
  if (pSceneManager != nullptr) pSceneManager->removeGlobalGeometryNode(node);
}

float crvMain::getPointMapHeight_Ext(float x, float z) {
  // The 0 returned without a scene manager looks the same as ground at height 0, and no report is
  // made, so a caller who needs to know the difference has to check for the scene first.
  return pSceneManager != nullptr ? pSceneManager->getPointMapHeight_Ext(x, z) : 0.0f;
}

float crvMain::getPointMapHeight_Ext_NoWaterOffset(float x, float z) {
  return pSceneManager != nullptr ? pSceneManager->getPointMapHeight_Ext_NoWaterOffset(x, z) : 0.0f;
}

crvVec3 crvMain::getPointMapNormal(float x, float z) {
  return pSceneManager != nullptr ? pSceneManager->getPointMapNormal(x, z) : crvVec3{};
}

float crvMain::getWaterDistance(float x, float z) {
  return pSceneManager != nullptr ? pSceneManager->getWaterDistance(x, z) : 0.0f;
}

// Both variants answer with the one terrain size held by physics; there is no separate size for
// the extended map here.
void crvMain::getMapDimensions_Ext(float* x, float* z) { getMapDimensions(x, z); }

void crvMain::setMainQTParams(const crvVec3& min, const crvVec3& max, float cellSize) {
  if (pSceneManager != nullptr) pSceneManager->setMainQTParams(min, max, cellSize);
}

crvVec3 crvMain::getHMapPickedLocation(int32_t x, int32_t y) {
  return pSceneManager != nullptr ? pSceneManager->getHMapPickedLocation(x, y) : crvVec3{};
}

crvVec3 crvMain::getHMapPickedLocation_Ext(int32_t x, int32_t y) {
  return pSceneManager != nullptr ? pSceneManager->getHMapPickedLocation_Ext(x, y) : crvVec3{};
}

bool crvMain::getPickRay(int32_t x, int32_t y, crvVec3* start, crvVec3* direction) {
  // Without a scene manager the answer is false and neither `start` nor `direction` is written, so
  // the caller must test the result before using them.
  return pSceneManager != nullptr && pSceneManager->getPickRay(x, y, start, direction);
}

float crvMain::getPointMapHeight(float x, float z) {
  return pSceneManager != nullptr ? pSceneManager->getPointMapHeight(x, z) : 0.0f;
}

void crvMain::getMapDimensions(float* x, float* z) {
  crv::PhysicsManager* physics = getPhysicsManager();
  // The size comes from physics and not from the scene manager, unlike the height queries around
  // it. Without physics a default vector stands in, and the outputs are still written from it.
  const crvVec3 size = physics != nullptr ? physics->terrainSize() : crvVec3{};
  // Each output is optional, so a caller who wants one side can pass null for the other. The y
  // component of the terrain size is not handed out.
  if (x != nullptr) *x = size.x;
  if (z != nullptr) *z = size.z;
}

void crvMain::scriptEngineExecString(const char16_t* text) {
  // Reports directly and not through a helper like RendererFor, because the script engine serves
  // just this method and the next one in this file. The method returns nothing, so the log is the
  // only sign that the text did not run.
  if (pScriptEngine == nullptr) {
    ReportMissing(u"pScriptEngine", u"ExecuteString(command)");
    return;
  }
  pScriptEngine->ExecuteString(text);
}

void crvMain::scriptEngineExecFile(const char16_t* name) {
  if (pScriptEngine == nullptr) {
    ReportMissing(u"pScriptEngine", u"ExecuteFile(command)");
    return;
  }
  pScriptEngine->ExecuteFile(name);
}

int32_t crvMain::getEventIDforKeys(void* /*receiver*/, const int32_t* /*keys*/, int32_t /*count*/) {
  // No lookup takes place: whatever receiver and keys are passed, the call logs this text and
  // answers -1. The parameters are left unnamed because none is read, and callers have to treat -1
  // as having no id.
  crvLogOutput(u"false && \"getEventIDforKeys deprecated\"");
  return -1;
}

void crvMain::playGlobalEffect(int32_t effectId, const crvVec3& position, const crvMat34* transformation) {
  if (pEffFactory == nullptr) return;
  crvMat33 orientation;
  // Takes the three axes and leaves out the translation, because the place of the effect is given
  // by `position`; a translation in the matrix has no influence.
  if (transformation != nullptr) orientation = {transformation->x, transformation->y, transformation->z};
  // Without a transformation the factory receives null and not the default matrix, so it can tell
  // that no orientation was given. The pointer refers to a local and holds just for this call. The
  // last argument is fixed at 0.
  pEffFactory->playGlobalEffect(effectId, position, transformation != nullptr ? &orientation : nullptr, 0.0f);
}
