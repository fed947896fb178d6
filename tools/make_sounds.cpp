// Synthesises the game's ten sound effects into Data/Sounds (44.1 kHz, 16-bit, mono): filtered
// noise for blasts and reports, swept sines for thumps and rumble, formant-filtered voice for the
// death cry, and bell-like partials for the two pick-up chimes. Everything is computed from fixed
// seeds, so every build makes the same files. Each sound is normalised to a peak of -1 dBFS and
// starts and ends at silence. A weapon's shot has died away before the weapon can fire again (a
// play on the same channel cuts off the previous one): pistol 143 ms, submachine gun 114 ms,
// grenade launcher 571 ms, shotgun 1 s, sniper rifle 2.1 s between shots.
// Usage: make_sounds OUTPUT_DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tools/audio/Wave.h"

using namespace vorlax::audio;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Rate = SampleRate;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

// A deterministic white-noise source in -1..1.
class TNoise {
 public:
  explicit TNoise(uint64_t seed) : State(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Next() {
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return static_cast<double>(State >> 11) / 4503599627370496.0 - 1.0;
  }

 private:
  uint64_t State;
};

// A second-order filter (the usual cookbook forms), retunable while it runs.
class TFilter {
 public:
  enum EKind { LowPass, HighPass, BandPass };
  TFilter(EKind kind, double freq, double q) : Kind(kind) { Tune(freq, q); }

