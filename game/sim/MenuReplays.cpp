// The menu's Replays page: the replays of the replays folder, newest first, each with its date,
// map, players and length. Choosing one watches it (the game comes back to this page when the
// watching ends); Delete asks first and deletes it after Enter (Escape keeps it). The folder is
// read through the game's files, so a replay of a game that visited this page plays it back as
// it was.
#include <algorithm>
#include <string>

#include "game/sim/Control.h"
#include "game/sim/Keys.h"
#include "game/sim/MenuPageList.h"
#include "game/world/GameFiles.h"

namespace vorlax {

namespace {

constexpr uint8_t KeyDelayAfterKey = 5;
constexpr const char* NoReplays = "No replays yet";

// The folder read again into the page; the selection stays where it was, inside the list.
void ReadReplayList(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  const std::vector<TReplayListing> list = env.Files ? env.Files->ListReplays() : std::vector<TReplayListing>{};
  m.ReplayCount = static_cast<int32_t>(std::min<std::size_t>(list.size(), ReplayListCapacity));
  for (int k = 1; k <= ReplayListCapacity; ++k)
    m.Replays[k] = k <= m.ReplayCount ? TReplayEntry{TLongName(list[static_cast<std::size_t>(k - 1)].File),
                                                     TLine(list[static_cast<std::size_t>(k - 1)].Text)}
                                      : TReplayEntry{};
  m.DeleteAsked = 0;
  if (m.ReplayCount == 0) m.Message = NoReplays;
}

void ReplaysOpened(TWorld& W, TTickEnv& env) { ReadReplayList(W, env); }

int ReplayRows(const TWorld& W, const TTickEnv&) { return W.Menu.ReplayCount; }
void ReplayValue(const TWorld& W, const TTickEnv&, int k, TLine& text) {
  if (W.Menu.Replays.InRange(k)) text.Append(W.Menu.Replays[k].Text.View());
}
void WatchChosen(TWorld& W, TTickEnv& env, int k) {
  if (W.Menu.Replays.InRange(k) && k <= W.Menu.ReplayCount && env.WatchReplay)
    env.WatchReplay(W.Menu.Replays[k].File.View());
}

void AskToDelete(TWorld& W, int k) {
  TMenu& m = W.Menu;
  m.DeleteAsked = k;
  // The date the line starts with names the replay.
  m.Message = "Delete the replay of ";
  m.Message.Append(m.Replays[k].Text.View().substr(0, 16));
  m.Message.Append("? Enter deletes it, Escape keeps it");
}

void DeleteTheAsked(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  const int k = m.DeleteAsked;
  const std::optional<std::string> error =
      env.Files ? env.Files->DeleteReplay(m.Replays[k].File.View()) : std::optional<std::string>("There is no replays folder");
  ReadReplayList(W, env);
  if (error) {
    m.Message = *error;
  } else if (m.ReplayCount > 0) {
    m.Message = "Replay deleted";
  }
}

bool AnswerHeld(const TWorld& W) {
  return KeyDown(W, key::Enter) || KeyDown(W, key::KeypadEnter) || KeyDown(W, key::Space) ||
         KeyDown(W, key::Escape);
}

// Delete on a replay asks; while it asks, Enter (or Space) deletes and Escape keeps it, and no
// other key acts. The key that answered acts no more until it is let go (DeleteAsked -1 till
// then): an Escape held on does not leave the page, an Enter held on watches nothing. Each key
// waits for the menu's delay, as the others do.
bool ReplaysStep(TWorld& W, TTickEnv& env) {
  TMenu& m = W.Menu;
  if (m.DeleteAsked < 0) {
    if (AnswerHeld(W)) return true;
    m.DeleteAsked = 0;
  }
  if (m.KeyDelay > 0) return m.DeleteAsked != 0;
  if (m.DeleteAsked != 0) {
    if (KeyDown(W, key::Enter) || KeyDown(W, key::KeypadEnter) || KeyDown(W, key::Space)) {
      DeleteTheAsked(W, env);
      m.DeleteAsked = -1;
      m.KeyDelay = KeyDelayAfterKey;
    } else if (KeyDown(W, key::Escape)) {
      m.DeleteAsked = -1;
      m.Message = "The replay is kept";
      m.KeyDelay = KeyDelayAfterKey;
    }
    return true;
  }
  if (KeyDown(W, key::Delete) && m.Selected >= 1 && m.Selected <= m.ReplayCount) {
    AskToDelete(W, m.Selected);
    m.KeyDelay = KeyDelayAfterKey;
    return true;
  }
  return false;
}

constexpr TMenuRow ReplayRowTable[] = {
    {.Count = ReplayRows, .Value = ReplayValue, .Choose = WatchChosen},
};

}  // namespace

const TMenuPageDef& ReplaysPage() {
  static const TMenuPageDef page{.Page = TMenuPage::Replays,
                                 .Name = "Replays",
                                 .Rows = {ReplayRowTable},
                                 .Opened = ReplaysOpened,
                                 .Step = ReplaysStep};
  return page;
}

}  // namespace vorlax
