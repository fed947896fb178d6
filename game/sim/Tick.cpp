// PowerTimerProcess: one simulation tick. The steps below run in this order, always; each one
// says when it acts. Nothing here reads a clock: the frame timer decides how many ticks run.
#include "game/sim/Tick.h"

#include "game/ai/AIUnit.h"
#include "game/ai/NavBuild.h"
#include "game/sim/Camera.h"
#include "game/sim/Cheats.h"
#include "game/sim/Console.h"
#include "game/sim/Control.h"
#include "game/sim/Damage.h"
#include "game/sim/Editor.h"
#include "game/sim/Effects.h"
#include "game/sim/Firing.h"
#include "game/sim/Flags.h"
#include "game/sim/KillFeed.h"
#include "game/sim/MatchEnd.h"
#include "game/sim/Geometry.h"
#include "game/sim/Menu.h"
#include "game/sim/Movement.h"
#include "game/sim/PickUps.h"
#include "game/sim/Respawn.h"
#include "game/sim/TickView.h"

namespace vorlax {

namespace {

// The bot brain thinks for every active, living soldier no person plays, in soldier order. Bots
// above level 1 find their way by the navigation graph, made again first if the walls changed.
void ThinkBots(TWorld& W, TTickEnv& env) {
  PrepareBotNavigation(W);
  for (int n = 1; n <= SoldierCount; ++n) {
    TSoldier& b = W.Soldiers[n];
    if (b.Active && !b.Dead && !W.HeldByPlayer[n]) BotThink(W, env, b, n);
  }
}

// What the tick told, heard and shown at once, as a game played alone does; the list is then
// empty for the next tick.
void ShowTick(TWorld& W, TTickEnv& env) {
  PlayTickSounds(env.Events, env.Sound);
  ShowTickEvents(W, env.Events);
  if (env.AlsoTold) env.AlsoTold(env.Events);
  env.Events.Clear();
}

// The match's tick count goes up by one; a match more than two years long stays at the 32-bit top.
void CountTick(TWorld& W) { W.MatchTick = SaturatingAdd(W.MatchTick, 1); }

}  // namespace

void WorldStep(TWorld& W, TTickEnv& env) {
  TTickEvents& told = env.Events;
  CountTick(W);             // 7.0  the match's own tick count
  if (W.Ended) {            //      a match that has ended stands still while its results show
    ResultsCountdown(W);
    told.Ran = TTickRan::StoodStill;
    return;
  }
  CountPlayTime(W);         //      a tick of play off the time limit
  AnimateWalking(W);        // 7.1  walking frames
  AnimateEffects(W);        // 7.2  effect frames, smoke from explosions
  AnimatePowerUps(W);       // 7.3  power-up frames
  ApplyGravity(W);          // 7.4  soldiers that are not jumping fall
  ApplyJumps(W);            // 7.5  jumping soldiers rise
  RespawnCountdowns(W);     // 7.6  before the spawns, so a MAP reset spawns 44 ticks later
  RespawnSoldiers(W, told); // 7.7
  SoldierDeaths(W, env);    // 7.8  after the spawns: a death waits its full 200 ticks
  PickUpTimers(W);          // 7.9
  WeaponPickUps(W, env);    // 7.10
  HealthPickUps(W, env);    // 7.11
  FlagStep(W, told);        //      capture the flag: carriers, drops, returns, touches
  MoveProjectiles(W, env);  // 7.12
  MoveGrenades(W, env);     // 7.13
  WeaponCooldowns(W);       // 7.14
  ThinkBots(W, env);        // 7.15 one think per active, living bot (a soldier no person plays)
  MoveEffects(W);           // 7.16
  HurtIndicators(W);        // 7.17
  told.Ran = TTickRan::Played;  // 7.18 the view's countdowns come here (see ShowTickEvents),
  ApplyCheats(W, env.Cheats);   //      then the cheats (after this tick's deaths)
  CheckLimits(W);           // 7.19 a limit reached ends the match at the end of this tick
}

void ProcessTick(TWorld& W, TTickEnv& env) {
  // 1. Input: the device, the key and button flags, the cursor.
  InputStep(W, env);
  // 2. Player control: walking, jumping, firing, weapons, self-kill (none once the match ended).
  const bool skip = ResultsSkipPressed(W);
  if (PlayerMayAct(W) && !W.Ended) PlayerControl(W, env);
  PlayTickSounds(env.Events, env.Sound);
  // 3. Bullet time in every mode, then the tick rate follows it.
  BulletTimeStep(W);
  TickRateStep(W, env);
  // 4. The console; Enter may run a command, which may throw.
  ConsoleStep(W, env);
  // 5. The map editor.
  EditorStep(W);
  // 6. The menu; its start item may run a command, which may throw.
  MenuStep(W, env);
  // 7. The world, only while a match is running, with the cheats this machine's player has on;
  // what it tells is shown at once (also when an error cuts it short).
  if (!W.Menu.Active && !W.Editor.Active) {
    env.Cheats = LocalCheats(W);
    try {
      WorldStep(W, env);
    } catch (...) {
      ShowTick(W, env);
      throw;
    }
    ShowTick(W, env);
    // The results shown out, or skipped by a press of fire: the next map of the list.
    if (W.Ended && (NextMapDue(W) || skip)) StartNextMap(W, env);
  }
  // 8. The camera.
  CameraStep(W);
  // 9. The music: the next track when the current one ends.
  if (env.Music) env.Music();
}

}  // namespace vorlax
