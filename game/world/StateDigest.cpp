#include "game/world/StateDigest.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "game/world/MatchFields.h"

namespace vorlax {

namespace {

// Adding a field to one of these records changes its size: the field must then be fed below too
// (or, when it is not simulation state, named among the things left out).
static_assert(sizeof(TTile) == 28 && sizeof(TRespawnPoint) == 12 && sizeof(TFlagBase) == 12, "feed the new map field to the digest");
static_assert(sizeof(TWeapon) == 232, "feed the new weapon field to the digest");
static_assert(sizeof(TSoldier) == 3888, "feed the new soldier field to the digest");
static_assert(sizeof(TProjectile) == 56 && sizeof(TGrenade) == 56, "feed the new pool field to the digest");
static_assert(sizeof(TEffect) == 80, "feed the new effect field to the digest");
static_assert(sizeof(TConsole) == 184 && sizeof(TChat) == 160 && sizeof(TEditor) == 20, "feed the new field to the digest");
static_assert(sizeof(TMenu) == 38584 && sizeof(TBotChat) == 2160, "feed the new field to the digest");
static_assert(sizeof(TMap) == 373040 && sizeof(TMatch) == 693240 && sizeof(TWorld) == 1507912,
              "feed the new world field to the digest (the spawn marks pointer, the navigation graph, the projectiles' "
              "step memo, the count of matches started, the round trips, the connection problems and the net-game "
              "flag are not state)");
static_assert(sizeof(TNotice) == 152 && sizeof(TCheats) == 2 && sizeof(TBulletTime) == 16 &&
                  sizeof(TKillLine) == 104 && sizeof(TMatchLimits) == 12,
              "feed the new field to the digest");
static_assert(sizeof(TBindings) == 84 && sizeof(TPadState) == 34 && sizeof(TActionSet) == 2,
              "feed the new controls field to the digest");

// A word-at-a-time mixer (multiply, rotate, multiply), finished with an avalanche. It walks the
// match's fields (game/world/MatchFields.h) as their visitor: every field goes in as one word.
class THasher {
 public:
  void Word(uint64_t v) {
    H ^= v * 0x9E3779B97F4A7C15ull;
    H = std::rotl(H, 29) * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
  }
  void Int(int64_t v) { Word(static_cast<uint64_t>(v)); }
  void Int(int64_t v, const fields::TRange&) { Int(v); }
  void Real(double v) { Word(std::bit_cast<uint64_t>(v)); }
  void Real(float v) { Word(std::bit_cast<uint32_t>(v)); }
  void Text(std::string_view s) {
    Word(s.size());
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t v;
      std::memcpy(&v, s.data() + i, 8);
      Word(v);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    Word(tail);
  }
  void Random(const TRandom& rng) {
    for (int i = 0; i < 4; ++i) Word(rng.StateWord(i));
  }
  void Section(const char*, long) {}
  uint64_t Final() const {
    uint64_t z = H;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t H = 0x766F726C61787270ull;
};

void FeedPanels(THasher& h, const TWorld& W) {
  const TConsole& c = W.Console;
  h.Int(c.Open), h.Int(c.KeyDelay), h.Word(c.Log.size());
  for (const std::string& line : c.Log) h.Text(line);
  h.Text(c.Line), h.Int(c.ScrollBack), h.Int(c.ScrollDelay);
  const TChat& chat = W.Chat;
  h.Int(chat.Open), h.Text(chat.Line), h.Int(chat.KeyHeld), h.Int(chat.EscapeHeld);
  const TEditor& e = W.Editor;
  h.Int(e.Active), h.Int(e.KeyDelay), h.Int(e.Mode), h.Int(e.Tile), h.Int(e.Weapon), h.Int(e.PowerUp),
      h.Int(e.FlagBase);
  const TMenu& m = W.Menu;
  h.Int(m.Active), h.Int(m.KeyDelay);
  for (const TLongName& name : m.Maps) h.Text(name);
  h.Int(m.SelectedMap), h.Int(m.MapCount), h.Int(m.SoldierCount), h.Int(m.BotSkill);
  // The page and the way back, the selection, the pause, the page's line, the pointer and the
  // pages' own fields. The item texts are left out: they are made again from these after every
  // menu step (and some read this machine's sound levels and network).
  h.Int(static_cast<int>(m.Page)), h.Int(m.BackCount);
  for (const TMenuPage page : m.Back) h.Int(static_cast<int>(page));
  h.Int(m.Selected), h.Int(m.Scroll), h.Int(m.Paused), h.Int(m.BackHeld), h.Text(m.Message);
  h.Int(m.PointerX), h.Int(m.PointerY), h.Int(m.PointerShown), h.Int(m.Port), h.Int(m.Rebinding);
  for (const TLongName& value : m.Remembered) h.Text(value);
  h.Text(m.NickBox), h.Text(m.AddressBox), h.Int(m.RecentCount);
  for (const TLongName& address : m.Recent) h.Text(address);
  // The Replays page's list and its question, while it lists or asks anything (an empty list
  // holds nothing, so a world that never listed a replay digests as it always did).
  if (m.ReplayCount != 0 || m.DeleteAsked != 0) {
    h.Int(m.ReplayCount), h.Int(m.DeleteAsked);
    for (int k = 1; k <= m.ReplayCount && k <= ReplayListCapacity; ++k) h.Text(m.Replays[k].File), h.Text(m.Replays[k].Text);
  }
  fields::BotChat(h, W);
  h.Int(W.BotSkill);
  for (const uint8_t level : W.ProfileSkill) h.Int(level);
  h.Int(W.Cheats.GodMode), h.Int(W.Cheats.AmmoMode), h.Int(W.Notice.Time), h.Text(W.Notice.Text);
  h.Int(W.KillFeed.Count);
  for (const TKillLine& line : W.KillFeed.Lines)
    h.Text(line.Killer), h.Text(line.Victim), h.Int(line.Weapon), h.Int(line.Time);
}

// What the next match starts from: the limits in force, the running match's map and count, and
// whether fire was held (the results' skip, an empty weapon's click).
void FeedNextMatch(THasher& h, const TWorld& W) {
  h.Int(W.Limits.FragLimit), h.Int(W.Limits.TimeLimit), h.Int(static_cast<int>(W.Limits.Mode)),
      h.Int(W.Limits.FriendlyFire), h.Text(W.MapName), h.Int(W.MatchSoldiers);
  h.Int(W.SkipHeld), h.Int(W.FireHeld);
}

}  // namespace

uint64_t StateDigest(const TWorld& W, int fps) {
  THasher h;
  fields::Map(h, W.Map);
  fields::Soldiers(h, W);
  fields::Seats(h, W);
  fields::Pools(h, W);
  fields::Catalogue(h, W);
  h.Int(W.BulletTime.Active), h.Int(W.BulletTime.Energy), h.Int(W.BulletTime.KeyDelay);
  h.Int(W.BulletTime.ToggleHeld);
  // Sounds, MusicStream and MusicFiles are left out: the machine and real time decide them.
  h.Int(W.CameraTargetX), h.Int(W.CameraTargetY), h.Real(W.CameraX), h.Real(W.CameraY);
  h.Real(W.CameraSpeedX), h.Real(W.CameraSpeedY), h.Int(W.MouseX), h.Int(W.MouseY);
  for (const bool k : W.Keys) h.Int(k);
  h.Text(W.Typed);
  for (const bool b : W.MouseButtons) h.Int(b);
  for (const TKeyList& keys : W.Bindings.Keys)
    for (const uint8_t k : keys) h.Int(k);
  for (const TPadList& pad : W.Bindings.Pad)
    for (const TPadInput in : pad) h.Int(in.Kind), h.Int(in.Index);
  for (const bool b : W.Pad.Buttons) h.Int(b);
  for (const int16_t a : W.Pad.Axes) h.Int(a);
  h.Int(W.Actions.Bits);
  FeedPanels(h, W);
  fields::Random(h, W);
  fields::Limits(h, W);
  fields::Kind(h, W);
  FeedNextMatch(h, W);
  h.Int(fps);
  return h.Final();
}

uint64_t MatchDigest(const TMatch& M) {
  THasher h;
  fields::Match(h, M);
  return h.Final();
}

}  // namespace vorlax
