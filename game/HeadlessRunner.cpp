#include "game/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "game/Launcher.h"
#include "game/StateDump.h"
#include "game/replay/NetReplay.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplaySeeker.h"
#include "game/replay/ReplayWatch.h"
#include "game/replay/ReplayRecorder.h"
#include "game/sim/NetCommands.h"
#include "game/world/Bindings.h"
#include "game/world/Errors.h"
#include "platform/ImageWrite.h"
#include "platform/headless/CapturingDisplay.h"
#include "platform/TextEncoding.h"
#include "platform/WholeFile.h"

namespace vorlax {

namespace {

// The whole word must be the number: "12x" stops at the x and fails, as do "+5" and a value too
// large for long. `value` may have changed even when the result is false, as with "12x".
bool ParseInt(std::string_view word, long& value) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && p == end;
}

// A number from 0 to 1 written in decimal ("0", "0.5", "1", ".25").
bool ParseDecimal(std::string_view word, double most, double& value);
bool ParseFraction(std::string_view word, double& value) { return ParseDecimal(word, 1, value); }

// A whole or decimal number of at least 0 ("40", "2.5", ".25"), at most `most`.
bool ParseDecimal(std::string_view word, double most, double& value) {
  if (word.empty() || word.size() > 32) return false;
  for (const char c : word)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;  // no signs, exponents, inf or nan
  const std::string text(word);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !(v >= 0 && v <= most)) return false;
  value = v;
  return true;
}

