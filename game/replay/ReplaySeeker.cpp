/*
 * Moves a watched replay through time by running recorded ticks and restoring worlds kept on the
 * way. Both Play and SeekTo advance through StepOne, which steps the source and then has KeepDue
 * store the moment, so the kept list has no gaps. A kept world and the source's place share one
 * index and have to be restored together, or the reader would feed records to a world of another
 * tick.
 */
#include "game/replay/ReplaySeeker.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "game/replay/ReplayStage.h"

namespace vorlax {

// ---- a replay of a game played alone ----

bool TSoloReplaySource::Step() { return Player.Step(); }
uint64_t TSoloReplaySource::Played() const { return Player.Ticks; }
uint64_t TSoloReplaySource::Length() const { return Player.Length(); }
bool TSoloReplaySource::Over() const { return Player.State != TReplayPlayer::TState::Playing; }

std::string TSoloReplaySource::EndMessage() const {
  return Player.State == TReplayPlayer::TState::Finished ? std::string() : Player.Message;
}

void TSoloReplaySource::KeepPlace(std::size_t i) {
  if (Places.size() <= i) Places.resize(i + 1);
  Places[i] = Player.Place();
}

void TSoloReplaySource::ResumePlace(std::size_t i) {
  if (i < Places.size()) Player.Resume(Places[i]);
}

std::size_t TSoloReplaySource::PlaceBytes() const { return Places.capacity() * sizeof(TReplayPlayer::TPlace); }

// ---- the seeker ----

TReplaySeeker::TReplaySeeker(const TReplayStage& form, TReplaySource& source)
    : Form(form), Source(source), Scratch(std::make_unique<TMatch>()) {
  OwnSoldier = Followed = Form.W.LocalSoldier;
  // Counting down lets the lowest number win: with soldiers 3 and 6 held by people, Followed ends
  // at 3.
  if (!Source.HasOwnView()) {
    // The first soldier a person plays.
    for (int n = SoldierCount; n >= 1; --n)
      if (Form.W.HeldByPlayer[n] && Form.W.Soldiers[n].Active) Followed = n;
    AimFollowed();
  }
  // The source must stand at tick 0 here: 0 / KeepEvery then equals the empty list's size and the
  // first moment is kept. SeekTo needs it, since it takes Kept.size() - 1.
  KeepDue();
}

TReplaySeeker::~TReplaySeeker() {
  // The form would otherwise keep a pointer into this object; a viewpoint set by others stays.
  if (Form.Viewpoint == &View) Form.Viewpoint = nullptr;
}

uint64_t TReplaySeeker::Tick() const { return Source.Played(); }
uint64_t TReplaySeeker::Length() const { return std::max(Source.Length(), Source.Played()); }
bool TReplaySeeker::AtEnd() const { return Source.Over() || Source.Played() >= Source.Length(); }

bool TReplaySeeker::StepOne() {
  if (AtEnd()) return false;
  const uint64_t before = Source.Played();
  Source.Step();
  // A step can end without playing a tick; reporting false then stops the loops in Play and
  // SeekTo.
  if (Source.Played() == before) return false;
  ++TicksRun;
  KeepDue();
  // After the last tick the records that close the replay are read at once (a console command
  // the recording ran after its last tick, the final digest), as playing it straight through does.
  if (Source.Played() >= Source.Length() && !Source.Over()) Source.Step();
  return true;
}

void TReplaySeeker::KeepDue() {
  const uint64_t t = Source.Played();
  // Ticks run again after going back reach moments already kept, and the second test skips them.
  // Tick 350 gives index 2, so it is kept only while the list holds exactly two.
  if (t % KeepEvery != 0 || t / KeepEvery != Kept.size()) return;
  TKept& k = Kept.emplace_back();
  KeepWorld(Form.W, Form.PowerTimer.Fps(), k.World, Kept.size() > 1 ? &Kept[Kept.size() - 2].World : nullptr);
  k.EffectsVolume = Form.Audio.EffectsVolume();
  k.MusicVolume = Form.Audio.MusicVolume();
  Source.KeepPlace(Kept.size() - 1);
}

uint64_t TReplaySeeker::Play(uint64_t n) {
  uint64_t done = 0;
  while (done < n && StepOne()) ++done;
  return done;
}

bool TReplaySeeker::Restore(std::size_t i) {
  const TKept& k = Kept[i];
  int fps = 0;
  std::string why;
  Log.Extend(Form.W.Console.Log);
  if (!RestoreWorld(k.World, Log, Form.W, *Scratch, fps, why)) {
    std::cerr << "replay: cannot go back to " << i * KeepEvery << " ticks: " << why << '\n';
    return false;
  }
  // Set only once the world is back; after a failed restore these and the reader's place stay
  // untouched.
  Form.PowerTimer.SetFps(fps);
  Form.Audio.SetEffectsVolume(k.EffectsVolume);
  Form.Audio.SetMusicVolume(k.MusicVolume);
  Source.ResumePlace(i);
  return true;
}

void TReplaySeeker::SeekTo(uint64_t tick) {
  tick = std::min(tick, Length());
  const uint64_t now = Source.Played();
  if (tick == now) return;
  // The nearest kept moment at or before the target, when it is nearer than where we stand.
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(tick / KeepEvery), Kept.size() - 1);
  const uint64_t keptAt = i * KeepEvery;
  // Going back has to restore; going on restores only if a kept moment lies ahead. From tick 400
  // to 1000, the moment at 875 is used if it exists; with just three kept, keptAt is 350 and the
  // ticks simply run on from 400.
  if ((tick < now || keptAt > now) && !Restore(i)) return;
  // The ticks that lead there are not heard.
  SoundOutput* sound = Form.Env.Sound;
  Form.Env.Sound = nullptr;
  while (Source.Played() < tick && StepOne()) {
  }
  Form.Env.Sound = sound;
  Form.Motion.Forget();
  AimFollowed();
}

