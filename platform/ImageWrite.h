// Writing pictures: PNG screenshots and contact sheets, TGA files of our image generator.
#pragma once

#include <cstdint>
#include <string>

namespace vorlax {

// rgba: width * height * 4 bytes, top row first. Both return false on an I/O error.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);
// 32-bit uncompressed TGA with alpha, rows stored bottom-up as most tools write them.
bool WriteTga(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace vorlax
