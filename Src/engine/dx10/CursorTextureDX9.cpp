/*
 * Turns a DDS image into one window-system cursor per animation frame and shows them by index.
 * Load fetches the file's bytes and hands them to loadFromDds, which checks the header, has the
 * image cut into frame rectangles and makes a cursor of each. The handles belong to this object
 * and are destroyed on reload and on destruction. ApplyFrame only picks from that list, so it
 * needs a successful load before it.
 */
#include "engine/dx10/CursorTextureDX9.h"

#include <cstring>
#include <memory>

#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/CursorFrames.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

constexpr const char16_t* kBadFormat =
    u"CursorTextureDX9::Load failed because dds file have unapropriate format. A8R8B8G8 need.";
constexpr const char16_t* kBadFrames = u"CursorTextureDX9::Load failed because bad number of frames or texture size.";
constexpr const char16_t* kNoIcon = u"icon && L\"Can't create HBITMAP from texture.\"";
constexpr const char16_t* kApplyFrameCheck =
    u"CursorTextureDX9::ApplyFrame( iFrame >= 0 && iFrame < (int)m_vCursors.size() )";

// The largest image side a cursor file may declare (the device's largest texture).
constexpr uint32_t kMaxImageSide = 8192;

// Copies instead of casting, because the offset need not be aligned for a word. The caller makes
// sure that four bytes exist at the offset.
uint32_t ReadWord(std::span<const uint8_t> bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

CursorTextureDX9::CursorTextureDX9(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight,
                                   int32_t frameCount, int32_t hotSpotX, int32_t hotSpotY)
    : CursorTexture(fileName, frameWidth, frameHeight, frameCount, hotSpotX, hotSpotY),
      m_hotSpotX(hotSpotX),
      m_hotSpotY(hotSpotY) {}

CursorTextureDX9::~CursorTextureDX9() { releaseCursors(); }

// A 0 in the list stands for a frame whose cursor could not be made, so there is nothing to
// destroy for it.
void CursorTextureDX9::releaseCursors() {
  for (platform::CursorHandle cursor : m_vCursors) {
    if (cursor != 0) platform::DestroyCursor(cursor);
  }
  m_vCursors.clear();
}

// The old cursors go first, so a failed load leaves an empty list rather than the previous image.
bool CursorTextureDX9::Load() {
  releaseCursors();
  if (crvMain::current == nullptr) return false;
  uint8_t* raw = nullptr;
  int32_t size = -1;
  if (crvMain::current->getFile(fileName().c_str(), &raw, &size) < 0) size = -1;
  // Takes over the array before the checks, so each return below frees it.
  const std::unique_ptr<uint8_t[]> file(raw);
  if (file == nullptr || size <= 0) return false;
  return loadFromDds(std::span<const uint8_t>(file.get(), static_cast<size_t>(size)));
}

bool CursorTextureDX9::loadFromDds(std::span<const uint8_t> file) {
  releaseCursors();
  const char16_t* name = fileName().c_str();
  const auto refuse = [name](const char16_t* why) {
    kv::kvLog::Error(u"%s %s", why, name);
    kv::kvLog::Error(u"can't load/create cursor %s", name);
    return false;
  };
  // This test comes before the reads: the last one needs bytes 88 to 91, well inside the 128 of
  // the header.
  if (file.size() < kDdsHeaderBytes) return refuse(kBadFormat);
  const uint32_t height = ReadWord(file, 12);
  const uint32_t width = ReadWord(file, 16);
  const uint32_t bitsPerPixel = ReadWord(file, 88);
  // Only uncompressed 32-bit pixels, all of them in the file.
  if (bitsPerPixel != 32 || width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
      (file.size() - kDdsHeaderBytes) / 4 / width < height) {
    // Dividing the file size avoids a product that could overflow. A 32 by 32 image needs 4096
    // bytes of pixels: 4096 / 4 / 32 gives 32 rows and passes, 4095 gives 31 and is refused.
    return refuse(kBadFormat);
  }
  const std::optional<std::vector<CursorFrameRect>> frames =
      cutCursorFrames(static_cast<int32_t>(width), static_cast<int32_t>(height), frameWidth(), frameHeight(),
                      frameCount());
  if (!frames) return refuse(kBadFrames);
  // The texels as words, copied out so that they are aligned.
  std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
  std::memcpy(texels.data(), file.data() + kDdsHeaderBytes, texels.size() * sizeof(uint32_t));
  m_vCursors.reserve(frames->size());
  for (const CursorFrameRect& frame : *frames) {
    // A handle of 0 is stored too, so that list index and frame number stay the same.
    m_vCursors.push_back(createCursorFromPixels(texels.data(), frame.x, frame.y, frame.width, frame.height,
                                                static_cast<int32_t>(width)));
  }
  return true;
}

platform::CursorHandle CursorTextureDX9::createCursorFromPixels(const uint32_t* texels, int32_t x, int32_t y,
                                                                int32_t width, int32_t height,
                                                                int32_t imageWidth) const {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row) {
    // Rows are stepped by the width of the whole image, not of the frame. In an image 64 wide, row
    // 1 of the frame at x 32, y 0 starts at word 64 + 32 = 96.
    const uint32_t* from = texels + static_cast<size_t>(y + row) * static_cast<size_t>(imageWidth) + x;
    std::memcpy(pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width), from,
                static_cast<size_t>(width) * sizeof(uint32_t));
  }
  // A hot spot below zero is no point of the frame: the window system refuses it as one outside.
  const uint32_t hotX = m_hotSpotX < 0 ? UINT32_MAX : static_cast<uint32_t>(m_hotSpotX);
  const uint32_t hotY = m_hotSpotY < 0 ? UINT32_MAX : static_cast<uint32_t>(m_hotSpotY);
  const platform::CursorHandle cursor = platform::CreateCursorFromBitmap(
      pixels.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), hotX, hotY);
  if (cursor == 0) crvLogOutput(kNoIcon);
  return cursor;
}

void CursorTextureDX9::ApplyFrame(int32_t frame, int32_t /*hotSpotX*/, int32_t /*hotSpotY*/) {
  // The sign is tested first, since a negative frame cast to size_t would become a huge index.
  if (frame < 0 || static_cast<size_t>(frame) >= m_vCursors.size()) {
    platform::SetCurrentCursor(0);
    crvLogOutput(kApplyFrameCheck);
    return;
  }
  const platform::CursorHandle cursor = m_vCursors[static_cast<size_t>(frame)];
  platform::SetCurrentCursor(cursor);
  // Windows' default handling puts the class cursor back when the mouse moves, so setting only the
  // current one would not last.
  platform::SetClassCursor(cursor);
}

}  // namespace crv
