// The headless runner's script reader: the bytes are a script run against the real start-up,
// tick and frame code, on a display that draws nothing and with no sound. The data is a copy of
// the built Data/ folder without its pictures, sounds and music (start-up skips what is missing).
// Lines that would only make the run slow or write files elsewhere are left out: "wait", "dump
// FILE" and "tick N" above 200.
#include <charconv>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/HeadlessRunner.h"
#include "platform/Input.h"
#include "platform/headless/NullDisplay.h"

using namespace vorlax;
namespace fs = std::filesystem;

namespace {

bool Kept(std::string_view line) {
  const auto words = ScriptWords(line);
  if (words.empty()) return true;
  if (words[0] == "wait") return false;
  if (words[0] == "dump" && words.size() > 1) return false;
  if (words[0] == "tick" && words.size() > 1) {
    long n = 0;
    auto [p, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), n);
    if (ec == std::errc() && n > 200) return false;
  }
  return true;
}

struct TData {
  fuzz::TScratch Scratch{"script"};
  TGamePaths Paths;
  std::set<fs::path> Maps;
  TData() {
    const fs::path from = fuzz::BuiltDataDir();
    const fs::path to = Scratch.Root / "Data";
    fs::create_directories(to / "Maps");
    std::error_code ec;
    for (const char* name : {"Fonts.vtd", "Gfx.vtd", "Options.txt"}) fs::copy(from / name, to / name, ec);
    fs::copy(from / "Bots", to / "Bots", fs::copy_options::recursive, ec);
    fs::copy(from / "Maps", to / "Maps", fs::copy_options::recursive, ec);
    for (const auto& e : fs::directory_iterator(to / "Maps")) Maps.insert(e.path());
    Paths.DataDir = to.string();
  }
  // Maps saved by the previous input are removed.
  void Restore() const {
    std::vector<fs::path> extra;
    for (const auto& e : fs::directory_iterator(Scratch.Root / "Data" / "Maps"))
      if (!Maps.count(e.path())) extra.push_back(e.path());
    for (const fs::path& p : extra) fs::remove_all(p);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const TData files;
  std::string script;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (Kept(line)) (script += line) += '\n';
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }

  NullDisplay display;
  InputDevice input;
  TPlatformServices services;
  services.PowerDraw = &display;
  services.PowerInput = &input;
  services.DesktopCursor = [](int& x, int& y) { x = y = 0; };
  services.Seed = 1;
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunHeadless(services, files.Paths, in, out, err);
  if (status < 0 || status > 3) __builtin_trap();
  files.Restore();
  return 0;
}
