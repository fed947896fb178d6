// Draws sounds for people to look at: for each WAV (16-bit PCM) or MP3 file a waveform and a
// spectrogram (log frequency, 40 Hz to 16 kHz), labelled with its name, length and peak level.
// A file marked as a loop ("loop:" before its path) also gets close-ups of its last and first
// 150 ms side by side, the join its looping makes. The figures are printed as well.
// Usage: plot_sounds OUT.png FILE... ([loop:]FILE)
#include <lame/lame.h>
#include <stb/stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ImageWrite.h"
#include "tools/audio/Wave.h"

using namespace vorlax::audio;

namespace {

// One input file once decoded: the readers fill Samples and Rate, main sets Name and Loop, and the
// drawing code only reads them.
struct TSound {
  std::string Name;
  TSignal Samples;  // mono: the channels averaged
  int Rate = SampleRate;
  bool Loop = false;
};

// A file that cannot be opened gives an empty vector rather than an error; ReadWav then refuses it
// by size and ReadMp3 because no samples came out.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Assembles a little-endian unsigned value, lowest byte first: 80 BB 00 00 gives 48000. There is
// no bounds check, so the caller must know that at + bytes lies within b, and bytes may be at most
// 4.
uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

// Walks the RIFF chunks until the sample data is found. The format chunk has to come first: while
// channels is still 0 a data chunk is skipped like an unknown one, and the walk ends in false.
bool ReadWav(const std::string& path, TSound& out) {
  const std::vector<uint8_t> b = ReadAll(path);
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return false;
  int channels = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    const std::size_t size = Le(b, at + 4, 4);
    if (id == "fmt " && at + 24 <= b.size()) {
      channels = static_cast<int>(Le(b, at + 10, 2));
      out.Rate = static_cast<int>(Le(b, at + 12, 4));
      // Only format tag 1 (plain PCM) with 16 bits per sample is accepted, because the loop below
      // steps two bytes per channel.
      if (Le(b, at + 8, 2) != 1 || Le(b, at + 22, 2) != 16) return false;
    } else if (id == "data" && channels > 0) {
      // The declared size may run past the end of a truncated file, so the smaller limit wins. The
      // loop condition also drops an incomplete last frame.
      const std::size_t end = std::min(b.size(), at + 8 + size);
      for (std::size_t i = at + 8; i + 2 * static_cast<std::size_t>(channels) <= end; i += 2 * channels) {
        double v = 0;
        // Le returns an unsigned value; the cast to int16_t restores the sign, so FF FF becomes
        // -1. For stereo, 16384 and 0 average to 8192, stored as 0.25.
        for (int c = 0; c < channels; ++c)
          v += static_cast<int16_t>(Le(b, i + 2 * static_cast<std::size_t>(c), 2));
        out.Samples.push_back(v / channels / 32768.0);
      }
      return true;
    }
    // Chunks are padded to an even length and the pad byte is not counted in size: a 5-byte chunk
    // moves the walk on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

bool ReadMp3(const std::string& path, TSound& out) {
  std::vector<uint8_t> b = ReadAll(path);
  hip_t hip = hip_decode_init();
  if (!hip) return false;
  std::vector<short> left(1152 * 32), right(1152 * 32);
  // Dividing the sum of both channels by 65536 averages them and scales to -1..1 in one step.
  const auto keep = [&](int got) {
    for (int i = 0; i < got; ++i)
      out.Samples.push_back((left[static_cast<std::size_t>(i)] + right[static_cast<std::size_t>(i)]) / 65536.0);
  };
  // The decoder keeps partial frames between calls, so the 1024-byte pieces need not match frame
  // borders. A result of 0 means it wants more input; a negative one ends the loop but keeps what
  // was decoded so far.
  for (std::size_t at = 0; at < b.size(); at += 1024) {
    const std::size_t n = std::min<std::size_t>(1024, b.size() - at);
    const int got = hip_decode(hip, b.data() + at, n, left.data(), right.data());
    if (got < 0) break;
    keep(got);
  }
  // The frames the decoder still holds.
  for (int got; (got = hip_decode(hip, b.data(), 0, left.data(), right.data())) > 0;) keep(got);
  hip_decode_exit(hip);
  out.Rate = SampleRate;
  return !out.Samples.empty();
}

// In-place radix-2 FFT.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Reorders the input by bit-reversed index, with j counting in reverse binary alongside i. For n
  // = 8, i = 1 pairs with j = 4; the i < j test swaps each pair once instead of swapping it back.
  // The length must be a power of two.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Merges transforms of length len / 2 into length len, doubling until the whole array is one
  // transform. wk steps through the roots of unity by repeated multiplication.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v, a[i + k + len / 2] = u - v;
      }
    }
  }
}

