// Composes one of the game's music tracks, plays it on a General MIDI soundfont with FluidSynth
// and encodes it to MP3 with LAME. Each track has a tempo, key, instruments and form of its own:
// drums, bass, chords and a lead, in sections whose chords, grooves and melodies come from small
// rules and a fixed seed, so every build makes the same piece. The piece ends by letting its last
// chord ring out into silence, and it starts from silence, so a track that starts over (or is
// followed by another) joins without a click. The result peaks at -1 dBFS.
// Usage: make_music TRACK SOUNDFONT OUT.mp3      (TRACK: Overdrive or Nightshift)
#include <fluidsynth.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/audio/Wave.h"

using namespace vorlax::audio;

namespace {

constexpr int DrumChannel = 9;
constexpr int BassChannel = 0, ChordChannel = 1, LeadChannel = 2, PadChannel = 3;

struct TNote {
  double Beat;    // start, in beats from the top
  double Length;  // in beats
  int Channel;
  int Key;
  int Velocity;
};

class TRandom {
 public:
  explicit TRandom(uint64_t seed) : State(seed * 0x9E3779B97F4A7C15ull + 7) {}
  int Next(int k) {  // 0..k-1
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return static_cast<int>((State >> 33) % static_cast<uint64_t>(k));
  }

 private:
  uint64_t State;
};

// Degrees of the natural minor scale; chords are triads built on a degree (0 = i, 5 = VI ...).
constexpr int Minor[7] = {0, 2, 3, 5, 7, 8, 10};
int ScaleKey(int root, int degree) {
  const int octave = (degree >= 0 ? degree / 7 : (degree - 6) / 7);
  return root + 12 * octave + Minor[degree - 7 * octave];
}

struct TSection {
  int Bars;
  std::vector<int> Chords;  // one chord degree per bar, repeated over the section
  bool Lead, Full, Fill;    // a melody; every part playing; a drum fill in its last bar
  uint64_t MotifSeed;
};

struct TTrackPlan {
  double Tempo;     // beats per minute
  int Root;         // MIDI key of the tonic in the bass's octave
  int Programs[4];  // bass, chords, lead, pad
  bool Straight;    // straight driving rock (true) or half-time groove (false)
  std::vector<TSection> Form;
};

class TComposer {
 public:
  explicit TComposer(const TTrackPlan& plan) : Plan(plan) {}

  std::vector<TNote> Compose() {
    double bar = 0;
    for (const TSection& s : Plan.Form) {
      TRandom rnd(s.MotifSeed);
      const std::vector<std::pair<double, int>> motif = Motif(rnd);
      for (int b = 0; b < s.Bars; ++b) {
        const int chord = s.Chords[static_cast<std::size_t>(b) % s.Chords.size()];
        const bool last = b == s.Bars - 1;
        Drums(bar * 4, s.Full, last && s.Fill, b == 0);
        Bass(bar * 4, chord, s.Full);
        Chords(bar * 4, chord, s.Full);
        if (s.Lead) Lead(bar * 4, chord, motif, b, s.Bars, rnd);
        bar += 1;
      }
    }
    // The end: one last tonic chord, bass and cymbal, left to ring out.
    const double end = bar * 4;
    Add(end, 3.5, DrumChannel, 49, 100);
    Add(end, 3.5, DrumChannel, 36, 110);
    Add(end, 3.5, BassChannel, Plan.Root, 100);
    for (int k = 0; k < 3; ++k) Add(end, 3.5, PadChannel, ScaleKey(Plan.Root + 24, 2 * k), 70);
    Add(end, 3.5, LeadChannel, Plan.Root + 36, 80);
    return Notes;
  }

 private:
  void Add(double beat, double length, int channel, int key, int velocity) {
    Notes.push_back({beat, length, channel, key, std::clamp(velocity, 1, 127)});
  }

