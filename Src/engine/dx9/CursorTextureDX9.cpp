/*
 * Turns a cursor image file into one managed texture per frame and gives a chosen frame to the
 * device as its cursor. Load clears the list and lets cutFrames refill it: read the file, decode
 * it, compute the rectangles, copy each one into its own texture. ApplyFrame indexes that list, so
 * it has something to show only after a Load that stored at least one frame. The device is fetched
 * from the current renderer on each use and not kept.
 */
#include "engine/dx9/CursorTextureDX9.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/CursorFrames.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

namespace d3d9 = platform::d3d9;

constexpr const char16_t* kApplyFrameCheck = u"CursorTextureDX9::ApplyFrame( iFrame >= 0 && iFrame < (int)m_vSprites.size() )";

}  // namespace

CursorTextureDX9::CursorTextureDX9(const char16_t* fileName, int32_t frameWidth, int32_t frameHeight,
                                   int32_t frameCount, int32_t hotSpotX, int32_t hotSpotY)
    : CursorTexture(fileName, frameWidth, frameHeight, frameCount, hotSpotX, hotSpotY) {}

CursorTextureDX9::~CursorTextureDX9() { releaseFrames(); }

bool CursorTextureDX9::Load() {
  releaseFrames();
  const bool loaded = cutFrames();
  if (!loaded) kv::kvLog::Error(u"can't load/create cursor %s", fileName().c_str());
  return loaded;
}

bool CursorTextureDX9::cutFrames() {
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  d3d9::Device* device = owner != nullptr ? owner->getDevice() : nullptr;
  if (device == nullptr || crvMain::current == nullptr) return false;
  uint8_t* raw = nullptr;
  int32_t size = -1;
  // A failed read forces the size to -1, so the test below rejects it even if a buffer came back.
  if (crvMain::current->getFile(fileName().c_str(), &raw, &size) < 0) size = -1;
  // Takes ownership of the array at once, so each return below frees it.
  const std::unique_ptr<uint8_t[]> file(raw);
  if (file == nullptr || size <= 0) return false;

  // The image at the file's own size, so that frames are cut in the file's pixels.
  d3d9::ImageInfo info;
  std::shared_ptr<d3d9::Texture> image;
  if (d3d9::CreateTextureFromFileInMemoryEx(*device, std::span<const uint8_t>(file.get(), static_cast<size_t>(size)),
                                            d3d9::kDefaultNonPow2, d3d9::kDefaultNonPow2, 1, 0, d3d9::kFormatFromFile,
                                            d3d9::Pool::Managed, d3d9::kDefault, d3d9::kDefault, 0, &info,
                                            image) != d3d9::Result::Ok) {
    return false;
  }
  const std::optional<std::vector<CursorFrameRect>> frames =
      cutCursorFrames(static_cast<int32_t>(info.width), static_cast<int32_t>(info.height), frameWidth(),
                      frameHeight(), frameCount());
  if (!frames) return false;
  // One frame needs no copy: the decoded image itself becomes the frame, in the file's format,
  // while cut frames are made as A8R8G8B8.
  if (frameCount() <= 1) {
    m_vSprites.push_back(std::move(image));
    return true;
  }
  const std::shared_ptr<d3d9::Surface> source = image->GetSurfaceLevel(0);
  if (source == nullptr) return false;
  m_vSprites.reserve(frames->size());
  for (const CursorFrameRect& cut : *frames) {
    std::shared_ptr<d3d9::Texture> frame;
    if (d3d9::CreateTexture(*device, static_cast<uint32_t>(cut.width), static_cast<uint32_t>(cut.height), 1, 0,
                            d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, frame) != d3d9::Result::Ok) {
      return false;
    }
    const std::shared_ptr<d3d9::Surface> target = frame->GetSurfaceLevel(0);
    if (target == nullptr) return false;
    // The rectangle takes right and bottom edges, not a size: a 32 x 32 cut at x 32, y 0 becomes
    // 32, 0, 64, 32.
    const d3d9::Rect rect{cut.x, cut.y, cut.x + cut.width, cut.y + cut.height};
    if (d3d9::LoadSurfaceFromSurface(*target, nullptr, *source, &rect, d3d9::kDefault, 0) != d3d9::Result::Ok) {
      return false;
    }
    // Stored only once its pixels are copied, so a failure part way leaves only complete frames in
    // the list.
    m_vSprites.push_back(std::move(frame));
  }
  return true;
}

void CursorTextureDX9::ApplyFrame(int32_t frame, int32_t hotSpotX, int32_t hotSpotY) {
  // An empty list refuses frame 0 as well, which is the case after releaseFrames.
  if (frame < 0 || static_cast<size_t>(frame) >= m_vSprites.size()) {
    crvLogOutput(kApplyFrameCheck);
    return;
  }
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  d3d9::Device* device = owner != nullptr ? owner->getDevice() : nullptr;
  const std::shared_ptr<d3d9::Surface> surface = m_vSprites[static_cast<size_t>(frame)]->GetSurfaceLevel(0);
  if (device == nullptr || surface == nullptr) return;
  // The device's answer is not examined: a refused image leaves the previous cursor.
  device->SetCursorProperties(static_cast<uint32_t>(hotSpotX), static_cast<uint32_t>(hotSpotY), *surface);
}

void CursorTextureDX9::releaseFrames() { m_vSprites.clear(); }

}  // namespace crv