  void Tune(double freq, double q) {
    freq = std::clamp(freq, 10.0, Rate * 0.45);
    const double w = 2 * Pi * freq / Rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (Kind) {
      case LowPass:
        b0 = b2 = (1 - cw) / 2, b1 = 1 - cw;
        break;
      case HighPass:
        b0 = b2 = (1 + cw) / 2, b1 = -(1 + cw);
        break;
      case BandPass:  // 0 dB at the centre
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    B0 = b0 / a0, B1 = b1 / a0, B2 = b2 / a0, A1 = -2 * cw / a0, A2 = (1 - alpha) / a0;
  }
  double Run(double x) {
    const double y = B0 * x + B1 * X1 + B2 * X2 - A1 * Y1 - A2 * Y2;
    X2 = X1, X1 = x, Y2 = Y1, Y1 = y;
    return y;
  }

 private:
  EKind Kind;
  double B0 = 0, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// Envelope: a linear attack of `attack` seconds, then exponential decay with time constant `tau`.
double Hit(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Noise through a filter, shaped by an envelope; `at` delays it.
void AddNoise(TSignal& s, uint64_t seed, TFilter filter, double gain, double at,
              const std::function<double(double)>& envelope) {
  TNoise noise(seed);
  for (int i = Samples(at); i < static_cast<int>(s.size()); ++i) {
    const double t = i / Rate - at;
    s[static_cast<std::size_t>(i)] += gain * envelope(t) * filter.Run(noise.Next());
  }
}

// A sine whose pitch glides exponentially from f0 to f1 over `glide` seconds.
void AddSweep(TSignal& s, double f0, double f1, double glide, double gain, double at,
              const std::function<double(double)>& envelope) {
  double phase = 0;
  for (int i = Samples(at); i < static_cast<int>(s.size()); ++i) {
    const double t = i / Rate - at;
    const double f = t < glide ? f0 * std::pow(f1 / f0, t / glide) : f1;
    phase += 2 * Pi * f / Rate;
    s[static_cast<std::size_t>(i)] += gain * envelope(t) * std::sin(phase);
  }
}

// A struck tone: partials (ratio to the fundamental, level) decaying with time constant tau,
// the higher partials faster.
void AddTone(TSignal& s, double freq, const std::vector<std::pair<double, double>>& partials, double gain,
             double at, double tau) {
  for (int i = Samples(at); i < static_cast<int>(s.size()); ++i) {
    const double t = i / Rate - at;
    double v = 0;
    for (const auto& [ratio, level] : partials)
      v += level * std::sin(2 * Pi * freq * ratio * t) * Hit(t, 0.002, tau / std::sqrt(ratio));
    s[static_cast<std::size_t>(i)] += gain * v;
  }
}

// Echoes of a darker copy of the signal, for a report rolling off distant walls.
void AddEchoes(TSignal& s, const std::vector<std::pair<double, double>>& taps, double cutoff) {
  TSignal dark(s.size());
  TFilter lp(TFilter::LowPass, cutoff, 0.7);
  for (std::size_t i = 0; i < s.size(); ++i) dark[i] = lp.Run(s[i]);
  for (const auto& [delay, gain] : taps) {
    const std::size_t d = static_cast<std::size_t>(Samples(delay));
    for (std::size_t i = d; i < s.size(); ++i) s[i] += gain * dark[i - d];
  }
}

// Gentle saturation for weight; keeps the shape of quiet parts.
void Saturate(TSignal& s, double drive) {
  for (double& v : s) v = std::tanh(drive * v) / std::tanh(drive);
}

// Starts and ends at silence: a 1 ms fade in and a fade out over the last `fadeOut` seconds.
void Finish(TSignal& s, double fadeOut) {
  Normalise(s);
  const int in = Samples(0.001), out = Samples(fadeOut), n = static_cast<int>(s.size());
  for (int i = 0; i < in && i < n; ++i) s[static_cast<std::size_t>(i)] *= static_cast<double>(i) / in;
  for (int i = 0; i < out && i < n; ++i) {
    const double g = 0.5 - 0.5 * std::cos(Pi * i / out);  // 0 at the very end
    s[static_cast<std::size_t>(n - 1 - i)] *= g;
  }
  s.back() = 0;
  // The fades only take away, so the peak stays where Normalise put it unless it sat in a fade.
}

auto HitEnv(double attack, double tau) {
  return [=](double t) { return Hit(t, attack, tau); };
}

// A dry pistol crack: a bright snap over a short body and a small low thump.
// It is over within the five ticks (143 ms) before the next shot can cut it off.
TSignal Pistol() {
  TSignal s(static_cast<std::size_t>(Samples(0.14)));
  AddNoise(s, 11, TFilter(TFilter::HighPass, 1800, 0.7), 1.0, 0, HitEnv(0.0004, 0.010));
  AddNoise(s, 12, TFilter(TFilter::BandPass, 2600, 1.2), 0.8, 0, HitEnv(0.0004, 0.018));
  AddNoise(s, 13, TFilter(TFilter::LowPass, 900, 0.8), 0.9, 0, HitEnv(0.001, 0.035));
  AddSweep(s, 190, 75, 0.05, 0.35, 0, HitEnv(0.001, 0.03));
  AddEchoes(s, {{0.011, 0.18}, {0.023, 0.10}}, 2500);
  Saturate(s, 1.8);
  Finish(s, 0.05);
  return s;
}

// A heavy shotgun boom, then the pump: two metallic clacks.
TSignal Shotgun() {
  TSignal s(static_cast<std::size_t>(Samples(0.95)));
  AddNoise(s, 21, TFilter(TFilter::LowPass, 3500, 0.7), 1.0, 0, HitEnv(0.0008, 0.022));
  AddNoise(s, 22, TFilter(TFilter::LowPass, 420, 0.9), 2.0, 0, HitEnv(0.002, 0.16));
  AddNoise(s, 23, TFilter(TFilter::BandPass, 1100, 0.8), 0.35, 0, HitEnv(0.002, 0.28));
  AddSweep(s, 95, 45, 0.18, 0.5, 0, HitEnv(0.002, 0.14));
  for (double at : {0.56, 0.68}) {
    AddNoise(s, 24, TFilter(TFilter::BandPass, 3200, 2.0), 0.25, at, HitEnv(0.0003, 0.004));
    AddTone(s, 1870, {{1, 0.05}, {1.63, 0.04}, {2.41, 0.03}}, 1.0, at, 0.03);
  }
  Saturate(s, 2.2);
  Finish(s, 0.05);
  return s;
}

// A long sniper report: a hard supersonic crack, a deep body and echoes rolling away.
TSignal SniperRifle() {
  TSignal s(static_cast<std::size_t>(Samples(1.9)));
  AddNoise(s, 31, TFilter(TFilter::HighPass, 2500, 0.7), 1.0, 0, HitEnv(0.0002, 0.004));
  AddNoise(s, 32, TFilter(TFilter::LowPass, 1600, 0.8), 1.2, 0.001, HitEnv(0.001, 0.07));
  AddSweep(s, 120, 50, 0.12, 0.45, 0.001, HitEnv(0.002, 0.09));
  AddNoise(s, 33, TFilter(TFilter::LowPass, 380, 0.7), 0.7, 0.01, HitEnv(0.03, 0.55));
  AddEchoes(s, {{0.13, 0.42}, {0.27, 0.30}, {0.45, 0.22}, {0.66, 0.14}, {0.92, 0.08}}, 1100);
  Saturate(s, 1.6);
  Finish(s, 0.3);
  return s;
}

// One shot of a submachine-gun burst: short and tight, silent again well before the next shot
// four ticks (about 114 ms) later cuts it off.
TSignal SubmachineGun() {
  TSignal s(static_cast<std::size_t>(Samples(0.10)));
  AddNoise(s, 41, TFilter(TFilter::BandPass, 1900, 1.0), 1.0, 0, HitEnv(0.0004, 0.009));
  AddNoise(s, 42, TFilter(TFilter::LowPass, 750, 0.8), 0.9, 0, HitEnv(0.001, 0.018));
  AddSweep(s, 170, 95, 0.03, 0.5, 0, HitEnv(0.001, 0.016));
  AddNoise(s, 43, TFilter(TFilter::HighPass, 4000, 0.7), 0.35, 0, HitEnv(0.0002, 0.003));
  Saturate(s, 1.9);
  Finish(s, 0.03);
  return s;
}

// A hollow grenade-launcher thump: a pop, a falling tone and a tube resonance.
TSignal GrenadeLauncher() {
  TSignal s(static_cast<std::size_t>(Samples(0.55)));
  AddNoise(s, 51, TFilter(TFilter::LowPass, 2200, 0.7), 0.6, 0, HitEnv(0.0005, 0.004));
  AddSweep(s, 230, 85, 0.09, 1.0, 0, HitEnv(0.003, 0.11));
  AddNoise(s, 52, TFilter(TFilter::BandPass, 330, 9.0), 2.2, 0, HitEnv(0.004, 0.07));
  AddNoise(s, 53, TFilter(TFilter::BandPass, 690, 12.0), 1.2, 0, HitEnv(0.004, 0.05));
  Saturate(s, 1.4);
  Finish(s, 0.08);
  return s;
}

// A deep explosion: a crack, a blast whose brightness closes down, a sub drop and a rumble with
// crackle that dies away.
TSignal Explosion() {
  TSignal s(static_cast<std::size_t>(Samples(2.4)));
  AddNoise(s, 61, TFilter(TFilter::LowPass, 4500, 0.7), 0.7, 0, HitEnv(0.0005, 0.02));
  {  // the blast: low-passed noise whose cutoff falls from 2.4 kHz to 140 Hz
    TNoise noise(62);
    TFilter lp(TFilter::LowPass, 2400, 0.8);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / Rate;
      if (i % 32 == 0) lp.Tune(140 + 2260 * std::exp(-t / 0.22), 0.8);
      s[i] += 2.2 * Hit(t, 0.006, 0.45) * lp.Run(noise.Next());
    }
  }
  AddSweep(s, 70, 36, 0.6, 0.6, 0, HitEnv(0.008, 0.45));
  {  // rumble: slowly wandering, very low noise
    TNoise noise(63), wobble(64);
    TFilter lp(TFilter::LowPass, 110, 0.7), slow(TFilter::LowPass, 4, 0.7);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / Rate;
      const double mod = 1 + 3.0 * slow.Run(wobble.Next());
      s[i] += 2.8 * mod * Hit(t, 0.05, 0.8) * lp.Run(noise.Next());
    }
  }
  {  // crackle: sparse sharp grains, fewer as the fire dies
    TNoise noise(65), when(66);
    TFilter bp(TFilter::BandPass, 3000, 1.5);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / Rate;
      const double chance = 0.004 * std::exp(-t / 0.5);
      const double impulse = (when.Next() * 0.5 + 0.5) < chance ? noise.Next() * 3.0 : 0.0;
      s[i] += 0.5 * bp.Run(impulse);
    }
  }
  Saturate(s, 1.5);
  Finish(s, 0.4);
  return s;
}

// A death cry: a voice (harmonics of a falling pitch, with vibrato and roughness) through vowel
// formants that slide from an open "ah" to a closed "oh", with breath.
TSignal Die() {
  const double length = 0.85;
  TSignal s(static_cast<std::size_t>(Samples(length)));
  TNoise jitter(71), breath(72);
  TFilter slowJitter(TFilter::LowPass, 12, 0.7);
  struct TFormant {
    double From, To, Bandwidth, Gain;
  };
  const TFormant formants[] = {
      {780, 480, 90, 1.0}, {1250, 860, 110, 0.7}, {2650, 2450, 170, 0.3}, {3400, 3300, 250, 0.12}};
  std::vector<TFilter> filters;
  for (const TFormant& f : formants) filters.emplace_back(TFilter::BandPass, f.From, f.From / f.Bandwidth);
  TFilter breathBand(TFilter::BandPass, 2600, 1.2);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / Rate, u = t / length;
    // Pitch: a sharp rise to 310 Hz, then a fall to 115 Hz.
    const double f0base =
        t < 0.07 ? 230 + 80 * (t / 0.07) : 310 * std::pow(115.0 / 310.0, (t - 0.07) / (length - 0.07));
    const double f0 = f0base * (1 + 0.03 * std::sin(2 * Pi * 5.5 * t) + 0.4 * slowJitter.Run(jitter.Next()));
    phase += 2 * Pi * f0 / Rate;
    double source = 0;
    for (int h = 1; h * f0 < 5000; ++h) source += std::sin(h * phase) / h;
    source *= 1 + 0.35 * std::sin(2 * Pi * 28 * t) * std::exp(-t / 0.25);  // a rough, strained start
    if (i % 64 == 0)
      for (std::size_t k = 0; k < filters.size(); ++k) {
        const double f = formants[k].From + (formants[k].To - formants[k].From) * u;
        filters[k].Tune(f, f / formants[k].Bandwidth);
      }
    double voice = 0;
    for (std::size_t k = 0; k < filters.size(); ++k) voice += formants[k].Gain * filters[k].Run(source);
    const double amp = Hit(t, 0.03, 10) * (u < 0.6 ? 1.0 : std::exp(-(u - 0.6) / 0.12));
    const double air = breathBand.Run(breath.Next()) * (0.08 + 0.25 * u);
    s[i] = amp * (voice + air);
  }
  Finish(s, 0.05);
  return s;
}

