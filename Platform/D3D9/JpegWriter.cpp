// JPEG files, written only (screenshots), through libjpeg.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/PixelConversion.h"

namespace platform::d3d9 {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: it jumps back here.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Compresses tightly packed R8G8B8-ordered (red first) rows; false on a libjpeg failure. Kept
// free of objects with destructors, since a failure jumps out of it.
bool Compress(const uint8_t* rgb, uint32_t width, uint32_t height, int quality, unsigned char** out, unsigned long* size) {
  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<uint8_t> WriteJpeg(const Image& image, int quality) {
  const char* where = "WriteJpeg";
  if (image.images.empty() || image.width > 0xFFFF || image.height > 0xFFFF) {
    LogError(where, "no image, or one larger than 65535 pixels");
    return {};
  }
  const auto pixels = DecodePixels(image.At(0, 0), image.format, image.width, image.height);
  if (!pixels) {
    LogError(where, std::string("format ") + std::string(FormatName(image.format)) + " is not converted");
    return {};
  }
  // R8G8B8 stores blue first; libjpeg wants red first.
  std::vector<uint8_t> rgb = EncodePixels(*pixels, Format::R8G8B8);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool done = Compress(rgb.data(), image.width, image.height, quality < 1 ? 1 : quality > 100 ? 100 : quality,
                             &buffer, &size);
  std::vector<uint8_t> out;
  if (done && buffer) out.assign(buffer, buffer + size);
  std::free(buffer);
  if (!done) LogError(where, "the JPEG library failed");
  return out;
}

}  // namespace platform::d3d9
