// PNG through stb_image_write; TGA written by hand (32-bit, uncompressed, bottom-up rows) so the
// files our image tool makes are plain and predictable.
#include "platform/ImageWrite.h"

#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "platform/WholeFile.h"

namespace vorlax {

namespace {

bool ValidSize(const uint8_t* rgba, int width, int height) {
  return rgba != nullptr && width > 0 && height > 0 && width <= 65535 && height <= 65535;
}

}  // namespace

// Encoded in memory, then written whole (beside the target and renamed over it), so that a
// program waiting for the picture never reads a part of it.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  if (!ValidSize(rgba, width, height)) return false;
  std::string png;
  const auto append = [](void* into, void* data, int size) {
    static_cast<std::string*>(into)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, rgba, width * 4) == 0) return false;
  return ReplaceFile(path, png, nullptr, TDurability::Visible);
}

bool WriteTga(const std::string& path, const uint8_t* rgba, int width, int height) {
  if (!ValidSize(rgba, width, height)) return false;
  std::vector<uint8_t> file(18 + static_cast<std::size_t>(width) * height * 4);
  uint8_t* h = file.data();
  h[2] = 2;  // uncompressed true colour
  h[12] = static_cast<uint8_t>(width & 0xFF);
  h[13] = static_cast<uint8_t>(width >> 8);
  h[14] = static_cast<uint8_t>(height & 0xFF);
  h[15] = static_cast<uint8_t>(height >> 8);
  h[16] = 32;  // bits per pixel
  h[17] = 8;   // 8 alpha bits, origin bottom-left
  uint8_t* out = file.data() + 18;
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = rgba + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      *out++ = row[x * 4 + 2];  // stored as B, G, R, A
      *out++ = row[x * 4 + 1];
      *out++ = row[x * 4 + 0];
      *out++ = row[x * 4 + 3];
    }
  }
  return ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), nullptr,
                     TDurability::Visible);
}

}  // namespace vorlax
