#include "game/sim/TickView.h"

#include "game/sim/Flags.h"
#include "game/sim/KillFeed.h"
#include "game/world/BotProfiles.h"
#include "game/world/MessageLog.h"

namespace vorlax {

void PlayTickSounds(TTickEvents& told, SoundOutput* sound) {
  if (sound)
    for (int i = 0; i < told.SoundCount; ++i) sound->PlaySample(told.Sounds[static_cast<std::size_t>(i)]);
  told.SoundCount = 0;
}

namespace {

// A notice for this machine's player: "You have " then the text, the NAME and "!".
void Notice(TWorld& W, std::string_view text, std::string_view name) {
  TLine line = "You have ";
  line.Append(text);
  line.Append(name);
  line.Append("!");
  ShowPlayerNotice(W, line);
}

// The whole view, or only the soldier's own part of it (no kill feed, no log).
enum class TShown : uint8_t { All, OwnView };

void Show(TWorld& W, const TTickEvent& e, TShown shown) {
  const bool mine = e.Soldier == W.LocalSoldier;
  const bool all = shown == TShown::All;
  switch (e.Kind) {
    case TEventKind::Kill:
      if (e.Flag && all) AddKill(W, e.Other, e.Soldier, e.Value);
      // A player caught in his own blast is not told that he killed himself: his death tells him.
      if (e.Other == W.LocalSoldier && !mine && W.Soldiers.InRange(e.Soldier))
        Notice(W, "killed ", W.Soldiers[e.Soldier].Name);
      break;
    case TEventKind::Death:
      if (mine) Notice(W, "been killed", "");
      break;
    case TEventKind::PickUp:
      if (!mine) break;
      if (e.Value == 0)
        Notice(W, "got the ", "Health");
      else if (W.WeaponCatalogue.InRange(e.Value))
        Notice(W, "got the ", W.WeaponCatalogue[e.Value].Name);
      break;
    case TEventKind::Respawn:
      if (mine) {  // this machine's camera jumps to its own soldier
        W.CameraX = e.X - ScreenWidth / 2;
        W.CameraY = e.Y - ScreenHeight / 2;
      }
      break;
    case TEventKind::BotLine: {
      if (!all) break;
      const std::string line = BotLineText(W, e);
      if (!line.empty()) AddMessage(W, line);
      break;
    }
    case TEventKind::Flag: {  // told to everyone, in the notice and the log
      const TLine line = FlagLine(e.Soldier, e.Value, e.Other);
      ShowPlayerNotice(W, line.View());
      if (all) AddMessage(W, line.View());
      break;
    }
  }
}

}  // namespace

void ShowTickNotices(TWorld& W, const TTickEvents& told) {
  for (int i = 0; i < told.Count; ++i) Show(W, told.List[static_cast<std::size_t>(i)], TShown::OwnView);
  if (told.Ran == TTickRan::Played && W.Notice.Time > 0) W.Notice.Time -= 1;
}

void ShowTickEvents(TWorld& W, const TTickEvents& told) {
  for (int i = 0; i < told.Count; ++i) Show(W, told.List[static_cast<std::size_t>(i)], TShown::All);
  if (!told.Failure.empty()) AddMessage(W, told.Failure);
  if (told.Ran == TTickRan::Played && W.Notice.Time > 0) W.Notice.Time -= 1;
  if (told.Ran != TTickRan::No) KillFeedCountdown(W.KillFeed);
}

}  // namespace vorlax
