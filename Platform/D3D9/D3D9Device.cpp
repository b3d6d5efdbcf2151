/*
 * Adds lights and material, queries, gamma, cursor and the loss cycle to DeviceCore. The cycle
 * runs through m_cooperation: LoseDevice sets Lost, RegainDevice moves that to NotReset, and a
 * successful Reset returns to Operational. Default-pool resources are tracked in m_defaultPool
 * through weak pointers, and Reset is refused while one of them lives. The calls that read or
 * change device state take the lock first; the helpers Adopt and ResetShapeStates do not take it
 * themselves.
 */
#include "platform/D3D9/D3D9Device.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/Window/GlWindow.h"
#include "platform/Window/Mouse.h"

namespace platform::d3d9 {
namespace {

constexpr uint32_t kMaxCursorSize = 64;

}  // namespace

Device::Device(const AdapterConfiguration& configuration, const PresentParameters& parameters, uint32_t createFlags,
               std::unique_ptr<DrawExecutor> executor)
    : DeviceCore(configuration, parameters, createFlags, std::move(executor)) {
  for (uint32_t i = 0; i < 256; ++i) {
    // Multiplying by 257 spreads 0..255 evenly over the full 16-bit range: 128 becomes 32896 and
    // 255 becomes 65535, a ramp that changes nothing.
    const auto level = static_cast<uint16_t>(i * 257);
    m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = level;
  }
}

Device::~Device() = default;

// Registers a default-pool resource for loss marking, memory accounting and the check in Reset.
// The weak pointer leaves its lifetime to the owners, and dropping expired entries on each
// addition keeps the list from growing with dead ones. The resource must not be null.
void Device::Adopt(const std::shared_ptr<Resource>& resource) {
  if (resource->GetPool() != Pool::Default) return;
  std::erase_if(m_defaultPool, [](const std::weak_ptr<Resource>& r) { return r.expired(); });
  m_defaultPool.push_back(resource);
}

// Reset calls this after making the new swap chain. Gamma ramp and cursor are not cleared here.
void Device::ResetShapeStates() {
  ResetStates();
  m_material = {};
  m_lights.clear();
  m_lightsEnabled.clear();
}

Result Device::CreateQuery(QueryType type, std::shared_ptr<Query>* query) {
  auto guard = Lock();
  // Refused before the out pointer is touched, so the caller's query stays as it was.
  if (type != QueryType::Occlusion && type != QueryType::Event) return Result::NotAvailable;
  // A null out pointer asks only whether the type is supported.
  if (query) *query = std::make_shared<Query>(type);
  return Result::Ok;
}

Result Device::SetMaterial(const Material& material) {
  auto guard = Lock();
  m_material = material;
  return Result::Ok;
}

Result Device::SetLight(uint32_t index, const Light& light) {
  auto guard = Lock();
  m_lights[index] = light;
  return Result::Ok;
}

Result Device::LightEnable(uint32_t index, bool enable) {
  auto guard = Lock();
  // Switching a light that was never set gives it a default Light, so an index in m_lightsEnabled
  // also has its entry in m_lights.
  if (!m_lights.contains(index)) m_lights[index] = Light{};
  m_lightsEnabled[index] = enable;
  return Result::Ok;
}

bool Device::IsLightEnabled(uint32_t index) const {
  auto guard = Lock();
  // Uses find because a const lookup may not insert; an index never switched counts as off.
  const auto it = m_lightsEnabled.find(index);
  return it != m_lightsEnabled.end() && it->second;
}

Result Device::SetNPatchMode(float segments) {
  auto guard = Lock();
  m_nPatchSegments = segments;
  return Result::Ok;
}

// Begin is handled before End, so both flags may come in one call. An event query with Begin fails
// at once, even if End is set too. End signals the query immediately, with no pending stage in
// between. On a device that is not operational the executor is not asked and the count is 0, so a
// caller waiting for the result still gets one.
Result Device::IssueQuery(Query& query, uint32_t flags) {
  auto guard = Lock();
  if ((flags & IssueFlags::Begin) != 0) {
    if (query.GetType() != QueryType::Occlusion) return Result::InvalidCall;
    query.m_phase = Query::Phase::Building;
    if (m_cooperation == Cooperation::Operational) Executor().BeginOcclusion(*this);
  }
  if ((flags & IssueFlags::End) != 0) {
    query.m_pixels = query.GetType() == QueryType::Occlusion && m_cooperation == Cooperation::Operational
                         ? Executor().OcclusionPixels(*this)
                         : 0;
    query.m_phase = Query::Phase::Signaled;
  }
  return Result::Ok;
}

void Device::SetGammaRamp(const GammaRamp& ramp) {
  auto guard = Lock();
  m_gamma = ramp;
}

GammaRamp Device::GetGammaRamp() const {
  auto guard = Lock();
  return m_gamma;
}

Result Device::SetCursorProperties(uint32_t hotSpotX, uint32_t hotSpotY, const Surface& image) {
  auto guard = Lock();
  const SurfaceDesc desc = image.GetDesc();
  // The hot spot must lie inside the image, which also refuses an image with a zero side, since
  // even hot spot 0 fails there.
  if (desc.format != Format::A8R8G8B8 || desc.width > kMaxCursorSize || desc.height > kMaxCursorSize ||
      hotSpotX >= desc.width || hotSpotY >= desc.height || image.Bytes().empty()) {
    LogError("Device::SetCursorProperties", "the cursor needs an A8R8G8B8 image of at most 64x64 around its hot spot");
    return Result::InvalidCall;
  }
  m_cursor.hotSpotX = hotSpotX;
  m_cursor.hotSpotY = hotSpotY;
  m_cursor.width = desc.width;
  m_cursor.height = desc.height;
  m_cursor.pixels.assign(static_cast<size_t>(desc.width) * desc.height, 0);
  for (uint32_t y = 0; y < desc.height; ++y) {
    // Copied row by row because the surface's pitch may be larger than width * 4, while the
    // cursor's pixels are packed without gaps.
    std::memcpy(m_cursor.pixels.data() + static_cast<size_t>(y) * desc.width,
                image.Bytes().data() + static_cast<size_t>(y) * image.Pitch(), static_cast<size_t>(desc.width) * 4);
  }
  // In a window the image becomes the system cursor's.
  SetWindowCursorImage(m_cursor.pixels.data(), desc.width, desc.height, hotSpotX, hotSpotY);
  return Result::Ok;
}

void Device::SetCursorPosition(int32_t x, int32_t y) {
  auto guard = Lock();
  m_cursor.x = x;
  m_cursor.y = y;
  // Screen coordinates; the window moves its pointer by its own.
  const ScreenPoint inWindow = ScreenToWindow({x, y});
  WarpWindowCursor(inWindow.x, inWindow.y);
}

// Returns the earlier visibility so that a caller can put it back.
bool Device::ShowCursor(bool show) {
  auto guard = Lock();
  const bool previous = m_cursor.visible;
  m_cursor.visible = show;
  ShowWindowCursor(show);
  return previous;
}

Result Device::EvictManagedResources() {
  auto guard = Lock();
  // Managed resources keep their system-memory copy: nothing of theirs is lost.
  ++m_evictions;
  return Result::Ok;
}

uint64_t Device::GetAvailableTextureMem() const {
  auto guard = Lock();
  // An adapter that reports no memory size is treated as having 256 MiB.
  const uint64_t total = Configuration().adapter.videoMemoryBytes != 0 ? Configuration().adapter.videoMemoryBytes : 256ull << 20;
  uint64_t used = 0;
  for (const auto& weak : m_defaultPool) {
    if (const auto resource = weak.lock()) used += resource->GetMemorySize();
  }
  // Without this test the unsigned difference would wrap to a huge number once the resources
  // exceed the total.
  return used >= total ? 0 : total - used;
}

// DeviceLost tells the caller to wait; DeviceNotReset tells it that Reset may now be tried.
Result Device::TestCooperativeLevel() const {
  auto guard = Lock();
  switch (m_cooperation) {
    case Cooperation::Operational: return Result::Ok;
    case Cooperation::Lost: return Result::DeviceLost;
    case Cooperation::NotReset: return Result::DeviceNotReset;
  }
  return Result::Ok;
}

// A repeated call does nothing. An open scene ends here, and live default-pool resources are
// marked lost but stay in the list, so their owners must still release them before Reset.
void Device::LoseDevice() {
  auto guard = Lock();
  if (m_cooperation == Cooperation::Lost) return;
  m_cooperation = Cooperation::Lost;
  m_inScene = false;
  for (const auto& weak : m_defaultPool) {
    if (const auto resource = weak.lock()) resource->MarkLost();
  }
}

void Device::RegainDevice() {
  auto guard = Lock();
  // Goes to NotReset, not straight to Operational, because only Reset rebuilds the swap chain and
  // states. A device that was not lost is left alone.
  if (m_cooperation == Cooperation::Lost) m_cooperation = Cooperation::NotReset;
}

// All checks come before the first change, so a call refused with InvalidCall leaves parameters,
// bindings and swap chain as they were. While the device is Lost, it fails until RegainDevice has
// run.
Result Device::Reset(const PresentParameters& parameters) {
  auto guard = Lock();
  const char* where = "Device::Reset";
  if (m_cooperation == Cooperation::Lost) return Result::DeviceLost;
  // Entries whose resource is already gone must be removed first, or they would count as alive in
  // the next test.
  std::erase_if(m_defaultPool, [](const std::weak_ptr<Resource>& r) { return r.expired(); });
  if (!m_defaultPool.empty()) {
    LogError(where, std::to_string(m_defaultPool.size()) + " default-pool resources are still alive");
    return Result::InvalidCall;
  }
  // The mode list matters for full screen only; a windowed back buffer may have any size up to the
  // texture limit.
  if (parameters.backBufferWidth > Configuration().maxTextureSize ||
      parameters.backBufferHeight > Configuration().maxTextureSize ||
      (parameters.enableAutoDepthStencil && !ListsFormat(Configuration().depthStencilFormats, parameters.autoDepthStencilFormat)) ||
      (!parameters.windowed && !ListsMode(Configuration(), {parameters.backBufferWidth, parameters.backBufferHeight,
                                                            parameters.fullScreenRefreshRate, parameters.backBufferFormat}))) {
    LogError(where, "the back buffer's size, format or depth format is not supported");
    return Result::InvalidCall;
  }
  // Counts only resets that passed the checks above: with 2 set, the next two fail and the third
  // goes through. NotReset lets the caller try again without RegainDevice.
  if (m_failingResets > 0) {
    --m_failingResets;
    LogError(where, "the reset failed (made to fail)");
    m_cooperation = Cooperation::NotReset;
    return Result::DeviceLost;
  }
  // Bindings hold the old swap chain; drop them before it goes.
  m_parameters = parameters;
  DropBindings();
  // Takes no arguments, so the new parameters have to be stored before this call.
  MakeSwapChain();
  ResetShapeStates();
  m_cooperation = Cooperation::Operational;
  return Result::Ok;
}

}  // namespace platform::d3d9