class TCanvas {
 public:
  TCanvas(int w, int h) : W(w), H(h), Rgba(static_cast<std::size_t>(w) * h * 4) {
    Fill(0, 0, w, h, 20, 22, 26);
  }
  // Clips to the canvas, so callers may draw partly outside it. Every written pixel is opaque.
  void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    uint8_t* p = &Rgba[(static_cast<std::size_t>(y) * W + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  }
  void Fill(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Put(i, j, r, g, b);
  }
  // stb_easy_font's quads, scaled by 2 for legibility.
  void Text(int x, int y, const std::string& text, uint8_t grey = 230) {
    // Shared by all calls and overwritten by each one, so the quads must be used before the next
    // call.
    static char buffer[99999];
    const int quads =
        stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof buffer);
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
      const float* c = v + q * 16;  // four vertices of x, y, z, colour
      // Corners 0 and 2 are opposite, which is enough to describe the axis-aligned rectangle; the
      // colour in the vertices is ignored in favour of grey.
      const int x0 = static_cast<int>(c[0]), y0 = static_cast<int>(c[1]);
      const int x1 = static_cast<int>(c[8]), y1 = static_cast<int>(c[9]);
      Fill(x + 2 * x0, y + 2 * y0, 2 * (x1 - x0), 2 * (y1 - y0), grey, grey, grey);
    }
  }
  bool Save(const std::string& path) const { return vorlax::WritePng(path, Rgba.data(), W, H); }

 private:
  int W, H;
  std::vector<uint8_t> Rgba;
};

// Waveform of samples [from, to) in the box: min/max per column, full scale at the box's edges;
// a red column where a sample reaches full scale, lines at -1 dBFS.
void DrawWave(TCanvas& c, const TSignal& s, std::size_t from, std::size_t to, int x, int y, int w, int h) {
  c.Fill(x, y, w, h, 32, 35, 42);
  const int mid = y + h / 2;
  const int dbLine = static_cast<int>(std::lround(PeakTarget * (h / 2 - 1)));
  for (int i = 0; i < w; ++i) c.Put(x + i, mid - dbLine, 70, 70, 90), c.Put(x + i, mid + dbLine, 70, 70, 90);
  const double span = static_cast<double>(to - from);
  for (int i = 0; i < w; ++i) {
    const std::size_t a = from + static_cast<std::size_t>(span * i / w);
    // Every column reads at least one sample, even when there are fewer samples than columns: 100
    // samples over 300 columns repeat each one three times.
    const std::size_t b = std::max(a + 1, from + static_cast<std::size_t>(span * (i + 1) / w));
    // Starting from 0 ties each column to the centre line, so silence still draws one pixel there.
    double lo = 0, hi = 0;
    for (std::size_t k = a; k < b && k < s.size(); ++k) lo = std::min(lo, s[k]), hi = std::max(hi, s[k]);
    // The limit sits just below 1 because the highest 16-bit value, 32767, scales to only about
    // 0.99997.
    const bool clip = hi >= 0.9999 || lo <= -0.9999;
    const int top = mid - static_cast<int>(std::lround(hi * (h / 2 - 1)));
    const int bottom = mid - static_cast<int>(std::lround(lo * (h / 2 - 1)));
    for (int j = top; j <= bottom; ++j) c.Put(x + i, j, clip ? 255 : 110, clip ? 60 : 200, clip ? 60 : 255);
  }
}

// Spectrogram: columns of 2048-point FFTs, rows on a log frequency scale, -90..0 dB as a heat map.
void DrawSpectrogram(TCanvas& c, const TSound& snd, int x, int y, int w, int h) {
  const std::size_t n = 2048;
  const TSignal& s = snd.Samples;
  for (int i = 0; i < w; ++i) {
    const double centre = static_cast<double>(s.size()) * (i + 0.5) / w;
    std::vector<std::complex<double>> a(n);
    for (std::size_t k = 0; k < n; ++k) {
      // The window is centred on the column's moment, so near both ends it reaches outside the
      // sound; those positions count as zero.
      const long at = static_cast<long>(centre) - static_cast<long>(n / 2) + static_cast<long>(k);
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(k) / (n - 1));
      a[k] = at >= 0 && at < static_cast<long>(s.size()) ? s[static_cast<std::size_t>(at)] * hann : 0.0;
    }
    Fft(a);
    for (int j = 0; j < h; ++j) {
      // Row 0 is 16 kHz and the last row 40 Hz, with equal frequency ratios between rows.
      const double f = 40.0 * std::pow(16000.0 / 40.0, static_cast<double>(h - 1 - j) / (h - 1));
      // At 48000 Hz, 1000 Hz falls on 42.67 and so bin 43. The cap matters at low rates: at 22050
      // Hz, 16 kHz would be bin 1486, beyond the last usable one, 1023.
      const std::size_t bin = std::min(n / 2 - 1, static_cast<std::size_t>(std::lround(f * n / snd.Rate)));
      // A full-scale sine under a Hann window peaks at about n / 4, so dividing by that puts it at
      // 0 dB. The tiny addend keeps the logarithm finite for silence.
      const double db = 20 * std::log10(std::abs(a[bin]) / (n / 4) + 1e-12);
      const double t = std::clamp((db + 90) / 90, 0.0, 1.0);
      const auto ch = [](double v) {
        return static_cast<uint8_t>(std::lround(255 * std::clamp(v, 0.0, 1.0)));
      };
      // The ramps overshoot 0..1 on purpose and ch clamps them: quiet parts are dark, then purple,
      // orange around t = 0.7, and nearly white at 1.
      c.Put(x + i, y + j, ch(1.6 * t - 0.3), ch(2.2 * t - 1.1), ch(t < 0.5 ? 0.9 * t : 3 * (t - 0.7)));
    }
  }
}

