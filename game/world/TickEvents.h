// What one tick of the shared match tells this machine. The rules of the match never write this
// machine's view (its message log, notice, kill feed, camera) nor play a sound: they append what
// happened to the tick's list below, with the soldier concerned, and the machine turns the list
// into its view (game/sim/TickView.h): a game played alone at once, a game played together from
// confirmed ticks only (sounds from a tick's first simulation), so that nothing rolled back is
// ever shown. The list is a fixed array: nothing is allocated in a tick.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/world/Containers.h"

namespace vorlax {

enum class TEventKind : uint8_t {
  Kill,     // a hit found Soldier with no health left, dealt by Other (0: no soldier's), with
            // catalogue row Value (0: none); Flag set when this is the hit that booked the death
            // (and so makes its kill-feed line). A death no hit booked (a fall, the self-kill key)
            // comes as a booked Kill with Other 0 from the death step.
  Death,    // Soldier died
  PickUp,   // Soldier took a pick-up: the weapon of catalogue row Value, 0 for health
  Respawn,  // Soldier came back into the match at pixel (X, Y)
  BotLine,  // Soldier, a bot, said line Value (1..5) of his chat for event Other (TBotLineKind)
  Flag,     // capture the flag: team Soldier (0: none) did Value (TFlagDeed) to team Other's flag
};

enum TFlagDeed : uint8_t { FlagTaken = 0, FlagDroppedBy = 1, FlagReturned = 2, FlagCaptured = 3, FlagBackHome = 4 };

enum TBotLineKind : uint8_t { BotLineDead = 0, BotLineKill = 1, BotLineRespawn = 2 };

struct TTickEvent {
  TEventKind Kind;
  uint8_t Soldier;
  uint8_t Other;
  uint8_t Flag;
  int32_t Value;
  int32_t X, Y;
};

// How far a tick ran, for the view's countdowns: the match played (the notice and the kill feed
// count down), stood still showing its results (the kill feed only), or did not get there.
enum class TTickRan : uint8_t { No, Played, StoodStill };

struct TTickEvents {
  // Far more than any tick of play tells (a full-load fight tells a few dozen); what goes beyond
  // is only left out of this machine's view, counted in Dropped.
  static constexpr int Capacity = 1024;
  static constexpr int SoundCapacity = 2048;

  int32_t Count = 0;
  int32_t SoundCount = 0;
  int32_t Dropped = 0;
  TTickRan Ran = TTickRan::No;
  // An error that skipped the rest of a tick of a game played together, for the message log.
  FixedString<256> Failure;
  std::array<TTickEvent, Capacity> List{};    // the first Count
  std::array<int32_t, SoundCapacity> Sounds{};  // sample slots, the first SoundCount

  void Clear() {
    Count = SoundCount = Dropped = 0;
    Ran = TTickRan::No;
    Failure.Clear();
  }
  void Add(const TTickEvent& e) {
    if (Count < Capacity)
      List[static_cast<std::size_t>(Count++)] = e;
    else
      ++Dropped;
  }
  void Sound(int32_t slot) {
    if (SoundCount < SoundCapacity)
      Sounds[static_cast<std::size_t>(SoundCount++)] = slot;
    else
      ++Dropped;
  }
  // Takes what `from` tells the view, its sounds left out (they are heard at once).
  void KeepTold(const TTickEvents& from) {
    Count = from.Count;
    SoundCount = 0;
    Dropped = from.Dropped;
    Ran = from.Ran;
    Failure = from.Failure;
    std::copy_n(from.List.begin(), Count, List.begin());
  }
};

}  // namespace vorlax