  void Drums(double at, bool full, bool fill, bool sectionStart) {
    const int hatVel[2] = {62, 44};
    if (Plan.Straight) {
      for (int e = 0; e < 8; ++e)
        Add(at + e * 0.5, 0.25, DrumChannel, e == 7 && full ? 46 : 42, hatVel[e % 2] + (full ? 10 : 0));
      for (double k : {0.0, 1.5, 2.0, 2.75}) Add(at + k, 0.25, DrumChannel, 36, 112);
      if (!fill) {
        for (double s : {1.0, 3.0}) Add(at + s, 0.25, DrumChannel, 38, full ? 112 : 92);
      } else {
        Add(at + 1, 0.25, DrumChannel, 38, 110);
        for (int k = 0; k < 8; ++k)
          Add(at + 2 + k * 0.25, 0.2, DrumChannel, k < 4 ? 38 : (k < 6 ? 47 : 45), 80 + 5 * k);
      }
    } else {
      for (int s = 0; s < 16; ++s)
        Add(at + s * 0.25, 0.2, DrumChannel, 42, s % 4 == 0 ? 58 : (s % 2 ? 30 : 42));
      for (double k : {0.0, 1.75, 2.5}) Add(at + k, 0.25, DrumChannel, 36, 108);
      if (!fill) {
        Add(at + 2, 0.25, DrumChannel, 38, full ? 108 : 88);
        if (full) Add(at + 3.75, 0.2, DrumChannel, 38, 45);  // ghost note
      } else {
        for (int k = 0; k < 6; ++k) Add(at + 2.5 + k * 0.25, 0.2, DrumChannel, k < 3 ? 38 : 45, 78 + 6 * k);
      }
    }
    if (sectionStart && full) Add(at, 2, DrumChannel, 49, 96);
  }

  void Bass(double at, int chord, bool full) {
    const int root = ScaleKey(Plan.Root, chord);
    const int fifth = ScaleKey(Plan.Root, chord + 4);
    if (Plan.Straight) {
      for (int e = 0; e < 8; ++e)
        Add(at + e * 0.5, 0.42, BassChannel, e == 6 && full ? root + 12 : root, e % 2 ? 88 : 104);
    } else {
      const std::pair<double, int> line[] = {{0, root},   {0.75, root},   {1.5, fifth},
                                             {2.5, root}, {3, root + 12}, {3.5, fifth}};
      for (const auto& [beat, key] : line) Add(at + beat, 0.45, BassChannel, key, beat == 0 ? 108 : 90);
    }
  }

  void Chords(double at, int chord, bool full) {
    const int root = ScaleKey(Plan.Root + 12, chord);
    if (Plan.Straight) {
      // Power chords: root, fifth and octave, struck on a syncopated rhythm.
      const double hits[] = {0, 0.75, 1.5, 2, 2.75, 3.5};
      for (double h : hits)
        for (int k : {0, 7, 12}) Add(at + h, full ? 0.6 : 0.3, ChordChannel, root + k, full ? 92 : 70);
      if (full)
        for (int k = 0; k < 3; ++k) Add(at, 4, PadChannel, ScaleKey(Plan.Root + 24, chord + 2 * k), 52);
    } else {
      for (int k = 0; k < 3; ++k)
        Add(at, 4, PadChannel, ScaleKey(Plan.Root + 24, chord + 2 * k), full ? 66 : 54);
      // A broken chord on the keys, up and back.
      const int order[] = {0, 1, 2, 3, 2, 1, 0, 2};
      for (int e = 0; e < 8; ++e)
        Add(at + e * 0.5, 0.45, ChordChannel, ScaleKey(Plan.Root + 24, chord + 2 * order[e]),
            e % 2 ? 58 : 70);
    }
  }

  // A two-bar motif: onsets (in beats within the two bars) and scale steps relative to the chord.
  std::vector<std::pair<double, int>> Motif(TRandom& rnd) const {
    static const std::vector<std::vector<double>> rhythms = {{0, 0.75, 1.5, 2, 3, 4, 4.5, 5.5, 6},
                                                             {0, 1, 1.5, 2.5, 3, 4, 5, 5.75, 6.5},
                                                             {0.5, 1, 1.5, 2, 3.5, 4, 4.75, 5.5, 6},
                                                             {0, 0.5, 1, 2, 2.5, 3, 4, 6}};
    const std::vector<double>& rhythm =
        rhythms[static_cast<std::size_t>(rnd.Next(static_cast<int>(rhythms.size())))];
    std::vector<std::pair<double, int>> motif;
    int step = 2 * rnd.Next(3);  // start on a chord tone
    for (double beat : rhythm) {
      motif.push_back({beat, step});
      step += rnd.Next(5) - 2;
      step = std::clamp(step, -2, 7);
    }
    return motif;
  }

