// The Direct3D 9 renderer's display: the adapter's modes, the correction and change of the display
// mode (with the way back to the old device), the antialiasing codes with the coverage-sampling
// modes, the gamma ramp, anisotropic filtering within the device's limit, the full-screen toggle
// and the screenshots.
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/dx9/DisplaySettingsCorrection.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ScreenshotNames.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/SampleFramework.h"
#include "platform/System/Files.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The coverage-sampling codes: (samples, quality) pairs of one vendor's driver.
struct CoverageCode {
  // The number that multisampleOf takes and multisampleCode gives back. The codes here all lie
  // above 16, so they cannot clash with the plain sample counts 0 to 16.
  int32_t code;
  d3d::MultisampleType type;
  uint32_t quality;
};
// No code and no (type, quality) pair occurs twice, so the table can be searched in both
// directions and the first match is the only one. A new row must keep both unique.
constexpr CoverageCode kCoverageCodes[] = {
    {1032, d3d::MultisampleType::Samples4, 2},
    {1040, d3d::MultisampleType::Samples4, 4},
    {2056, d3d::MultisampleType::Samples8, 0},
    {2064, d3d::MultisampleType::Samples8, 2},
};

constexpr uint32_t kNvidiaVendorId = 0x10DE;
constexpr uint32_t kLinearFilter = 2;
constexpr uint32_t kAnisotropicFilter = 3;

// A null result marks a format that cannot be saved. saveScreen tests for it before it uses the
// extension, so a new format needs a case here as well as a writer.
const char* ScreenshotExtension(int32_t format) {
  switch (format) {
    case 0: return "tga";
    case 1: return "jpg";
    case 2: return "dds";
    default: return nullptr;
  }
}

// The 18-byte header of an uncompressed 24-bit true-colour TGA with its origin at the top left.
std::string TgaHeader(uint32_t width, uint32_t height) {
  // Fields that are not set below stay zero: no image ID, no colour map and an origin of 0, 0.
  std::string header(18, '\0');
  header[2] = 2;
  // Sizes are stored low byte first in 16 bits. A width of 1024 (0x0400) gives 0 in byte 12 and 4
  // in byte 13. Sizes above 65535 do not fit.
  header[12] = static_cast<char>(width & 0xFF);
  header[13] = static_cast<char>((width >> 8) & 0xFF);
  header[14] = static_cast<char>(height & 0xFF);
  header[15] = static_cast<char>((height >> 8) & 0xFF);
  header[16] = 24;
  // Bit 5 of the descriptor puts the first row at the top, which lets writeFrontBufferTga append
  // the rows in the order they are locked. The low four bits stay 0, as 24-bit pixels carry no
  // alpha.
  header[17] = 32;
  return header;
}

}  // namespace

// ---- antialiasing codes

std::pair<d3d::MultisampleType, uint32_t> RendererDX9::multisampleOf(int32_t code, bool coverageSampling) {
  // Codes 0 to 16 are the sample counts themselves, with quality 0. Beyond them only the table
  // counts, and only with coverage sampling on: 1032 gives four samples at quality 2, but without
  // coverage sampling it falls through to no antialiasing, as does any unknown or negative code.
  if (code >= 0 && code <= 16) return {static_cast<d3d::MultisampleType>(code), 0};
  if (coverageSampling) {
    for (const CoverageCode& entry : kCoverageCodes) {
      if (entry.code == code) return {entry.type, entry.quality};
    }
  }
  return {d3d::MultisampleType::None, 0};
}

// The table is searched before the plain count is used, so eight samples at quality 0 become 2056
// with coverage sampling on and 8 with it off. A pair that is not in the table loses its quality:
// four samples at quality 1 give 4.
int32_t RendererDX9::multisampleCode(d3d::MultisampleType type, uint32_t quality, bool coverageSampling) {
  if (coverageSampling) {
    for (const CoverageCode& entry : kCoverageCodes) {
      if (entry.type == type && entry.quality == quality) return entry.code;
    }
  }
  return static_cast<int32_t>(type);
}

