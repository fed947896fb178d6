// Steering a replay that is being watched: playing on, seeking to any tick, the speed it is
// watched at and the soldier it is watched from. Every 5 s of play (175 ticks) the whole world is
// kept (see KeptWorld.h) together with the reader's place in the file, so that going back costs
// at most 5 s of ticks from the nearest kept moment; going forward plays on at full speed,
// keeping moments as it passes them. Whatever is sought, the ticks are the recorded ones, run as
// they ran: the digests match after any sequence of seeks. The sounds of ticks run to reach a
// sought place are not played.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/replay/ReplayStage.h"
#include "game/replay/KeptWorld.h"
#include "game/replay/ReplayPlayer.h"
#include "game/sim/Camera.h"

namespace vorlax {


// A replay being played into a form's world, tick by tick, whose reader can take note of its
// place and go back to it.
class TReplaySource {
 public:
  virtual ~TReplaySource() = default;
  // Plays the records up to and including the next tick; false once the replay is over.
  virtual bool Step() = 0;
  virtual uint64_t Played() const = 0;  // ticks played from the replay's start
  virtual uint64_t Length() const = 0;  // ticks the replay holds
  virtual bool Over() const = 0;
  // Notes where the reader stands as place `i` (0, 1, 2, ... in order), and goes back to one.
  virtual void KeepPlace(std::size_t i) = 0;
  virtual void ResumePlace(std::size_t i) = 0;
  virtual std::size_t PlaceBytes() const = 0;
  // True when the world holds the recording machine's own view (camera, notice) of its own
  // soldier: another soldier is then followed from a viewpoint beside it. False when the
  // replay holds no view of anyone's (a game played together): the world's camera is the
  // watcher's to aim.
  virtual bool HasOwnView() const = 0;
  // Why the replay stopped before its end (cut short, left the recorded course); empty otherwise.
  virtual std::string EndMessage() const = 0;
  // The first digest that differed ("between tick A and tick B"); empty while all matched.
  virtual std::string Mismatch() const = 0;
};

// A replay of a game played alone as a source.
class TSoloReplaySource final : public TReplaySource {
 public:
  explicit TSoloReplaySource(TReplayPlayer& player) : Player(player) {}
  bool Step() override;
  uint64_t Played() const override;
  uint64_t Length() const override;
  bool Over() const override;
  void KeepPlace(std::size_t i) override;
  void ResumePlace(std::size_t i) override;
  std::size_t PlaceBytes() const override;
  bool HasOwnView() const override { return true; }
  std::string EndMessage() const override;
  std::string Mismatch() const override { return Player.Mismatch; }

 private:
  TReplayPlayer& Player;
  std::vector<TReplayPlayer::TPlace> Places;
};

class TReplaySeeker {
 public:
  static constexpr uint64_t TicksPerSecond = 35;
  static constexpr uint64_t KeepEvery = 5 * TicksPerSecond;
  // What one kept moment of a match in play may hold at most: its match as bytes (20 to 30 KB,
  // most of it the map), the view beside it and, when it changed, the menu (20 KB).
  static constexpr std::size_t MomentBudget = 64 * 1024;
  // The speeds a replay is watched at, slowest first.
  static constexpr std::array<double, 6> Speeds{0.25, 0.5, 1, 2, 4, 8};

  // Starts at the source's place (its start): that moment is the first kept.
  TReplaySeeker(const TReplayStage& form, TReplaySource& source);
  ~TReplaySeeker();
  TReplaySeeker(const TReplaySeeker&) = delete;
  TReplaySeeker& operator=(const TReplaySeeker&) = delete;

  // Plays up to `n` ticks, fewer at the end; gives how many it played.
  uint64_t Play(uint64_t n);
  // Goes to tick `tick` from the start (the end when the replay is shorter).
  void SeekTo(uint64_t tick);
  // Goes `seconds` (35 ticks each) back or on from where it stands, within the replay.
  void SeekBy(double seconds);

  uint64_t Tick() const;
  uint64_t Length() const;
  // Past the last tick, or stopped early (cut short, left the recorded course).
  bool AtEnd() const;
  std::string EndMessage() const { return Source.EndMessage(); }
  std::string Mismatch() const { return Source.Mismatch(); }

  double Speed() const { return Speeds[SpeedIndex]; }
  // False when `x` is not one of Speeds.
  bool SetSpeed(double x);
  // One step slower (-1) or faster (+1), within Speeds.
  void StepSpeed(int direction);

  // The soldier the replay is watched from: the recording's own to begin with.
  int Follow() const { return Followed; }
  // Watches from soldier `n` (1..8); false outside that range.
  bool SetFollow(int n);

  // The kept moments and the memory they hold.
  std::size_t KeptCount() const { return Kept.size(); }
  std::size_t KeptBytes() const;
  // Every tick played so far, those run to reach a sought place included.
  uint64_t TicksRun = 0;

 private:
  struct TKept {
    TKeptWorld World;
    int EffectsVolume = 0, MusicVolume = 0;
  };
  // One tick, then the moment kept when it is due.
  bool StepOne();
  void KeepDue();
  bool Restore(std::size_t i);
  // Aims the view at the followed soldier again (after a jump in time or a change of soldier).
  void AimFollowed();

  TReplayStage Form;
  TReplaySource& Source;
  std::vector<TKept> Kept;  // Kept[i] is the moment after tick i * KeepEvery
  TReplayLog Log;
  std::unique_ptr<TMatch> Scratch;
  std::size_t SpeedIndex = 2;
  int Followed = 1;
  int OwnSoldier = 1;
  TViewpoint View;
};

}  // namespace vorlax