  // The motif over every two bars, fitted to the chord: notes on the beat snap to chord tones. The
  // third pair of bars varies its second half, the last pair ends on a long tonic-chord note.
  void Lead(double at, int chord, const std::vector<std::pair<double, int>>& motif, int bar, int bars,
            TRandom& rnd) {
    const bool second = bar % 2 == 1;
    const bool ending = bar == bars - 1 && second;
    for (std::size_t i = 0; i < motif.size(); ++i) {
      const double beat = motif[i].first - (second ? 4 : 0);
      if (beat < 0 || beat >= 4) continue;
      if (ending && beat >= 2) break;
      int step = motif[i].second;
      if (bar % 8 >= 4 && second) step += rnd.Next(3) - 1;
      if (std::fmod(beat, 1.0) == 0) step = 2 * static_cast<int>(std::lround(step / 2.0));
      const double next = i + 1 < motif.size() ? motif[i + 1].first - (second ? 4 : 0) : 4;
      const double length = std::max(0.25, std::min(next, 4.0) - beat) * 0.9;
      Add(at + beat, length, LeadChannel, ScaleKey(Plan.Root + 36, chord + step),
          96 - (std::fmod(beat, 1.0) == 0 ? 0 : 12));
    }
    if (ending) Add(at + 2, 1.8, LeadChannel, ScaleKey(Plan.Root + 36, chord), 92);
  }

  const TTrackPlan& Plan;
  std::vector<TNote> Notes;
};

TTrackPlan Plan(const std::string& name) {
  if (name == "Overdrive") {
    // 140 bpm in E minor: driving rock, distorted power chords, a sawtooth lead.
    TTrackPlan p{140, 28, {34, 30, 81, 89}, true, {}};
    p.Form = {{4, {0, 0, 5, 6}, false, false, true, 1}, {8, {0, 5, 2, 6}, true, true, true, 11},
              {8, {3, 0, 5, 6}, true, true, true, 12},  {8, {0, 5, 2, 6}, true, true, true, 11},
              {4, {5, 6, 0, 0}, false, false, true, 2}, {4, {0, 5, 6, 6}, true, true, false, 13}};
    return p;
  }
  // 112 bpm in D minor: a half-time groove, warm pad and electric piano, a square lead.
  TTrackPlan p{112, 26, {38, 4, 80, 89}, false, {}};
  p.Form = {{2, {0, 5}, false, false, true, 3},
            {8, {0, 3, 5, 4}, true, true, true, 21},
            {8, {5, 6, 2, 4}, true, true, true, 22},
            {8, {0, 3, 5, 4}, true, true, true, 21},
            {4, {3, 4, 0, 0}, false, true, false, 4}};
  return p;
}

constexpr int ChannelPrograms[4] = {BassChannel, ChordChannel, LeadChannel, PadChannel};

// Plays the notes on the soundfont into a stereo float signal: a short silence before the first
// beat, and the ring-out after the last note until it has died away.
bool Render(const TTrackPlan& plan, std::vector<TNote> notes, const std::string& soundfont, TSignal& left,
            TSignal& right) {
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", SampleRate);
  fluid_settings_setnum(settings, "synth.gain", 0.6);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  // Only the instruments the track uses are decoded from the compressed soundfont.
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
    std::fprintf(stderr, "make_music: cannot load the soundfont %s\n", soundfont.c_str());
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  for (int k = 0; k < 4; ++k) fluid_synth_program_change(synth, ChannelPrograms[k], plan.Programs[k]);
  const int pans[4] = {64, 40, 72, 88};  // bass in the middle, chords left, lead a little right, pad right
  for (int k = 0; k < 4; ++k) fluid_synth_cc(synth, ChannelPrograms[k], 10, pans[k]);
  fluid_synth_cc(synth, LeadChannel, 91, 60);  // more room on the lead

  struct TEvent {
    long Sample;
    bool On;
    int Channel, Key, Velocity;
  };
  const double samplesPerBeat = SampleRate * 60.0 / plan.Tempo;
  const long lead = SampleRate / 20;  // 50 ms of silence before the first beat
  std::vector<TEvent> events;
  long lastOff = 0;
  for (const TNote& n : notes) {
    const long on = lead + std::lround(n.Beat * samplesPerBeat),
               off = lead + std::lround((n.Beat + n.Length) * samplesPerBeat);
    events.push_back({on, true, n.Channel, n.Key, n.Velocity});
    events.push_back({off, false, n.Channel, n.Key, 0});
    lastOff = std::max(lastOff, off);
  }
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    return a.Sample != b.Sample ? a.Sample < b.Sample : (!a.On && b.On);  // note-offs first
  });
  const long total = lastOff + SampleRate * 2;  // the ring-out
  left.assign(static_cast<std::size_t>(total), 0.0);
  right.assign(static_cast<std::size_t>(total), 0.0);
  std::vector<float> l(4096), r(4096);
  long done = 0;
  std::size_t next = 0;
  while (done < total) {
    while (next < events.size() && events[next].Sample <= done) {
      const TEvent& e = events[next++];
      if (e.On)
        fluid_synth_noteon(synth, e.Channel, e.Key, e.Velocity);
      else
        fluid_synth_noteoff(synth, e.Channel, e.Key);
    }
    long until = next < events.size() ? events[next].Sample : total;
    until = std::min({until, total, done + static_cast<long>(l.size())});
    const int n = static_cast<int>(until - done);
    if (n <= 0) continue;
    fluid_synth_write_float(synth, n, l.data(), 0, 1, r.data(), 0, 1);
    for (int i = 0; i < n; ++i) {
      left[static_cast<std::size_t>(done + i)] = l[static_cast<std::size_t>(i)];
      right[static_cast<std::size_t>(done + i)] = r[static_cast<std::size_t>(i)];
    }
    done = until;
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return true;
}