void RendererDX9::testCoverageSampling() {
  // Cleared first, so that each early return below leaves coverage sampling off.
  m_csaaSupported = false;
  d3d::Direct3D9* direct3d = m_framework->GetD3D9Object();
  if (direct3d == nullptr) {
    crvLogOutput(u"Failed to Get D3D9Object, so no CSAA");
    return;
  }
  const uint32_t adapter = m_framework->GetDeviceSettings().adapterOrdinal;
  d3d::AdapterIdentifier identifier;
  if (d3d::Failed(direct3d->GetAdapterIdentifier(adapter, identifier)) || identifier.vendorId != kNvidiaVendorId) return;
  uint32_t qualityLevels = 0;
  // The call returns the number of quality levels, and valid qualities run from 0 to one less.
  // More than 4 levels are therefore needed for quality 4, the highest the table asks for with
  // four samples.
  m_csaaSupported = d3d::Succeeded(direct3d->CheckDeviceMultiSampleType(adapter, d3d::Format::X8R8G8B8, false,
                                                                          d3d::MultisampleType::Samples4,
                                                                          &qualityLevels)) &&
                    qualityLevels > 4;
}

// ---- display modes

bool RendererDX9::enumDisplayModes(int32_t minWidth, int32_t minHeight, std::vector<DisplayMode>& modes) {
  // The list is emptied before anything can fail, so a false result comes with no modes from an
  // earlier call.
  modes.clear();
  d3d::Direct3D9* direct3d = m_framework->GetD3D9Object();
  if (direct3d == nullptr) return false;
  const uint32_t adapter = m_framework->GetDeviceSettings().adapterOrdinal;
  // Ordered by width, then height.
  std::map<std::pair<int32_t, int32_t>, std::set<int32_t>> sizes;
  const uint32_t count = direct3d->GetAdapterModeCount(adapter, d3d::Format::X8R8G8B8);
  for (uint32_t i = 0; i < count; ++i) {
    d3d::DisplayMode mode;
    // A mode that cannot be read is skipped and the rest are still listed.
    if (d3d::Failed(direct3d->EnumAdapterModes(adapter, d3d::Format::X8R8G8B8, i, mode))) continue;
    const auto width = static_cast<int32_t>(mode.width);
    const auto height = static_cast<int32_t>(mode.height);
    if (width < minWidth || height < minHeight) continue;
    // The adapter reports one mode for each refresh rate. Grouping by size turns 1024x768 at 60
    // and at 75 into one entry with two rates, and the set drops repeated rates.
    sizes[{width, height}].insert(static_cast<int32_t>(mode.refreshRate));
  }
  // Past 7 samples the coverage-sampling codes take over on the cards that have them.
  const int32_t maxSamples = m_csaaSupported ? 7 : 16;
  for (const auto& [size, rates] : sizes) {
    DisplayMode entry;
    entry.width = size.first;
    entry.height = size.second;
    entry.refreshRates = rates;
    // The loop starts at 1, so code 0, no antialiasing, is never in the set. The sample types are
    // asked for anew for each size, though the query itself does not depend on the size.
    for (int32_t samples = 1; samples <= maxSamples; ++samples) {
      uint32_t qualityLevels = 0;
      if (d3d::Succeeded(direct3d->CheckDeviceMultiSampleType(adapter, d3d::Format::X8R8G8B8, true,
                                                              static_cast<d3d::MultisampleType>(samples),
                                                              &qualityLevels)) &&
          qualityLevels >= 1) {
        entry.multisampleTypes.insert(samples);
      }
    }
    modes.push_back(std::move(entry));
  }
  // False also when the adapter has modes but none reaches both minimums.
  return !sizes.empty();
}

// Corrects the request in place, so changeDisplayMode hands over a copy and leaves its caller's
// settings as they were.
void RendererDX9::adjustResolution(DisplaySettings& request) { correctDisplaySettings(*this, request); }

bool RendererDX9::recreateDevice(const d3d::DeviceSettings& settings) {
  return d3d::Succeeded(m_framework->CreateDeviceFromSettings(settings, true));
}

void RendererDX9::changeDisplayMode(const DisplaySettings& request) {
  // A request equal to the current settings returns before the device is touched, which spares a
  // needless recreation.
  if (request == m_displaySettings) return;
  DisplaySettings settings = request;
  adjustResolution(settings);
  // Set after the correction so that it has the last word: a mode change keeps the window or full
  // screen as it is now, whatever the request says. toggleFullScreen is the way to switch.
  settings.fullScreen = m_framework->IsWindowed() ? 0 : 1;
  // Both copies are taken before the attempt. The first is what the device is rebuilt from if the
  // new mode fails, the second is what the record of the settings is put back to.
  const d3d::DeviceSettings previous = m_framework->GetDeviceSettings();
  const DisplaySettings kept = m_displaySettings;
  if (recreateDevice(deviceSettingsFrom(settings))) {
    m_displaySettings = settings;
    return;
  }
  // A mode the device refuses leaves the game on its old one; only a device that cannot come back
  // at all ends the program.
  fallBackFromFailedModeChange([&] { return recreateDevice(previous); });
  m_displaySettings = kept;
}