// The format must consume exactly one double; text beyond 63 characters is cut.
std::string Figure(const char* format, double v) {
  char b[64];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

double Rms(const TSignal& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t k = from; k < to && k < s.size(); ++k) sum += s[k] * s[k];
  return std::sqrt(sum / std::max<std::size_t>(1, to - from));
}

// A level of 0.5 prints as -6.0 dBFS. Zero has no finite logarithm, hence the word.
std::string Db(double v) { return v > 0 ? Figure("%.1f dBFS", 20 * std::log10(v)) : "silence"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plot_sounds OUT.png [loop:]FILE...\n");
    return 2;
  }
  std::vector<TSound> sounds;
  for (int i = 2; i < argc; ++i) {
    std::string path = argv[i];
    TSound snd;
    if (path.rfind("loop:", 0) == 0) snd.Loop = true, path = path.substr(5);
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole
    // path.
    snd.Name = path.substr(path.find_last_of('/') + 1);
    // The match is case-sensitive, and anything else is read as WAV.
    const bool mp3 = path.size() > 4 && path.substr(path.size() - 4) == ".mp3";
    if (!(mp3 ? ReadMp3(path, snd) : ReadWav(path, snd))) {
      std::fprintf(stderr, "plot_sounds: cannot read %s\n", path.c_str());
      return 1;
    }
    sounds.push_back(std::move(snd));
  }

  // Each row holds 80 + 90 = 170 pixels of plot and a 20-pixel gap.
  const int width = 1600, label = 260, rowH = 190, wave = 80, spectro = 90;
  TCanvas c(width, static_cast<int>(sounds.size()) * rowH + 10);
  for (std::size_t r = 0; r < sounds.size(); ++r) {
    const TSound& s = sounds[r];
    const int y = 10 + static_cast<int>(r) * rowH;
    const double seconds = static_cast<double>(s.Samples.size()) / s.Rate;
    const double peak = Peak(s.Samples);
    const std::size_t edge = static_cast<std::size_t>(s.Rate / 100);  // 10 ms
    const double headRms = Rms(s.Samples, 0, edge),
                 tailRms = Rms(s.Samples, s.Samples.size() - edge, s.Samples.size());
    std::printf("%-22s %7.3f s  peak %s  first 10 ms %s  last 10 ms %s\n", s.Name.c_str(), seconds,
                Db(peak).c_str(), Db(headRms).c_str(), Db(tailRms).c_str());
    c.Text(10, y + 4, s.Name);
    c.Text(10, y + 30, Figure("%.3f s", seconds));
    c.Text(10, y + 50, "peak " + Db(peak));
    c.Text(10, y + 70, "start " + Db(headRms), 170);
    c.Text(10, y + 90, "end " + Db(tailRms), 170);
    int plotW = width - label - 10;
    if (s.Loop) {
      // The join: the last 150 ms, then the first 150 ms, as they follow each other when looping.
      const int joinW = 300;
      // The main plot gives up the close-up's width and a gap: 1330 becomes 1020, so the close-up
      // spans 1290 to 1590 and keeps the right margin.
      plotW -= joinW + 10;
      const std::size_t n = static_cast<std::size_t>(s.Rate * 0.15), size = s.Samples.size();
      // Both halves take the same count, so the seam stays at the middle column even if the sound
      // is shorter than 150 ms and each half is the whole of it. Normally 300 ms fill 300 columns,
      // 1 ms each.
      TSignal join(s.Samples.end() - static_cast<long>(std::min(n, size)), s.Samples.end());
      join.insert(join.end(), s.Samples.begin(), s.Samples.begin() + static_cast<long>(std::min(n, size)));
      const int jx = label + plotW + 10;
      DrawWave(c, join, 0, join.size(), jx, y, joinW, wave + spectro);
      // Drawn after DrawWave, which fills its box first and would cover the seam marker.
      for (int j = y; j < y + wave + spectro; ++j) c.Put(jx + joinW / 2, j, 255, 255, 0);
      c.Text(jx + 4, y + 4, "end | start", 200);
    }
    DrawWave(c, s.Samples, 0, s.Samples.size(), label, y, plotW, wave);
    DrawSpectrogram(c, s, label, y + wave, plotW, spectro);
  }
  if (!c.Save(argv[1])) {
    std::fprintf(stderr, "plot_sounds: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
