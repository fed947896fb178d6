#include "platform/Mp3Length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace vorlax {

namespace {

// How far past an ID3v2 tag the first frame is looked for.
constexpr std::size_t SearchSpan = 64 * 1024;

// One MPEG audio frame header.
struct THeader {
  bool Mpeg1 = false;
  int Layer = 0;  // 1..3
  int Rate = 0;
  bool Mono = false;
  bool Crc = false;
  int Bytes = 0;  // the whole frame, header included
  int SamplesPerFrame = 0;
  // What a following frame of the same stream must share.
  uint32_t Kind = 0;
};

// Bitrates in kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 (free format) and 15 are not
// frames we can step over.
constexpr int Bitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

bool ParseHeader(const uint8_t* h, THeader& out) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  const int version = (h[1] >> 3) & 3;  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
  const int layerBits = (h[1] >> 1) & 3;
  const int bitrateIndex = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 3;
  if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return false;
  static constexpr int Rates[3] = {44100, 48000, 32000};
  out.Mpeg1 = version == 3;
  out.Layer = 4 - layerBits;
  out.Rate = Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  out.Crc = (h[1] & 1) == 0;
  out.Mono = (h[3] >> 6) == 3;
  const int bitrate = Bitrates[out.Mpeg1 ? 0 : 1][out.Layer - 1][bitrateIndex] * 1000;
  const int padding = (h[2] >> 1) & 1;
  if (out.Layer == 1) {
    out.SamplesPerFrame = 384;
    out.Bytes = (12 * bitrate / out.Rate + padding) * 4;
  } else {
    out.SamplesPerFrame = out.Layer == 3 && !out.Mpeg1 ? 576 : 1152;
    out.Bytes = out.SamplesPerFrame / 8 * bitrate / out.Rate + padding;
  }
  out.Kind = (static_cast<uint32_t>(h[1]) << 8) | (h[2] & 0x0C);
  return out.Bytes > 4;
}

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// Reads bytes at any offset of the file; short reads at its end give fewer bytes.
class TFileBytes {
 public:
  explicit TFileBytes(const std::string& path) : File(path, std::ios::binary) {}
  bool Opened() const { return File.is_open(); }
  std::size_t Read(uint64_t at, uint8_t* out, std::size_t n) {
    File.clear();
    File.seekg(static_cast<std::streamoff>(at));
    File.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(std::max<std::streamsize>(File.gcount(), 0));
  }

 private:
  std::ifstream File;
};

// What a Xing/Info or VBRI header in the first frame `f` (its bytes) says: whether the frame is
// such a header rather than sound, the frame count (and, from a LAME tag, the encoder's delay and
// padding) when it gives one.
struct TFrameCount {
  bool TagFrame = false;
  std::optional<int64_t> Frames;
  int64_t Trim = 0;  // samples the encoder added at the start and the end
};
TFrameCount HeaderFrameCount(const std::vector<uint8_t>& f, const THeader& h) {
  TFrameCount out;
  const std::size_t side = h.Mpeg1 ? (h.Mono ? 17 : 32) : (h.Mono ? 9 : 17);
  for (std::size_t at : {4 + side, 4 + side + (h.Crc ? 2 : 0)}) {
    if (at + 8 > f.size()) continue;
    const std::string tag(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at) + 4);
    if (tag != "Xing" && tag != "Info") continue;
    out.TagFrame = true;
    const uint32_t flags = BigEndian(&f[at + 4], 4);
    if (!(flags & 1) || at + 12 > f.size()) return out;
    out.Frames = BigEndian(&f[at + 8], 4);
    std::size_t lame = at + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (lame + 24 <= f.size()) {
      const std::string encoder(f.begin() + static_cast<long>(lame), f.begin() + static_cast<long>(lame) + 4);
      if (encoder == "LAME" || encoder.rfind("L3.", 0) == 0 || encoder == "Lavf" || encoder == "Lavc") {
        const uint8_t* d = &f[lame + 21];
        out.Trim = ((d[0] << 4) | (d[1] >> 4)) + (((d[1] & 0x0F) << 8) | d[2]);
      }
    }
    return out;
  }
  if (h.Layer == 3 && 4 + 32 + 18 <= f.size() && std::string(f.begin() + 36, f.begin() + 40) == "VBRI") {
    out.TagFrame = true;
    out.Frames = BigEndian(&f[36 + 14], 4);
  }
  return out;
}

}  // namespace

int TMp3Length::Milliseconds() const {
  if (SampleRate <= 0 || Samples <= 0) return 0;
  const double ms = std::nearbyint(static_cast<double>(Samples) * 1000.0 / SampleRate);
  return ms > 2.0e9 ? 2000000000 : static_cast<int>(ms);
}

std::optional<TMp3Length> ReadMp3Length(const std::string& path) {
  TFileBytes file(path);
  if (!file.Opened()) return std::nullopt;
  // An ID3v2 tag first: its size is four 7-bit bytes, plus a footer when the flag says so.
  uint64_t start = 0;
  std::array<uint8_t, 10> id3{};
  if (file.Read(0, id3.data(), id3.size()) == id3.size() && id3[0] == 'I' && id3[1] == 'D' && id3[2] == '3' &&
      ((id3[6] | id3[7] | id3[8] | id3[9]) & 0x80) == 0) {
    start = 10 + ((uint64_t{id3[6]} << 21) | (uint64_t{id3[7]} << 14) | (uint64_t{id3[8]} << 7) | id3[9]) +
            (id3[5] & 0x10 ? 10 : 0);
  }

  // The first frame: a header whose frame is followed by another of the same stream, or by the
  // end of the file.
  std::vector<uint8_t> head(SearchSpan + 4);
  head.resize(file.Read(start, head.data(), head.size()));
  THeader first;
  uint64_t firstAt = 0;
  bool found = false;
  for (std::size_t i = 0; i + 4 <= head.size() && i < SearchSpan && !found; ++i) {
    if (!ParseHeader(&head[i], first)) continue;
    uint8_t next[4];
    const uint64_t nextAt = start + i + static_cast<uint64_t>(first.Bytes);
    const std::size_t got = file.Read(nextAt, next, 4);
    THeader h;
    found = got == 0 || (got == 4 && ParseHeader(next, h) && h.Kind == first.Kind);
    firstAt = start + i;
  }
  if (!found) return std::nullopt;

  TMp3Length out;
  out.SampleRate = first.Rate;
  std::vector<uint8_t> frame(static_cast<std::size_t>(first.Bytes));
  frame.resize(file.Read(firstAt, frame.data(), frame.size()));
  const TFrameCount count = HeaderFrameCount(frame, first);
  if (count.Frames) {
    out.Samples = std::max<int64_t>(0, *count.Frames * first.SamplesPerFrame - count.Trim);
    return out;
  }
  // No count in a header: walk the frames. A header frame without one is not sound itself.
  uint64_t at = firstAt + (count.TagFrame ? static_cast<uint64_t>(first.Bytes) : 0);
  for (;;) {
    uint8_t h4[4];
    THeader h;
    if (file.Read(at, h4, 4) != 4 || !ParseHeader(h4, h) || h.Kind != first.Kind) break;
    out.Samples += h.SamplesPerFrame;
    at += static_cast<uint64_t>(h.Bytes);
  }
  return out;
}

}  // namespace vorlax
