// The menu's options pages: the player's nickname, the controls, the sound levels and the
// screen. Every change is in effect at once and saved at once in the options file, in place.
#include <algorithm>
#include <string>

#include "common/SoundLevels.h"
#include "game/sim/MenuPageList.h"
#include "game/world/GameFiles.h"
#include "game/world/MessageLog.h"

namespace vorlax {

namespace {

constexpr int VolumeStep = 5;
constexpr int EffectsSample = 1;  // the pistol's shot: what a changed effects level sounds like

void ToPlayer(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Player); }
void ToControls(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Controls); }
void ToSound(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Sound); }
void ToScreen(TWorld& W, TTickEnv& env, int) { OpenMenuPage(W, env, TMenuPage::Screen); }

constexpr TMenuRow OptionsRows[] = {
    {.Label = "Player", .Choose = ToPlayer},
    {.Label = "Controls", .Choose = ToControls},
    {.Label = "Sound", .Choose = ToSound},
    {.Label = "Screen", .Choose = ToScreen},
};

// Saves one key of the options file; a file that cannot take it is said on the page and in the
// log, and the change stays in effect.
void SaveOption(TWorld& W, TTickEnv& env, const char* section, const char* key, const std::string& value) {
  if (!env.Files) return;
  if (const std::optional<std::string> error = env.Files->EditOptions({{section, key, value}})) {
    W.Menu.Message = *error;
    AddMessage(W, *error);
  }
}

// ---- sound ----

int Stepped(int level, int step) { return std::clamp((level + VolumeStep * step) / VolumeStep * VolumeStep, 0, 100); }

void EffectsValue(const TWorld&, const TTickEnv& env, int, TLine& text) {
  AppendMenuNumber(text, env.Levels ? env.Levels->EffectsVolume() : 0);
  text.Append(" %");
}
void MusicValue(const TWorld&, const TTickEnv& env, int, TLine& text) {
  AppendMenuNumber(text, env.Levels ? env.Levels->MusicVolume() : 0);
  text.Append(" %");
}
void EffectsChange(TWorld& W, TTickEnv& env, int, int step) {
  if (!env.Levels) return;
  const int level = Stepped(env.Levels->EffectsVolume(), step);
  env.Levels->SetEffectsVolume(level);
  env.PlaySample(EffectsSample);
  SaveOption(W, env, SoundSection, EffectsVolumeKey, std::to_string(level));
}
void MusicChange(TWorld& W, TTickEnv& env, int, int step) {
  if (!env.Levels) return;
  const int level = Stepped(env.Levels->MusicVolume(), step);
  env.Levels->SetMusicVolume(level);
  SaveOption(W, env, SoundSection, MusicVolumeKey, std::to_string(level));
}

constexpr TMenuRow SoundRows[] = {
    {.Label = "Effects", .Value = EffectsValue, .Change = EffectsChange},
    {.Label = "Music", .Value = MusicValue, .Change = MusicChange},
};

}  // namespace

const TMenuPageDef& OptionsPage() {
  static const TMenuPageDef page{TMenuPage::Options, "Options", {OptionsRows}};
  return page;
}
const TMenuPageDef& PlayerPage() {
  static const TMenuPageDef page{TMenuPage::Player, "Player", {}};
  return page;
}
const TMenuPageDef& ControlsPage() {
  static const TMenuPageDef page{TMenuPage::Controls, "Controls", {}};
  return page;
}
const TMenuPageDef& SoundPage() {
  static const TMenuPageDef page{TMenuPage::Sound, "Sound", {SoundRows}};
  return page;
}
const TMenuPageDef& ScreenPage() {
  static const TMenuPageDef page{TMenuPage::Screen, "Screen", {}};
  return page;
}

}  // namespace vorlax