void RendererDX9::toggleFullScreen() {
  if (m_device == nullptr) return;
  // Counted before the framework is called, so the count includes the toggle in progress.
  ++m_fullScreenToggles;
  // The pause encloses the toggle, and the second call must follow on every path to lift it. The
  // settings are read again last, when the framework has finished with the new mode.
  m_framework->Pause(true, true);
  m_framework->ToggleFullScreen();
  m_framework->Pause(false, false);
  readDisplaySettings();
}

// ---- gamma and sampler quality

void RendererDX9::setGamma(float gamma) {
  // Zero, negative, infinite and NaN exponents are refused before anything is stored, so m_gamma
  // keeps its last usable value.
  if (!std::isfinite(gamma) || gamma <= 0.0f) {
    crvLogOutputF(u"RendererDX9::setGamma: no ramp for the exponent %S", std::to_string(gamma).c_str());
    return;
  }
  // Stored even without a device. In that case only the ramp is left out.
  m_gamma = gamma;
  if (m_device == nullptr) return;
  d3d::GammaRamp ramp;
  for (int32_t i = 0; i < 256; ++i) {
    // The small addition keeps i / 255's rounding from truncating an exact level one below.
    const double level = std::pow(static_cast<double>(i) / 255.0, static_cast<double>(gamma)) * 65535.0 + 1e-6;
    // Clamped before the cast, because the small addition lifts the last entry just past 65535,
    // which 16 bits cannot hold. With gamma 1, entry 128 gives 32896; with gamma 2, entry 51 gives
    // 0.04 * 65535, cut to 2621.
    const auto value = static_cast<uint16_t>(level < 65535.0 ? level : 65535.0);
    ramp.red[i] = value;
    ramp.green[i] = value;
    ramp.blue[i] = value;
  }
  m_device->SetGammaRamp(ramp);
}

// Without a device the limit is 1, so setAnisotropy then turns any level of 2 or more into 0.
uint32_t RendererDX9::getMaxAnisotropy() const {
  if (m_device == nullptr) {
    crvLogOutput(u"Could not get MaxAnisotropy -> no Caps");
    return 1;
  }
  return m_device->GetDeviceCaps().maxAnisotropy;
}

void RendererDX9::setAnisotropy(int32_t level) {
  // A negative level wraps to a huge unsigned number: -1 becomes 4294967295 and fails the range
  // check below like any other level that is too high.
  const auto value = static_cast<uint32_t>(level);
  if (value == m_anisotropy) return;
  if (value > getMaxAnisotropy()) {
    crvLogOutputF(u"setAnisotropy disabled -> value %i out of range", level);
    // The recursion ends after one step, since 0 can never exceed an unsigned limit. It also
    // writes the linear filter, unless the level was 0 already.
    setAnisotropy(0);
    return;
  }
  m_anisotropy = value;
  namespace ss = d3d::SamplerState;
  // The values go into the kDefaults block, which setShader applies whenever the shader changes,
  // so they hold for later draws and are not undone by the next shader.
  StateBlockDX9& defaults = m_stateBlocks[kDefaults];
  // The minification filter is what anisotropy acts on; the messages keep their old texts.
  if (value < 2) {
    if (!defaults.setSamplerValue(ss::MinFilter, kLinearFilter)) {
      crvLogOutput(u"changeSamplerStates does not change D3DSAMP_MAGFILTER to D3DTEXF_LINEAR");
    }
  } else if (!defaults.setSamplerValue(ss::MinFilter, kAnisotropicFilter)) {
    crvLogOutput(u"changeSamplerStates does not change D3DSAMP_MAGFILTER to D3DTEXF_ANISOTROPIC");
  }
  // Levels 0 and 1 both mean plain linear filtering and are stored as 1, the lowest value Direct3D
  // takes here.
  if (!defaults.setSamplerValue(ss::MaxAnisotropy, value < 2 ? 1 : value)) {
    crvLogOutput(u"changeSamplerStates does not change D3DSAMP_MAXANISOTROPY to uiAnisotropy");
  }
}

// ---- screenshots

void RendererDX9::setScreenshotFolder(std::string folder) { m_screenshotFolder = std::move(folder); }

