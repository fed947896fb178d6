// Respawning: the placing of dead soldiers on the map's respawn points.
#include "game/sim/Respawn.h"

#include <algorithm>

#include "game/world/BotProfiles.h"

namespace vorlax {

namespace {

// Pixel position of a respawn entry's tile. Coordinates far off the grid are brought within
// +-65536 tiles first: the point still lies outside the world (the soldier dies leaving it), but
// no later position arithmetic can overflow.
int32_t SpawnPixel(int32_t tile) {
  const int64_t t = std::clamp<int64_t>(tile, -65536, 65536);
  return static_cast<int32_t>((t - 1) * TileSize);
}

// The squared distance in tiles between a point and a base, each coordinate first brought within
// +-65536 tiles (as a spawn's pixel is), so that any numbers a map file holds square within 64 bits.
int64_t SquaredTiles(const TRespawnPoint& p, const TFlagBase& b) {
  auto near = [](int32_t tile) { return std::clamp<int64_t>(tile, -65536, 65536); };
  const int64_t dx = near(p.X) - near(b.X), dy = near(p.Y) - near(b.Y);
  return dx * dx + dy * dy;
}

// Whether a soldier of `team` may take point p: any point, except while the flags are in play,
// when only the points nearer his own base than the enemy's are his.
bool PointOfTeam(const TMatch& M, int team, const TRespawnPoint& p) {
  if (!M.FlagsInPlay || (team != RedTeam && team != BlueTeam)) return true;
  return SquaredTiles(p, M.Map.FlagBases[team]) < SquaredTiles(p, M.Map.FlagBases[TeamCount + 1 - team]);
}

}  // namespace

void RespawnCountdowns(TMatch& M) {
  for (TSoldier& s : M.Soldiers)
    if (s.RespawnTime > 0) --s.RespawnTime;
}

// Each due soldier takes a point drawn uniformly among the used entries of the respawn table (in
// capture the flag, among those nearer his own base, or all of them when none is). With no used
// entry there is nowhere to go: the soldier stays dead and tries again next tick.
void RespawnSoldiers(TMatch& M, TTickEvents& told) {
  for (int i = 1; i <= SoldierCount; ++i) {
    TSoldier& s = M.Soldiers[i];
    if (!s.Active || !s.Dead || s.RespawnTime > 0) continue;

    int used[RespawnPointCount];
    int n = 0;
    for (int k = 1; k <= RespawnPointCount; ++k)
      if (M.Map.RespawnPoints[k].Used && PointOfTeam(M, s.Team, M.Map.RespawnPoints[k])) used[n++] = k;
    if (n == 0)
      for (int k = 1; k <= RespawnPointCount; ++k)
        if (M.Map.RespawnPoints[k].Used) used[n++] = k;
    if (n == 0) continue;
    const TRespawnPoint& p = M.Map.RespawnPoints[used[M.Random(n)]];

    s.X = SpawnPixel(p.X);
    s.Y = SpawnPixel(p.Y);
    s.Dead = false;
    s.Health = 100;
    s.Weapons[1] = M.WeaponCatalogue[1];
    s.DeathCounted = false;
    told.Add({TEventKind::Respawn, static_cast<uint8_t>(i), 0, 0, 0, s.X, s.Y});
    BotSay(M, told, i, "RESPAWN");  // a bot says so; a soldier a person plays does not
  }
}

}  // namespace vorlax