// Both channels to a peak of -1 dBFS; the last half second fades to nothing and 100 ms of
// digital silence close the track.
void Master(TSignal& left, TSignal& right) {
  const double peak = std::max(Peak(left), Peak(right));
  const double g = peak > 0 ? PeakTarget / peak : 1.0;
  const std::size_t fade = SampleRate / 2, n = left.size();
  for (std::size_t i = 0; i < n; ++i) {
    double v = g;
    if (i + fade >= n)
      v *= 0.5 + 0.5 * std::cos(3.141592653589793 * static_cast<double>(i + fade - n) / fade);
    left[i] *= v, right[i] *= v;
  }
  left.insert(left.end(), SampleRate / 10, 0.0);
  right.insert(right.end(), SampleRate / 10, 0.0);
}

bool Encode(const TSignal& left, const TSignal& right, const std::string& path) {
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, SampleRate);
  lame_set_out_samplerate(lame, SampleRate);
  lame_set_num_channels(lame, 2);
  lame_set_VBR(lame, vbr_default);
  lame_set_VBR_quality(lame, 2);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, 1);  // the exact length (and gapless start) for players
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return false;
  }
  std::vector<float> l(left.begin(), left.end()), r(right.begin(), right.end());
  std::vector<unsigned char> mp3(l.size() * 5 / 4 + 7200 + 16384);
  int size = lame_encode_buffer_ieee_float(lame, l.data(), r.data(), static_cast<int>(l.size()), mp3.data(),
                                           static_cast<int>(mp3.size()));
  if (size < 0) {
    lame_close(lame);
    return false;
  }
  const int tail = lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
  if (tail < 0) {
    lame_close(lame);
    return false;
  }
  size += tail;
  // The tag frame is written last, over the first frame the encoder kept free for it.
  std::vector<unsigned char> tag(8192);
  const std::size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
  lame_close(lame);
  if (tagSize > 0 && tagSize <= static_cast<std::size_t>(size))
    std::copy_n(tag.begin(), tagSize, mp3.begin());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(mp3.data()), size);
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "Overdrive" && std::string(argv[1]) != "Nightshift")) {
    std::fprintf(stderr, "usage: make_music Overdrive|Nightshift SOUNDFONT OUT.mp3\n");
    return 2;
  }
  const TTrackPlan plan = Plan(argv[1]);
  TSignal left, right;
  if (!Render(plan, TComposer(plan).Compose(), argv[2], left, right)) return 1;
  Master(left, right);
  if (!Encode(left, right, argv[3])) {
    std::fprintf(stderr, "make_music: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
