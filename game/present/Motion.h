// Drawing between two ticks. The world moves 35 times a second while the screen refreshes 60 or
// more times, so a frame may fall anywhere between the previous tick and the current one. The
// frame code keeps the places of everything that moves as they were after the previous tick
// (never in the world: the simulation does not know about it) and draws each thing that far
// along from there to where it is now.
//
// What is drawn where it is now: anything that appeared in the current tick (the pools note their
// new objects in TSpawnMarks, since a reused slot's old place belongs to another object), anything
// that moved more than MaxStep pixels in one tick (a respawn, SETPOS, a new match), and the camera
// while the editor moves it. Angles turn the short way round.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/world/SpawnMarks.h"
#include "game/world/TypesUnit.h"

namespace vorlax {

// Where a thing is drawn, relative to its place in the current tick: the shift (pixels, possibly
// fractional) and, for things that turn, the angle in degrees.
struct TBetween {
  double DX = 0, DY = 0;
  double Angle = 0;
  bool Shifted() const { return DX != 0 || DY != 0; }
};

class TMotionHistory {
 public:
  // A move longer than this in one tick is a jump: drawn where it ends.
  static constexpr double MaxStep = 64;

  TMotionHistory();
  ~TMotionHistory();
  TMotionHistory(const TMotionHistory&) = delete;
  TMotionHistory& operator=(const TMotionHistory&) = delete;

  // After every simulated tick (a re-simulated one too): the places of now become the previous
  // places of the next frames, and the slots noted in `marks` (which may be null) count as new;
  // the marks are then cleared. Allocates nothing.
  void AfterTick(const TWorld& W, TSpawnMarks* marks);
  // Forgets every previous place: the next frames draw everything where it is.
  void Forget();

  // Each query gives where to draw a thing at fraction t (0: the previous tick, 1: now) of the
  // way from the previous tick to the current one. Things with no usable previous place, and any
  // t >= 1, give no shift and the current angle.
  TBetween Camera(const TWorld& W, double t) const;  // the camera's drawn corner
  TBetween Soldier(const TWorld& W, int i, double t) const;
  TBetween Projectile(const TWorld& W, int i, double t) const;
  TBetween Grenade(const TWorld& W, int i, double t) const;
  TBetween Effect(const TWorld& W, int i, double t) const;
  // An effect's age between the ticks (its size grows with it).
  double EffectAge(const TWorld& W, int i, double t) const;

  struct TPlace {
    double X = 0, Y = 0, Angle = 0;
    int32_t Age = 0;
    bool Live = false;  // there at that tick (and, for soldiers, alive)
  };
  struct TSnapshot {
    TPlace Camera;
    std::array<TPlace, SoldierCount + 1> Soldiers;
    std::array<TPlace, ProjectilePool + 1> Projectiles;
    std::array<TPlace, GrenadePool + 1> Grenades;
    std::array<TPlace, EffectPool + 1> Effects;
    TSpawnMarks New;  // slots that took a new object in the tick that led here
  };

 private:
  // The snapshot of the tick before the last AfterTick, and of the last one.
  const TSnapshot& Previous() const { return *Snap[Current ^ 1]; }
  const TSnapshot& Last() const { return *Snap[Current]; }

  std::unique_ptr<TSnapshot> Snap[2];
  int Current = 0;
};

// Linear steps between a and b that are exact at both ends: t <= 0 gives a, t >= 1 gives b.
double Blend(double a, double b, double t);
// The angle (degrees, 0..360) fraction t of the short way round from a to b; exact at both ends.
double BlendAngle(double a, double b, double t);

}  // namespace vorlax