void TReplaySeeker::SeekBy(double seconds) {
  const double target = static_cast<double>(Source.Played()) + seconds * TicksPerSecond;
  // Negative targets are caught before the cast, which is undefined for them. From tick 100, going
  // back 1 s gives 65, and going back 5 s gives 0.
  SeekTo(target <= 0 ? 0 : static_cast<uint64_t>(std::nearbyint(target)));
}

bool TReplaySeeker::SetSpeed(double x) {
  for (std::size_t i = 0; i < Speeds.size(); ++i)
    if (Speeds[i] == x) {
      SpeedIndex = i;
      return true;
    }
  return false;
}

void TReplaySeeker::StepSpeed(int direction) {
  if (direction < 0 && SpeedIndex > 0) --SpeedIndex;
  if (direction > 0 && SpeedIndex + 1 < Speeds.size()) ++SpeedIndex;
}

bool TReplaySeeker::SetFollow(int n) {
  if (n < 1 || n > SoldierCount) return false;
  Followed = n;
  AimFollowed();
  return true;
}

void TReplaySeeker::AimFollowed() {
  TWorld& W = Form.W;
  if (!Source.HasOwnView()) {
    // Nobody's view was recorded: the world's camera and heads-up display are the watcher's.
    W.LocalSoldier = Followed;
    TViewpoint aim;
    aim.Soldier = Followed;
    AimViewpoint(W, aim);
    W.CameraTargetX = aim.CameraTargetX, W.CameraTargetY = aim.CameraTargetY;
    W.CameraX = aim.CameraX, W.CameraY = aim.CameraY;
    W.CameraSpeedX = W.CameraSpeedY = 0;
    return;
  }
  if (Followed == OwnSoldier) {
    Form.Viewpoint = nullptr;
    return;
  }
  View = TViewpoint{};
  View.Soldier = Followed;
  AimViewpoint(W, View);
  Form.Viewpoint = &View;
}

std::size_t TReplaySeeker::KeptBytes() const {
  std::size_t n = Kept.capacity() * sizeof(TKept) + Source.PlaceBytes() + Log.Bytes();
  // The capacity term already counts each TKeptWorld object itself, so its size is taken off again
  // here.
  for (std::size_t i = 0; i < Kept.size(); ++i)
    n += Kept[i].World.Bytes(i > 0 ? &Kept[i - 1].World : nullptr) - sizeof(TKeptWorld);
  return n;
}

}  // namespace vorlax