// Health: a soft rising four-note bell arpeggio (C, E, G, C).
TSignal Health() {
  TSignal s(static_cast<std::size_t>(Samples(0.9)));
  const std::vector<std::pair<double, double>> bell = {{1, 1.0}, {2, 0.28}, {2.76, 0.12}, {4.07, 0.05}};
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int k = 0; k < 4; ++k) AddTone(s, notes[k], bell, k == 3 ? 0.8 : 0.6, 0.065 * k, 0.28);
  Finish(s, 0.12);
  return s;
}

// Weapon pick-up: a metallic clack, then two hollow notes a fifth apart (G, D).
TSignal PickUp() {
  TSignal s(static_cast<std::size_t>(Samples(0.55)));
  AddNoise(s, 81, TFilter(TFilter::BandPass, 2800, 1.5), 0.9, 0, HitEnv(0.0003, 0.005));
  AddTone(s, 3300, {{1, 0.12}, {1.42, 0.08}}, 1.0, 0, 0.02);
  const std::vector<std::pair<double, double>> hollow = {
      {1, 1.0}, {3, 1.0 / 9}, {5, 1.0 / 25}, {7, 1.0 / 49}};
  AddTone(s, 784.0, hollow, 0.55, 0.045, 0.14);
  AddTone(s, 1174.7, hollow, 0.7, 0.125, 0.16);
  Finish(s, 0.1);
  return s;
}

