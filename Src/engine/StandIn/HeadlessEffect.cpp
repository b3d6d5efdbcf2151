/*
 * Adds each effect to the renderer's pool on construction and removes it on destruction, skipping
 * either step without a renderer.
 */
#include "engine/StandIn/HeadlessEffect.h"

#include "engine/Renderer/Renderer.h"

namespace crv {

HeadlessEffect::HeadlessEffect() {
  if (Renderer::pRenderer != nullptr) Renderer::pRenderer->addEffectToPool(this);
}

HeadlessEffect::~HeadlessEffect() {
  if (Renderer::pRenderer != nullptr) Renderer::pRenderer->removeEffectFromPool(this);
}

}  // namespace crv
