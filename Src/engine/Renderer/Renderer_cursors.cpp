// The renderer's cursor table and the current cursor's animation.
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

int32_t Renderer::addRenderCursorImage(const char16_t* image, const CursorImageProperties* properties) {
  const CursorImageProperties none;
  const CursorImageProperties& p = properties != nullptr ? *properties : none;
  CursorEntry entry;
  entry.texture = createCursorTexture(image, p.frameCount, p.frameWidth, p.frameHeight, p.hotSpotX, p.hotSpotY);
  entry.framesPerSecond = p.framesPerSecond;
  entry.hotSpotX = p.hotSpotX;
  entry.hotSpotY = p.hotSpotY;
  entry.frameCount = p.frameCount;
  m_cursors.push_back(entry);
  return static_cast<int32_t>(m_cursors.size() - 1);
}

const CursorEntry* Renderer::cursor(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_cursors.size() ? &m_cursors[static_cast<size_t>(index)] : nullptr;
}

bool Renderer::setCurrentCursor(int32_t index) {
  if (static_cast<uint32_t>(index) >= m_cursors.size()) {
    crvLogOutputF(u"FAILED Renderer::setCurrentCursor(%i), max Availible is %i", index,
                  static_cast<int32_t>(m_cursors.size()));
    return false;
  }
  m_currentCursor = index;
  m_cursorFrame = 0;
  m_cursorStartTime = crv::getEngineTimer()->getRealTotalTime();
  return true;
}

void Renderer::clearAllCursorsImages() {
  m_currentCursor = -1;
  m_cursors.clear();
}

void Renderer::updateScene(float /*gameTime*/, float /*frameTime*/, SceneManager* /*scene*/) {
  const CursorEntry* entry = cursor(m_currentCursor);
  if (entry == nullptr || !entry->texture) return;
  int32_t frame = 0;
  if (entry->frameCount >= 2) {
    // The times are float sums of frame steps: a thousandth of a frame keeps a frame that is due
    // exactly now from showing as the one before it.
    const double played =
        (static_cast<double>(crv::getEngineTimer()->getRealTotalTime()) - m_cursorStartTime) * entry->framesPerSecond +
        1e-3;
    const double wrapped = std::floor(std::fmod(played, static_cast<double>(entry->frameCount)));
    // A clock that went back (or a NaN rate) shows frame 0 rather than a frame outside the image.
    frame = wrapped >= 0.0 && wrapped < static_cast<double>(entry->frameCount) ? static_cast<int32_t>(wrapped) : 0;
  }
  if (frame == m_cursorFrame) return;
  m_cursorFrame = frame;
  applyCursorFrame(*entry, frame);
}

}  // namespace crv
