// crvMain's forwarding methods: each checks its service and calls one of its operations.
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/SceneManager.h"

namespace {

// Reports a call made without its service: `pRenderer&&"NULL poiner for ""moveCamera(dx, dz)"" "`.
void ReportMissing(const char16_t* service, const char16_t* call) {
  std::u16string text(service);
  text += u"&&\"NULL poiner for \"\"";
  text += call;
  text += u"\"\" \"";
  crvLogOutput(text.c_str());
}

// The renderer, or null after reporting the call.
crv::Renderer* RendererFor(const char16_t* call) {
  // Callers only have to test the result for null, because the report has been made by then.
  if (crvMain::pRenderer == nullptr) ReportMissing(u"pRenderer", call);
  return crvMain::pRenderer;
}

}  // namespace

// The text gets a box of 20 by 20 from the given point: x 100 and y 50 give {100, 50, 120, 70}.
// The no-clip flag matters here, since it lets longer text run past that small box.
void crvMain::drawText(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  if (crv::Renderer* renderer = RendererFor(u"drawText(text, &mRect, fntID, DT_LEFT|DT_NOCLIP , color)")) {
    renderer->drawText(text, crv::crvRect{x, y, x + 20, y + 20}, fontId, crv::kDrawTextLeftNoClip, colour);
  }
}

// Rectangle and flags go to the renderer unchanged, so alignment and clipping are the caller's
// choice, unlike in drawText.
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

// Null can mean that there is no renderer or that the renderer itself returned null; only the
// first case is reported here. The three lookups below work the same way.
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
  // Changes the translation in a copy and hands the whole transformation back through
  // setTransformation, so the camera keeps its orientation. Without a main camera nothing happens
  // and nothing is logged.
  if (crv::Camera1* camera = renderer.getMainCamera()) {
    crvMat34 transformation = camera->transformation();
    transformation.translation = transformation.translation + offset;
    camera->setTransformation(transformation);
  }
}

}  // namespace

// The height stays as it is: dx 3 and dz -2 take a camera at (10, 5, 10) to (13, 5, 8).
void crvMain::moveCamera(float dx, float dz) {
  if (crv::Renderer* renderer = RendererFor(u"moveCamera(dx, dz)")) MoveMainCamera(*renderer, {dx, 0.0f, dz});
}

void crvMain::moveCamera2(float dx, float dy, float dz) {
  if (crv::Renderer* renderer = RendererFor(u"moveCamera(dx, dy, dz)")) MoveMainCamera(*renderer, {dx, dy, dz});
}

// Despite its name, dz is added to the y axis: 2 raises the camera by 2 and leaves x and z alone.
void crvMain::climbCamera(float dz) {
  if (crv::Renderer* renderer = RendererFor(u"climbCamera(dz)")) MoveMainCamera(*renderer, {0.0f, dz, 0.0f});
}

crvMat34* crvMain::getCameraTransformation(crvMat34* out) {
  crv::Renderer* renderer = RendererFor(u"getCameraTransformation(Out)");
  // Null is returned, and the output left untouched, when the renderer or the output pointer is
  // missing. A missing camera is different: the output then receives a default matrix and its
  // pointer is returned, so a non-null result does not prove that a camera exists.
  if (renderer == nullptr || out == nullptr) return nullptr;
  crv::Camera1* camera = renderer->getMainCamera();
  *out = camera != nullptr ? camera->transformation() : crvMat34{};
  return out;
}

void crvMain::setCameraTransformation(const crvMat34& transformation) {
  crv::Renderer* renderer = RendererFor(u"setCameraTransformation(pIn)");
  if (renderer == nullptr) return;
  // Without a main camera the transformation is dropped with no report; only a missing renderer is
  // logged.
  if (crv::Camera1* camera = renderer->getMainCamera()) camera->setTransformation(transformation);
}

void crvMain::setMainCameraParams(float fov, float nearZ, float farZ) {
  if (crv::Renderer* renderer = RendererFor(u"setMainCameraParams(fov, minZ, maxZ)")) {
    renderer->setMainCameraParams(fov, nearZ, farZ);
  }
}

// From here on the light, fog, map and effect calls test their service directly instead of through
// RendererFor, so a call made without it is silent.
void crvMain::setSunLightDir(const crvVec3& direction) {
  if (pRenderer != nullptr) pRenderer->setSunLightDir(direction);
}

crvVec3 crvMain::getSunLightDir() { return pRenderer != nullptr ? pRenderer->getSunLightDir() : crvVec3{}; }

void crvMain::setFogParams(float start, float end) {
  if (pRenderer != nullptr) pRenderer->setFogParams(start, end);
}

void crvMain::setFogColor(float r, float g, float b) {
  if (pRenderer != nullptr) pRenderer->setFogColor({r, g, b});
}

// A result of 0 is ambiguous: it is also the answer while there is no scene manager.
float crvMain::getPointMapHeight(float x, float z) {
  return pSceneManager != nullptr ? pSceneManager->getPointMapHeight(x, z) : 0.0f;
}

// Either output may be null when the caller wants one dimension only. Without a physics manager
// the outputs are still written, from a default vector, so they do not keep their earlier values.
void crvMain::getMapDimensions(float* x, float* z) {
  crv::PhysicsManager* physics = getPhysicsManager();
  const crvVec3 size = physics != nullptr ? physics->terrainSize() : crvVec3{};
  if (x != nullptr) *x = size.x;
  if (z != nullptr) *z = size.z;
}

void crvMain::scriptEngineExecString(const char* /*text*/) {
  // The script engine joins with its own piece.
  if (pScriptEngine == nullptr) ReportMissing(u"pScriptEngine", u"ExecuteString(command)");
}

void crvMain::scriptEngineExecFile(const char16_t* /*name*/) {
  if (pScriptEngine == nullptr) ReportMissing(u"pScriptEngine", u"ExecuteFile(command)");
}

// Ignores its arguments: each call logs the deprecation text and returns -1.
int32_t crvMain::getEventIDforKeys(void* /*receiver*/, const int32_t* /*keys*/, int32_t /*count*/) {
  crvLogOutput(u"false && \"getEventIDforKeys deprecated\"");
  return -1;
}

// The transformation is passed on as a pointer, null included; without an effects factory the call
// is dropped.
void crvMain::playGlobalEffect(int32_t effectId, const crvVec3& position, const crvMat34* transformation) {
  if (pEffFactory != nullptr) pEffFactory->playEffect(effectId, position, transformation);
}
