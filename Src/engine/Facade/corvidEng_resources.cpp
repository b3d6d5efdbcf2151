// The facade's textures from files, shaders, vertices and cursors: each through crvMain.
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"

using crv::facade::EngineFor;

// Hands texture, shader, vertex and cursor requests to the engine with their names unchanged, and
// answers false, null or 0 when there is no engine. Only the rectangle copy has work of its own:
// its two rectangles are optional, so they are converted to the engine's type while a null stays a
// null. The pointers returned are the engine's own answers, passed on without taking ownership
// here.
bool corvidEngCopyRectToTextureFromFile(crv::Texture* destination, const char16_t* sourceFile,
                                        const corvidEngRect* destinationRect, const corvidEngRect* sourceRect) {
  crvMain* engine = EngineFor(u"copyRectToTextureFromFile((crv::Texture*)pDest,pSourName,pRectDest,pRectSour)");
  if (engine == nullptr) return false;
  // A null pointer gives an empty rectangle instead of being read. That rectangle is only a
  // filler, since the call below passes null in its place.
  const auto convert = [](const corvidEngRect* r) {
    return r != nullptr ? crv::crvRect{r->left, r->top, r->right, r->bottom} : crv::crvRect{};
  };
  const crv::crvRect to = convert(destinationRect);
  const crv::crvRect from = convert(sourceRect);
  // The caller's pointers, not the converted values, decide what is passed. The engine can thus
  // tell a rectangle that was left out from one that is empty. Both locals outlive the call, so
  // their addresses hold for its whole length.
  return engine->copyRectToTextureFromFile(destination, sourceFile, destinationRect != nullptr ? &to : nullptr,
                                           sourceRect != nullptr ? &from : nullptr);
}

crv::Texture* corvidEngCreateTextureFromFile(const char16_t* name, int32_t type) {
  crvMain* engine = EngineFor(u"createTextureFromFile(pName,texType)");
  return engine != nullptr ? engine->createTextureFromFile(name, type) : nullptr;
}

crv::Object* corvidEngGetShaderByName(const char16_t* name) {
  crvMain* engine = EngineFor(u"getShaderByName(pName)");
  return engine != nullptr ? engine->getShaderByName(name) : nullptr;
}

crv::Object* corvidEngLoadShaderFromFile(const char16_t* name) {
  crvMain* engine = EngineFor(u"loadShaderFromFile(pName)");
  return engine != nullptr ? engine->loadShaderFromFile(name) : nullptr;
}

crv::Object* corvidEngGetShaderParametersSetByName(const char16_t* name) {
  crvMain* engine = EngineFor(u"getShaderParametersSetByName(pName)");
  return engine != nullptr ? engine->getShaderParametersSetByName(name) : nullptr;
}

crv::Object* corvidEngGetVerticesByName(const char16_t* name) {
  crvMain* engine = EngineFor(u"getVerticesByName(pName)");
  return engine != nullptr ? engine->getVerticesByName(name) : nullptr;
}

int32_t corvidEngAddRenderCursorImage(const char16_t* image, const void* properties) {
  crvMain* engine = EngineFor(u"addRenderCursorImage( szImageName, pProperties )");
  // The answer without an engine is 0, not the -1 that texture and font ids use.
  return engine != nullptr ? engine->addRenderCursorImage(image, properties) : 0;
}

bool corvidEngSetRenderCurrentCursor(int32_t index) {
  crvMain* engine = EngineFor(u"setRenderCurrentCursor(imageN)");
  return engine != nullptr && engine->setRenderCurrentCursor(index);
}
