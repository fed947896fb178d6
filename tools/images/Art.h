// The game's own art, drawn by code: every generator returns the patterns of one picture, in
// pattern order. The palette is shared so all pictures sit together on the pale sky.
#pragma once

#include <vector>

#include "tools/images/Canvas.h"

namespace vorlax::art {

namespace pal {
inline constexpr TRgba Ink = Rgb(24, 28, 38);  // outlines
// Steel blue (walls, metal).
inline constexpr TRgba Steel0 = Rgb(38, 52, 76);
inline constexpr TRgba Steel1 = Rgb(58, 78, 108);
inline constexpr TRgba Steel2 = Rgb(82, 104, 138);
inline constexpr TRgba Steel3 = Rgb(114, 136, 170);
inline constexpr TRgba Steel4 = Rgb(158, 178, 206);
inline constexpr TRgba Steel5 = Rgb(200, 214, 234);
// Olive drab (uniforms, military gear).
inline constexpr TRgba Olive0 = Rgb(44, 50, 34);
inline constexpr TRgba Olive1 = Rgb(68, 78, 50);
inline constexpr TRgba Olive2 = Rgb(94, 106, 68);
inline constexpr TRgba Olive3 = Rgb(126, 138, 92);
// Slate (armour, gloves, boots).
inline constexpr TRgba Slate0 = Rgb(40, 43, 52);
inline constexpr TRgba Slate1 = Rgb(62, 67, 80);
inline constexpr TRgba Slate2 = Rgb(92, 99, 116);
inline constexpr TRgba Slate3 = Rgb(132, 140, 158);
// Gunmetal (weapons).
inline constexpr TRgba Gun0 = Rgb(34, 36, 42);
inline constexpr TRgba Gun1 = Rgb(54, 58, 66);
inline constexpr TRgba Gun2 = Rgb(80, 86, 96);
inline constexpr TRgba Gun3 = Rgb(118, 126, 138);
// Wood.
inline constexpr TRgba Wood0 = Rgb(78, 48, 30);
inline constexpr TRgba Wood1 = Rgb(112, 72, 42);
inline constexpr TRgba Wood2 = Rgb(148, 100, 60);
// Amber accents (visor, sights, brass, muzzle fire).
inline constexpr TRgba Amber0 = Rgb(178, 104, 30);
inline constexpr TRgba Amber1 = Rgb(232, 156, 44);
inline constexpr TRgba Amber2 = Rgb(255, 208, 96);
inline constexpr TRgba Amber3 = Rgb(255, 244, 196);
// Cyan energy (ZF-1, laser sight).
inline constexpr TRgba Cyan0 = Rgb(24, 120, 150);
inline constexpr TRgba Cyan1 = Rgb(48, 190, 222);
inline constexpr TRgba Cyan2 = Rgb(170, 246, 255);
// Blood.
inline constexpr TRgba Blood0 = Rgb(96, 10, 16);
inline constexpr TRgba Blood1 = Rgb(150, 20, 26);
inline constexpr TRgba Blood2 = Rgb(196, 40, 38);
inline constexpr TRgba Blood3 = Rgb(226, 84, 72);
// Fire and smoke.
inline constexpr TRgba Fire0 = Rgb(255, 250, 220);
inline constexpr TRgba Fire1 = Rgb(255, 214, 100);
inline constexpr TRgba Fire2 = Rgb(244, 132, 40);
inline constexpr TRgba Fire3 = Rgb(176, 58, 28);
inline constexpr TRgba Soot = Rgb(64, 60, 62);
inline constexpr TRgba SmokeDark = Rgb(112, 116, 126);
inline constexpr TRgba SmokeLight = Rgb(206, 210, 218);
// The sky the world is drawn on.
inline constexpr TRgba Sky = Rgb(223, 234, 255);
}  // namespace pal

// Soldier body: 30 patterns of 22 x 34 (standing, 14 walking frames, then the same facing left).
std::vector<TCanvas> SoldierPatterns();
// Soldier arms and gloves: 2 patterns of 24 x 16 (right, left).
std::vector<TCanvas> HandsPatterns();
// The same in a team's colours (1 red, 2 blue): the uniform's four olive shades become the team's.
std::vector<TCanvas> TeamSoldierPatterns(int team);
std::vector<TCanvas> TeamHandsPatterns(int team);
// The teams' flags on their poles: 2 patterns of 16 x 16 (red, blue).
std::vector<TCanvas> FlagPatterns();

enum class TWeaponKind { Pistol, Shotgun, SubmachineGun, SniperRifle, RocketLauncher, GrenadeLauncher, ZF1 };
// 4 patterns of 43 x 20: held right, held left, lying / selected icon, owned icon.
std::vector<TCanvas> WeaponPatterns(TWeaponKind kind);

// A 16 x 16 wall tile; rims on the edges named by "TRBL" digits ("1111" a framed block).
TCanvas WallTile(const char* edges);

TCanvas BulletPattern();
TCanvas RocketPattern();
TCanvas RocketSmallPattern();
TCanvas GrenadePattern();
std::vector<TCanvas> ShellPatterns(bool shotgun);  // 25 spinning frames
std::vector<TCanvas> ProgressBarPatterns();        // 100
std::vector<TCanvas> HealthBarPatterns(int fade);  // 17, fade 0..5
std::vector<TCanvas> HealthPackPatterns();         // 16
std::vector<TCanvas> ExplosionPatterns();          // 10
std::vector<TCanvas> BodyExplosionPatterns();      // 10
std::vector<TCanvas> SmokePatterns(int variant, int count);
std::vector<TCanvas> GunFlashPatterns(bool right);  // 5
// Blood effects, by catalogue name number 1..8.
std::vector<TCanvas> BloodPatterns(int number);
TCanvas LaserSpotBig();
TCanvas LaserSpotSmall();

TCanvas MenuBackground();  // 1024 x 637

// The program's icon at size x size pixels: the soldier's helmet with its amber visor on a round
// steel badge. Drawn anew at each size; up to 32 px every pixel is one sample, so edges stay on
// whole pixels, larger sizes are smoothed by 4 x 4 samples a pixel.
TCanvas IconPicture(int size);

}  // namespace vorlax::art