// A mouse movement beyond what an int holds moves as far as an int can, in the same direction.
int ClampToInt(long v) {
  return static_cast<int>(
      std::clamp<long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The words are views into `line`, so its text must outlive them.
std::vector<std::string_view> ScriptWords(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks leave j equal to i, so no empty word is stored: " tick  3 " gives "tick" and
    // "3".
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

namespace {

// When the next tick of a game played together is due, kept from one `tick` command to the next
// so that `tick 5` twice runs as `tick 10` does: at the game's tick rate.
struct TNetPace {
  double Due = 0;  // steady-clock seconds; 0: at once
};

int RunScript(TMainForm& form, TCapturingDisplay& capture, TReplayRecording* recording, TNetPace& pace,
              TReplaySeeker* watch, std::istream& script, std::ostream& out, std::ostream& err);

volatile std::sig_atomic_t EndRequested = 0;

constexpr int NetFailed = 5;
constexpr double NetTickSeconds = 1.0 / 35;
constexpr double PlayersTimeout = 60;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs `n` ticks of a game played together at the game's tick rate, serving the network while
// it waits for each; a tick the session could not run (too far ahead of the others) is tried
// again at the next. The first waits for the tick after the previous command's last, unless the
// script has spent longer than that in between. Ends early when the game ends.
void RunNetTicks(TMainForm& form, TNetPace& pace, long n) {
  double& due = pace.Due;
  due = std::max(due, Seconds());
  for (long done = 0; done < n && form.Net.InNetGame() && !EndRequested;) {
    for (double now = Seconds(); now < due; now = Seconds())
      form.Net.Pump(static_cast<int>((due - now) * 1000));
    // A run that fell far behind (a stop in a debugger, a slow machine) does not race to catch up.
    due = std::max(due + NetTickSeconds, Seconds() - 0.25);
    form.PowerTimerProcess();
    if (form.Net.Advanced()) ++done;
  }
}

// The reason a game played together ended against this machine's will, said on `err`.
int NetFailure(TMainForm& form, std::ostream& err) {
  err << "vorlax: " << form.Net.Failure() << '\n';
  return NetFailed;
}

}  // namespace

void RequestHeadlessEnd() { EndRequested = 1; }

// The replay's ticks and commands, run before the script. Returns an exit status when the run
// ends here (a QUIT in the replay, or --verify), nothing when the script follows.
static std::optional<int> PlayReplay(TReplayPlayer& player, bool verify, std::ostream& err) {
  // Set before the first Step, since the stepping below depends on it.
  player.StopOnMismatch = verify;
  if (player.State == TReplayPlayer::TState::Playing) player.Started();
  while (player.Step()) {
  }
  using TState = TReplayPlayer::TState;
  if (!player.Mismatch.empty()) err << "replay: the simulation differs " << player.Mismatch << '\n';
  // Printed only when no mismatch was reported above, so one divergence gives one message.
  if (player.State == TState::Diverged && player.Mismatch.empty())
    err << "replay: " << player.Message << '\n';
  if (player.State == TState::CutShort) err << "replay: " << player.Message << '\n';
  player.Detach();
  if (verify) {
    // A difference outranks a replay that was cut short: with both, the status is 4 and not 2.
    if (player.State == TState::Diverged || !player.Mismatch.empty()) return 4;
    if (player.State == TState::CutShort) return 2;
    err << "replay: all digests match (" << player.Ticks << " ticks)\n";
    return 0;
  }
  // Without verify a divergence is only reported, and the script goes on from the state the replay
  // reached.
  if (player.Quit) return 0;
  return std::nullopt;
}

namespace {

// The headless runner's part of the launch: the frames read back for its renders, a replay played
// whole before the script (or verified, or watched), and the script as the run.
class THeadlessFront final : public TLaunchFront {
 public:
  THeadlessFront(std::istream& script, std::ostream& out, std::ostream& err) : Script(script), Out(out), Err(err) {
    Texts = {"replay: its start-up does not match this game's: ", "vorlax: ", "cannot write replay "};
    JoinBeforeRunning = true;
  }

  std::optional<int> AttachPlatform(TLauncher& launch) override {
    auto capture = std::make_unique<TCapturingDisplay>(*launch.Services.PowerDraw);
    Capture = capture.get();
    launch.Services.PowerDraw = capture.get();
    launch.OwnDisplay = std::move(capture);
    launch.Services.ErrorBox = [&err = Err](const std::string& text) { err << text << '\n'; };
    return std::nullopt;
  }

  // A replay of a game played together needs no start-up: it holds the whole match.
  std::optional<int> Prepare(TLauncher& launch) override {
    const TReplayOptions& replay = launch.Replay;
    launch.Watch = replay.Watch;
    if (launch.NetReplay && replay.Verify) return VerifyNetReplay(replay.Play, Err);
    if (launch.NetReplay && !replay.Watch) {
      Err << "replay: " << replay.Play
          << " is a replay of a game played together: it plays with --verify or --watch\n";
      return 2;
    }
    return std::nullopt;
  }

  void Made(TLauncher& launch) override {
    launch.Form->Sounds.Recording = true;  // every dump lists the sounds played since the previous one
  }

  // Watched, the replay starts at its tick 0 and the script steers it; otherwise it plays whole
  // before the script.
  std::optional<int> Started(TLauncher& launch) override {
    if (!launch.Watch && launch.Player) return PlayReplay(*launch.Player, launch.Replay.Verify, Err);
    return std::nullopt;
  }

  int Run(TLauncher& launch) override {
    TMainForm& form = *launch.Form;
    const bool together = form.Net.InNetGame();
    TReplaySeeker* watch = launch.Seeker ? &*launch.Seeker : nullptr;
    TNetPace pace;
    int status = RunScript(form, *Capture, launch.Recording ? &*launch.Recording : nullptr, pace, watch, Script,
                           Out, Err);
    if (watch && watch->AtEnd() && watch->Mismatch().empty() && !watch->EndMessage().empty())
      Err << "replay: " << watch->EndMessage() << '\n';
    // A dedicated host plays on for its joiners until it is ended.
    while (status == 0 && launch.Net.Dedicated && form.Net.InNetGame() && !EndRequested) RunNetTicks(form, pace, 35);
    Out.flush();
    if (status == 0 && together && !form.Net.Failure().empty()) status = NetFailure(form, Err);
    return status;
  }

 private:
  std::istream& Script;
  std::ostream& Out;
  std::ostream& Err;
  TCapturingDisplay* Capture = nullptr;  // the launcher's
};

}  // namespace

int RunHeadless(TPlatformServices services, const TGamePaths& paths, std::istream& script, std::ostream& out,
                std::ostream& err, const TReplayOptions& replay, const TNetStart& net) {
  TLauncher launch(std::move(services), paths, replay, net, err);
  THeadlessFront front(script, out, err);
  return launch.Launch(front);
}

namespace {

// One script line being run, and what its command works on.
struct TScriptLine {
  TMainForm& Form;
  TCapturingDisplay& Capture;
  TReplayRecording* Recording;
  TNetPace& Pace;
  TReplaySeeker* Watch;
  std::ostream& Out;
  std::ostream& Err;
  int Number = 0;
  std::string Raw;
  std::string_view Text;  // the line without its '\r'
  std::vector<std::string_view> Words;

  // A line the runner cannot take: said with its number, and the run ends with status 2.
  std::optional<int> Bad(const std::string& why) const {
    Err << "script line " << Number << ": " << why << ": " << Raw << '\n';
    return 2;
  }
  // The rest of the line after the command's word and one space, as it stands.
  std::string_view Rest(std::string_view word) const {
    const std::size_t at = Text.find(word) + word.size();
    return at < Text.size() ? Text.substr(at + 1) : std::string_view();
  }
};

// A command's run: nothing when the script goes on, else the run's exit status.
using TScriptStep = std::optional<int> (*)(TScriptLine&);

// What a command may do while a replay is watched with --watch.
enum class TScriptUse {
  Any,    // works alike with or without a watched replay
  Game,   // feeds the game input or commands: a watched replay plays only its recorded ones
  Watch,  // steers a watched replay, and only that
};

struct TScriptCommand {
  std::string_view Name;
  TScriptUse Use;
  TScriptStep Run;
};

std::optional<int> Seek(TScriptLine& l) {
  double seconds = 0;
  if (l.Words.size() != 2 || !ParseDecimal(l.Words[1], 1e9, seconds))
    return l.Bad("expected seek SECONDS with SECONDS >= 0");
  l.Watch->SeekTo(static_cast<uint64_t>(std::nearbyint(seconds * TReplaySeeker::TicksPerSecond)));
  return std::nullopt;
}

std::optional<int> Speed(TScriptLine& l) {
  double x = 0;
  if (l.Words.size() != 2 || !ParseDecimal(l.Words[1], 8, x) || !l.Watch->SetSpeed(x))
    return l.Bad("expected speed 0.25, 0.5, 1, 2, 4 or 8");
  return std::nullopt;
}

std::optional<int> Follow(TScriptLine& l) {
  long a = 0;
  if (l.Words.size() != 2 || !ParseInt(l.Words[1], a) || !l.Watch->SetFollow(static_cast<int>(a)))
    return l.Bad("expected follow N with N from 1 to 8");
  return std::nullopt;
}

std::optional<int> Key(TScriptLine& l) {
  long a = 0;
  if (l.Words.size() != 2 || !ParseInt(l.Words[1], a) || a < 0 || a > 255) return l.Bad("expected a scan code 0..255");
  l.Form.PowerInput.FeedKey(static_cast<int>(a), l.Words[0] == "down");
  return std::nullopt;
}

std::optional<int> Mouse(TScriptLine& l) {
  long a = 0, b = 0;
  if (l.Words.size() != 3 || !ParseInt(l.Words[1], a) || !ParseInt(l.Words[2], b)) return l.Bad("expected mouse DX DY");
  l.Form.PowerInput.FeedMotion(ClampToInt(a), ClampToInt(b));
  return std::nullopt;
}

std::optional<int> Wheel(TScriptLine& l) {
  long a = 0;
  if (l.Words.size() != 2 || !ParseInt(l.Words[1], a)) return l.Bad("expected wheel N");
  l.Form.PowerInput.FeedWheel(ClampToInt(a));
  return std::nullopt;
}

std::optional<int> Button(TScriptLine& l) {
  long a = 0;
  if (l.Words.size() != 3 || !ParseInt(l.Words[1], a) || a < 0 || a > 7 ||
      (l.Words[2] != "down" && l.Words[2] != "up"))
    return l.Bad("expected button 0..7 down|up");
  l.Form.PowerInput.FeedButton(static_cast<int>(a), l.Words[2] == "down");
  return std::nullopt;
}

// A button goes down or up, or an axis moves, as if a pad had sent it.
std::optional<int> Pad(TScriptLine& l) {
  const auto& words = l.Words;
  const std::optional<int> button = words.size() == 3 ? PadButtonByName(words[1]) : std::nullopt;
  const std::optional<int> axis = words.size() == 3 ? PadAxisByName(words[1]) : std::nullopt;
  long a = 0;
  if (button && (words[2] == "down" || words[2] == "up")) {
    l.Form.PowerInput.FeedPadButton(*button, words[2] == "down");
  } else if (axis && ParseInt(words[2], a) && a >= -32768 && a <= 32767) {
    l.Form.PowerInput.FeedPadAxis(*axis, static_cast<int>(a));
  } else {
    return l.Bad("expected pad BUTTON down|up or pad AXIS -32768..32767");
  }
  return std::nullopt;
}

std::optional<int> Tick(TScriptLine& l) {
  long a = 1;
  if (l.Words.size() > 2 || (l.Words.size() == 2 && (!ParseInt(l.Words[1], a) || a < 0)))
    return l.Bad("expected tick [N] with N >= 0");
  TMainForm& form = l.Form;
  if (l.Watch) {
    // Whatever the speed, N of the replay's ticks.
    l.Watch->Play(static_cast<uint64_t>(a));
  } else if (form.Net.InNetGame()) {
    RunNetTicks(form, l.Pace, a);
    if (!form.Net.Failure().empty()) return NetFailure(form, l.Err);
  } else {
    for (long i = 0; i < a; ++i) form.PowerTimerProcess();
  }
  return std::nullopt;
}

std::optional<int> Net(TScriptLine& l) {
  TMainForm& form = l.Form;
  const auto& words = l.Words;
  if (words.size() == 2 && words[1] == "wait-alone") {
    // A host waits for its joiners to leave (their scripts ended), so that it ends after their
    // last ticks instead of after a guessed while. It plays on meanwhile, as a host does: a
    // joiner behind it needs the host's next ticks (and their word on his own) to reach the end
    // of his script, and a host that stood still would be one gone silent.
    if (!form.Net.InNetGame() || form.Net.Joined()) return l.Bad("net wait-alone is for a host");
    const int alone = form.Net.Dedicated ? 0 : 1;
    const double until = Seconds() + PlayersTimeout;
    while (form.Net.InNetGame() && form.Net.Players() > alone && Seconds() < until && !EndRequested)
      RunNetTicks(form, l.Pace, 1);
    if (!form.Net.Failure().empty()) return NetFailure(form, l.Err);
    if (form.Net.Players() > alone) {
      l.Err << "vorlax: " << form.Net.Players() - alone << " joiners were still in after "
            << static_cast<int>(PlayersTimeout) << " s\n";
      return NetFailed;
    }
    return std::nullopt;
  }
  long a = 0;
  if (words.size() != 3 || words[1] != "wait-players" || !ParseInt(words[2], a) || a < 1 || a > 8)
    return l.Bad("expected net wait-players N with N from 1 to 8, or net wait-alone");
  if (!form.Net.InNetGame()) return l.Bad("not in a game played together");
  const double until = Seconds() + PlayersTimeout;
  while (form.Net.InNetGame() && form.Net.Players() < a && Seconds() < until) form.Net.Pump(50);
  if (!form.Net.Failure().empty()) return NetFailure(form, l.Err);
  if (form.Net.Players() < a) {
    l.Err << "vorlax: only " << form.Net.Players() << " of " << a << " players came in "
          << static_cast<int>(PlayersTimeout) << " s\n";
    return NetFailed;
  }
  return std::nullopt;
}

// The rest of the line after "text " (UTF-8), typed as a keyboard's layout would type it: a
// character outside Windows-1250 is left out. Keys (Enter among them) are down and up.
std::optional<int> Text(TScriptLine& l) {
  l.Form.PowerInput.FeedText(TypedUtf8ToCp1250(l.Rest("text")));
  return std::nullopt;
}

// The rest of the line after "exec " as it stands, spaces included.
std::optional<int> Exec(TScriptLine& l) {
  const std::string_view text = l.Rest("exec");
  if (l.Recording) {
    if (text.size() > MaxReplayText)
      return l.Bad("a recorded console command is at most " + std::to_string(MaxReplayText) + " bytes");
    l.Recording->Exec(text);
  }
  l.Form.RunCommand(std::string(text));
  return std::nullopt;
}

std::optional<int> Render(TScriptLine& l) {
  TMainForm& form = l.Form;
  auto& words = l.Words;
  double fraction = 1;
  if (words.size() == 3 && !ParseFraction(words[2], fraction)) words.clear();
  if (words.size() != 2 && words.size() != 3) return l.Bad("expected render FILE.png [FRACTION] with FRACTION from 0 to 1");
  // The graphics device is made for the first frame; failing, it ends the run as start-up would.
  std::optional<TLinkHold> hold;
  if (form.Net.InNetGame()) hold.emplace(form.Net);
  if (!form.EnsureDevice()) return 1;
  // A watched replay's frame has its bar, as in the window.
  TReplayBar bar;
  if (l.Watch) {
    bar = ReplayBarOf(*l.Watch, form.W, false);
    form.Bar = &bar;
  }
  l.Capture.Arm();
  form.DrawFrame(fraction);
  form.Bar = nullptr;
  hold.reset();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!l.Capture.ReadPixels(rgba, w, h)) {
    l.Err << "script line " << l.Number << ": this display cannot read its frame back\n";
    return 3;
  }
  if (!WritePng(std::string(words[1]), rgba.data(), w, h)) {
    l.Err << "script line " << l.Number << ": cannot write " << words[1] << '\n';
    return 3;
  }
  return std::nullopt;
}

std::optional<int> Dump(TScriptLine& l) {
  TMainForm& form = l.Form;
  if (l.Words.size() > 2) return l.Bad("expected dump [FILE]");
  std::optional<TLinkHold> hold;
  if (form.Net.InNetGame()) hold.emplace(form.Net);
  nlohmann::ordered_json state = DumpState(form.W, form.PowerTimer.Fps(), form.Sounds.Take(), form.Audio.MusicTrack());
  state["Volume"] = {{"Effects", form.Audio.EffectsVolume()}, {"Music", form.Audio.MusicVolume()}};
  if (l.Watch)
    state["Replay"] = {{"Tick", l.Watch->Tick()},
                       {"Length", l.Watch->Length()},
                       {"Speed", l.Watch->Speed()},
                       {"Follow", l.Watch->Follow()}};
  const std::string text = state.dump(1);
  hold.reset();
  if (l.Words.size() == 2) {
    // Whole or not at all: a program waiting for the file never reads a part of it.
    if (!ReplaceFile(std::string(l.Words[1]), text + '\n', nullptr, TDurability::Visible)) {
      l.Err << "script line " << l.Number << ": cannot write " << l.Words[1] << ": " << std::strerror(errno) << '\n';
      return 3;
    }
  } else {
    // Sent at once, so that a program driving the runner can read each dump as it comes.
    l.Out << text << '\n' << std::flush;
  }
  return std::nullopt;
}

// Real time for the audio device to play; the game itself does not move.
std::optional<int> Wait(TScriptLine& l) {
  long a = 0;
  if (l.Words.size() != 2 || !ParseInt(l.Words[1], a) || a < 0) return l.Bad("expected wait MS with MS >= 0");
  std::this_thread::sleep_for(std::chrono::milliseconds(a));
  return std::nullopt;
}

// The script's commands (docs/development.md describes each).
constexpr TScriptCommand ScriptCommands[] = {
    {"seek", TScriptUse::Watch, Seek},   {"speed", TScriptUse::Watch, Speed},  {"follow", TScriptUse::Watch, Follow},
    {"down", TScriptUse::Game, Key},     {"up", TScriptUse::Game, Key},        {"mouse", TScriptUse::Game, Mouse},
    {"wheel", TScriptUse::Any, Wheel},   {"button", TScriptUse::Game, Button}, {"pad", TScriptUse::Game, Pad},
    {"tick", TScriptUse::Any, Tick},     {"net", TScriptUse::Game, Net},       {"text", TScriptUse::Game, Text},
    {"exec", TScriptUse::Game, Exec},    {"render", TScriptUse::Any, Render},  {"dump", TScriptUse::Any, Dump},
    {"wait", TScriptUse::Any, Wait},
};

int RunScript(TMainForm& form, TCapturingDisplay& capture, TReplayRecording* recording, TNetPace& pace,
              TReplaySeeker* watch, std::istream& script, std::ostream& out, std::ostream& err) {
  TScriptLine l{form, capture, recording, pace, watch, out, err, 0, {}, {}, {}};
  try {
    while (std::getline(script, l.Raw)) {
      ++l.Number;
      l.Text = l.Raw;
      if (!l.Text.empty() && l.Text.back() == '\r') l.Text.remove_suffix(1);
      l.Words = ScriptWords(l.Text);
      if (l.Words.empty() || l.Words[0].front() == '#') continue;
      const std::string_view cmd = l.Words[0];
      const TScriptCommand* command = nullptr;
      for (const TScriptCommand& c : ScriptCommands)
        if (c.Name == cmd) command = &c;
      if (watch && command && command->Use == TScriptUse::Game)
        return *l.Bad("a watched replay plays only its recorded input");
      if (!watch && command && command->Use == TScriptUse::Watch)
        return *l.Bad("seek, speed and follow steer a replay watched with --watch");
      if (!command) return *l.Bad("unknown command");
      if (const std::optional<int> status = command->Run(l)) return *status;
    }
  } catch (const TQuitRequest&) {
    // QUIT, EXIT or the menu's Exit: the program ends at once.
  }
  return 0;
}

}  // namespace

}  // namespace vorlax