int32_t RendererDX9::saveScreen(const char16_t* file, int32_t format) {
  // The format is checked first, so the path below is never built with a null extension.
  if (ScreenshotExtension(format) == nullptr) {
    crvLogOutputF(u"RendererDX9::saveScreen: no screenshot format %i", format);
    return 0;
  }
  if (m_device == nullptr) {
    crvLogOutput(u"RendererDX9::saveScreen: no device");
    return 0;
  }
  const std::optional<std::string> path = ScreenshotPath(m_screenshotFolder, file, ScreenshotExtension(format));
  if (!path) return 0;
  // TGA is taken from the front buffer, what is on the screen; JPG and DDS are taken from render
  // target 0. The result is 1 only when the file was written.
  return (format == 0 ? writeFrontBufferTga(*path) : writeBackBuffer(*path, format)) ? 1 : 0;
}

// Needs a device, which saveScreen has checked.
bool RendererDX9::writeBackBuffer(const std::string& path, int32_t format) const {
  const std::shared_ptr<d3d::Surface> target = m_device->GetRenderTarget(0);
  if (!target) {
    crvLogOutput(u"RendererDX9::saveScreen: no render target to save");
    return false;
  }
  // The target's pixels are where the device drew them, which may not be its own bytes: they are
  // read back into a copy first.
  const d3d::SurfaceDesc desc = target->GetDesc();
  std::shared_ptr<d3d::Surface> copy;
  // GetRenderTargetData copies only into a system-memory surface of the same size and format, so
  // all three values come from the target's own description.
  if (d3d::Failed(m_device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory,
                                                         copy)) ||
      !copy || d3d::Failed(m_device->GetRenderTargetData(*target, *copy))) {
    crvLogOutput(u"RendererDX9::saveScreen: could not read the render target back");
    return false;
  }
  // DDS keeps the target's own uncompressed 32-bit pixels.
  const d3d::ImageFileFormat fileFormat = format == 1 ? d3d::ImageFileFormat::Jpg : d3d::ImageFileFormat::Dds;
  if (d3d::Failed(d3d::SaveSurfaceToFile(path, fileFormat, *copy, nullptr))) {
    crvLogOutputF(u"RendererDX9::saveScreen: could not write %S", path.c_str());
    return false;
  }
  return true;
}

bool RendererDX9::writeFrontBufferTga(const std::string& path) const {
  const d3d::PresentParameters parameters = m_device->GetPresentParameters();
  const uint32_t width = parameters.backBufferWidth;
  const uint32_t height = parameters.backBufferHeight;
  std::shared_ptr<d3d::Surface> copy;
  // A8R8G8B8 in system memory is the form in which GetFrontBufferData delivers its pixels,
  // whatever the display format is.
  if (d3d::Failed(m_device->CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory,
                                                         copy)) ||
      !copy) {
    crvLogOutput(u"RendererDX9::saveScreen: could not create the screen copy surface");
    return false;
  }
  if (d3d::Failed(m_device->GetFrontBufferData(*copy))) {
    crvLogOutput(u"RendererDX9::saveScreen: could not copy the front buffer");
    return false;
  }
  // The window's client area; the headless window sits at the screen's origin.
  const d3d::Rect client{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  d3d::LockedRect locked;
  if (d3d::Failed(copy->LockRect(locked, &client, d3d::LockFlags::ReadOnly))) {
    crvLogOutput(u"RendererDX9::saveScreen: could not lock the screen copy");
    return false;
  }
  std::string bytes = TgaHeader(width, height);
  // Three bytes a pixel after the header: 1024x768 makes 2359296 + 18 bytes. The product is
  // widened first so that it is not worked out in 32 bits where size_t is wider.
  bytes.reserve(bytes.size() + static_cast<size_t>(width) * height * 3);
  const auto* rows = static_cast<const uint8_t*>(locked.bits);
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are found by the pitch, not by width * 4, because the driver may pad each row.
    const uint8_t* pixel = rows + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
    // Four bytes are stepped over for each pixel and three are kept. The surface holds blue,
    // green, red, alpha in memory, which is already the order TGA wants, so only the alpha is
    // dropped.
    for (uint32_t x = 0; x < width; ++x, pixel += 4) {
      bytes.push_back(static_cast<char>(pixel[0]));  // blue
      bytes.push_back(static_cast<char>(pixel[1]));  // green
      bytes.push_back(static_cast<char>(pixel[2]));  // red
    }
  }
  // The pixels are all in bytes by now, so the surface is unlocked before the file is written and
  // a failed write leaves no lock behind.
  copy->UnlockRect();
  if (!platform::WriteFileAtomically(path, bytes)) {
    crvLogOutputF(u"RendererDX9::saveScreen: could not write %S", path.c_str());
    return false;
  }
  return true;
}

}  // namespace crv