// A dry click: the trigger of an empty weapon, a small hard tick of the hammer on nothing and a
// faint metallic ring, over in 70 ms so that a quick second press is heard apart.
TSignal DryClick() {
  TSignal s(static_cast<std::size_t>(Samples(0.07)));
  AddNoise(s, 91, TFilter(TFilter::BandPass, 4200, 2.5), 1.0, 0, HitEnv(0.0002, 0.0025));
  AddNoise(s, 92, TFilter(TFilter::BandPass, 1500, 1.8), 0.45, 0.0015, HitEnv(0.0003, 0.004));
  AddTone(s, 5100, {{1, 0.05}, {1.37, 0.03}}, 0.25, 0.0005, 0.012);
  Finish(s, 0.02);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::pair<const char*, TSignal (*)()> sounds[] = {{"Die.wav", Die},
                                                          {"Explosion.wav", Explosion},
                                                          {"Health.wav", Health},
                                                          {"PickUp.wav", PickUp},
                                                          {"Pistol.wav", Pistol},
                                                          {"Shotgun.wav", Shotgun},
                                                          {"SniperRifle.wav", SniperRifle},
                                                          {"SubmachineGun.wav", SubmachineGun},
                                                          {"GrenadeLauncher.wav", GrenadeLauncher},
                                                          {"DryClick.wav", DryClick}};
  for (const auto& [name, make] : sounds) {
    const std::string path = dir + "/" + name;
    if (!WriteMonoWav(path, make())) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
