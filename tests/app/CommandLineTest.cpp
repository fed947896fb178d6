// The command line read into its record: what each option sets, the options that end the reading,
// and every refusal with its message and status (the program itself is run on the same refusals
// by tests/e2e/command_line.py).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/CommandLine.h"

namespace vorlax {
namespace {

using TArgs = std::vector<std::string>;

// Parses a command line that must be taken and hands back its record, so a test can compare fields
// directly. The checks are EXPECT and not ASSERT because ASSERT returns without a value and would
// not compile in a function that returns a record. A refused line therefore still comes back, and
// the caller's own comparisons run on whatever was read.
TCommandLine Accepted(const TArgs& args) {
  std::ostringstream err;
  // The parser writes to the stream it is given, so a refusal's text is caught here and can be
  // shown in the failure message.
  const TCommandLineResult r = ParseCommandLine(args, err);
  EXPECT_FALSE(r.Refused) << err.str();
  EXPECT_EQ(err.str(), "") << "an accepted command line says nothing";
  return r.Line;
}

TEST(CommandLine, NothingGivenPlaysFullScreenWithSoundUncapped) {
  const TCommandLine c = Accepted({});
  EXPECT_EQ(c.Action, TCommandLine::TAction::Play);
  EXPECT_FALSE(c.Windowed);
  EXPECT_TRUE(c.Sound);
  // -1 stands for an option not given. It has to differ from 0, which `--fps-cap 0` stores as an
  // explicit wish for no cap. Measure can use 0 for the same purpose, since the smallest value
  // accepted there is 1.
  EXPECT_EQ(c.FpsCap, -1);
  EXPECT_EQ(c.Measure, 0);
  EXPECT_FALSE(c.Headless);
  // An absent seed is an empty value and not a number, because 0 is itself a seed that can be
  // asked for.
  EXPECT_FALSE(c.Seed);
  EXPECT_FALSE(c.Script);
  EXPECT_FALSE(c.Config);
  EXPECT_EQ(c.DigestLog, "");
  EXPECT_EQ(c.Replay.Record, "");
  EXPECT_EQ(c.Replay.Play, "");
  // PortGiven is kept beside the port number so that a port that was asked for can be told from
  // the starting value; `--port` without `--host` is refused.
  EXPECT_FALSE(c.Net.Host || c.Net.Dedicated || c.PortGiven);
  EXPECT_EQ(c.Net.Connect, "");
}

// The options are spread over several command lines because they cannot all stand together:
// `--host` excludes `--connect`, `--fps-cap` and `--measure` exclude `--headless`, and `--verify`
// excludes both `--watch` and `--script`.
TEST(CommandLine, EveryOptionLandsInItsField) {
  // 0 and 3600 are the ends of what the two options take. The address keeps its port in the one
  // string: the parser stores the text whole.
  const TCommandLine window = Accepted({"--windowed", "--no-sound", "--fps-cap", "0", "--measure", "3600",
                                        "--record", "run.vrp", "--connect", "10.0.0.1:5000", "--digest-log", "d.txt"});
  EXPECT_TRUE(window.Windowed);
  EXPECT_FALSE(window.Sound);
  EXPECT_EQ(window.FpsCap, 0);
  EXPECT_EQ(window.Measure, 3600);
  EXPECT_EQ(window.Replay.Record, "run.vrp");
  EXPECT_EQ(window.Net.Connect, "10.0.0.1:5000");
  EXPECT_EQ(window.DigestLog, "d.txt");
  EXPECT_FALSE(window.Headless);

  // The seed is 2^64-1, the largest that fits 64 bits; one more is refused in the table below.
  // 65535 is likewise the highest port taken. `--config` needs `--headless`, `--host` and
  // `--dedicated`, so all three are here.
  const TCommandLine host = Accepted({"--headless", "--seed", "18446744073709551615", "--script", "s.txt", "--host",
                                      "--port", "65535", "--dedicated", "--config", "server.ini"});
  EXPECT_TRUE(host.Headless);
  // Stops the test before the next line would read through an empty seed.
  ASSERT_TRUE(host.Seed);
  EXPECT_EQ(*host.Seed, 18446744073709551615ull);
  EXPECT_EQ(host.Script, "s.txt");
  EXPECT_TRUE(host.Net.Host);
  EXPECT_EQ(host.Net.Port, 65535);
  EXPECT_TRUE(host.PortGiven);
  EXPECT_TRUE(host.Net.Dedicated);
  EXPECT_EQ(host.Config, "server.ini");

  const TCommandLine verify = Accepted({"--headless", "--replay", "r.vrp", "--verify"});
  EXPECT_EQ(verify.Replay.Play, "r.vrp");
  EXPECT_TRUE(verify.Replay.Verify);
  EXPECT_FALSE(verify.Replay.Watch);
  // Unlike `--verify`, watching a replay may be combined with a script.
  const TCommandLine watch = Accepted({"--headless", "--replay", "r.vrp", "--watch", "--script", "w.txt"});
  EXPECT_TRUE(watch.Replay.Watch);
  EXPECT_EQ(watch.Script, "w.txt");
  // A later value of the same option replaces the earlier one; a frame cap of 5 is the slowest taken.
  EXPECT_EQ(Accepted({"--fps-cap", "30", "--fps-cap", "5"}).FpsCap, 5);
  // An empty seed does not equal 0, so this passes only if the given zero was kept as a seed and
  // not taken for "none".
  EXPECT_EQ(Accepted({"--headless", "--seed", "0"}).Seed, 0u);
}

// The first of --help, --version and --paths ends the reading: what follows is not looked at,
// what came before was read (and refused if wrong).
TEST(CommandLine, HelpVersionAndPathsEndTheReading) {
  // The trailing arguments are chosen to show if reading went on: `--bogus` and `--fps-cap 2`
  // would be refused, and `--help` after `--paths` would change the action.
  struct TCase {
    TArgs Args;
    TCommandLine::TAction Action;
  } cases[] = {
      {{"--help"}, TCommandLine::TAction::Help},
      {{"-h", "--bogus"}, TCommandLine::TAction::Help},
      {{"--version", "--fps-cap", "2"}, TCommandLine::TAction::Version},
      {{"--windowed", "--paths", "--help"}, TCommandLine::TAction::Paths},
      {{"--seed", "3", "--help"}, TCommandLine::TAction::Help},  // the combination is never checked
  };
  for (const TCase& c : cases) {
    std::ostringstream err;
    const TCommandLineResult r = ParseCommandLine(c.Args, err);
    // The first argument labels a failing row, so a row must hold at least one argument.
    EXPECT_FALSE(r.Refused) << c.Args[0] << ": " << err.str();
    EXPECT_EQ(r.Line.Action, c.Action) << c.Args[0];
  }
  std::ostringstream err;
  // The opposite order: the unknown option is met first, so the later `--help` does not rescue the
  // line. Refused carries the status itself, with 0 meaning accepted.
  EXPECT_EQ(ParseCommandLine({"--bogus", "--help"}, err).Refused, 2);
}

// The rows cover missing values, bad values, unknown options and options that do not go together.
// The usage follows only a missing value or an unknown option. A number may pass the range and
// still be refused: `--fps-cap 4` lies within 0 to 1000 but gets the "too slow" message.
TEST(CommandLine, RefusalsSayWhyWithStatusTwo) {
  struct TCase {
    TArgs Args;
    // Compared in full, so any change to the wording of a refusal must be made here too.
    std::string Message;  // the whole first line said
    bool Usage;           // the usage follows it
  } cases[] = {
      {{"--fps-cap"}, "vorlax: --fps-cap needs a number", true},
      {{"--fps-cap", "sixty"}, "vorlax: --fps-cap needs a whole number from 0 to 1000, not 'sixty'", false},
      {{"--fps-cap", "-1"}, "vorlax: --fps-cap needs a whole number from 0 to 1000, not '-1'", false},
      {{"--fps-cap", "1001"}, "vorlax: --fps-cap needs a whole number from 0 to 1000, not '1001'", false},
      {{"--fps-cap", "4"},
       "vorlax: --fps-cap 4 is too slow: a frame could then owe more than 8 ticks; use 0 (no cap) or 5 or more", false},
      {{"--fps-cap", "1"},
       "vorlax: --fps-cap 1 is too slow: a frame could then owe more than 8 ticks; use 0 (no cap) or 5 or more", false},
      {{"--measure", "0"}, "vorlax: --measure needs a whole number from 1 to 3600, not '0'", false},
      {{"--measure"}, "vorlax: --measure needs a number of seconds", true},
      {{"--headless", "--seed", "-1"}, "vorlax: --seed needs a non-negative whole number, not '-1'", false},
      {{"--headless", "--seed", "12x"}, "vorlax: --seed needs a non-negative whole number, not '12x'", false},
      {{"--headless", "--seed", ""}, "vorlax: --seed needs a non-negative whole number, not ''", false},
      {{"--headless", "--seed", "18446744073709551616"},
       "vorlax: --seed needs a non-negative whole number, not '18446744073709551616'", false},
      {{"--headless", "--seed"}, "vorlax: --seed needs a number", true},
      {{"--script"}, "vorlax: --script needs a file name", true},
      {{"--record"}, "vorlax: --record needs a file name", true},
      {{"--replay"}, "vorlax: --replay needs a file name", true},
      {{"--config"}, "vorlax: --config needs a file name", true},
      {{"--digest-log"}, "vorlax: --digest-log needs a file name", true},
      {{"--port"}, "vorlax: --port needs a port number", true},
      {{"--connect"}, "vorlax: --connect needs an address", true},
      {{"--connect", ""}, "vorlax: --connect needs ADDRESS[:PORT]", false},
      {{"--host", "--port", "0"}, "vorlax: --port needs a whole number from 1 to 65535, not '0'", false},
      {{"--host", "--port", "65536"}, "vorlax: --port needs a whole number from 1 to 65535, not '65536'", false},
      {{"--bogus"}, "vorlax: unknown option '--bogus'", true},
      {{"-x"}, "vorlax: unknown option '-x'", true},
      {{"--seed", "3"}, "vorlax: --seed and --script go with --headless", false},
      {{"--script", "s.txt"}, "vorlax: --seed and --script go with --headless", false},
      {{"--headless", "--fps-cap", "30"}, "vorlax: --fps-cap and --measure go without --headless", false},
      {{"--headless", "--measure", "5"}, "vorlax: --fps-cap and --measure go without --headless", false},
      {{"--record", "a.vrp", "--replay", "b.vrp"}, "vorlax: --record and --replay cannot go together", false},
      {{"--headless", "--replay", "b.vrp", "--seed", "3"},
       "vorlax: a replay brings its own seed: --seed cannot go with --replay", false},
      {{"--host", "--connect", "10.0.0.1"}, "vorlax: --host and --connect cannot go together", false},
      {{"--port", "5000"}, "vorlax: --port and --dedicated go with --host", false},
      {{"--headless", "--dedicated"}, "vorlax: --port and --dedicated go with --host", false},
      {{"--host", "--dedicated"}, "vorlax: --dedicated goes with --headless", false},
      {{"--headless", "--host", "--replay", "b.vrp"},
       "vorlax: a replay is played alone: --replay cannot go with --host or --connect", false},
      {{"--connect", "h", "--replay", "b.vrp"},
       "vorlax: a replay is played alone: --replay cannot go with --host or --connect", false},
      {{"--watch"}, "vorlax: --watch goes with --replay FILE, not with --verify", false},
      {{"--headless", "--replay", "b.vrp", "--watch", "--verify"},
       "vorlax: --watch goes with --replay FILE, not with --verify", false},
      {{"--verify"}, "vorlax: --verify goes with --headless --replay FILE and reads no script", false},
      {{"--replay", "b.vrp", "--verify"}, "vorlax: --verify goes with --headless --replay FILE and reads no script",
       false},
      {{"--headless", "--replay", "b.vrp", "--verify", "--script", "s"},
       "vorlax: --verify goes with --headless --replay FILE and reads no script", false},
      {{"--config", "c.ini"}, "vorlax: --config goes with --headless --host --dedicated", false},
      {{"--headless", "--host", "--config", "c.ini"}, "vorlax: --config goes with --headless --host --dedicated",
       false},
  };
  for (const TCase& c : cases) {
    // The rows have no names, so the joined arguments identify the failing one.
    std::string shown;
    for (const std::string& a : c.Args) shown += a + ' ';
    std::ostringstream err;
    const TCommandLineResult r = ParseCommandLine(c.Args, err);
    // EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(r.Refused, 2) << shown;
    const std::string text = err.str();
    // Only the text before the first newline is compared, leaving out any usage after it. If
    // nothing was written, find gives npos and substr the empty string, which matches no row's
    // message.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.Message) << shown;
    // Compares two truth values, so a usage printed where none belongs fails just as a missing one
    // does.
    EXPECT_EQ(text.find("Usage: vorlax") != std::string::npos, c.Usage) << shown << text;
  }
}

}  // namespace
}  // namespace vorlax
