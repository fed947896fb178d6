// make_maps: turns a map text of assets/maps into the game's binary map file, and back.
//   make_maps <in.txt> <out.map>
//   make_maps --to-text <in.map> <out.txt>
// Exit status 0 on success, 1 on a fault (with a message naming it), 2 on wrong arguments.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/Errors.h"
#include "game/world/MapFile.h"
#include "game/world/MapText.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw vorlax::TGameError("cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw vorlax::TGameError("cannot read the file");
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw vorlax::TGameError("cannot write " + path);
}

int Usage() {
  std::cerr << "usage: make_maps <in.txt> <out.map>\n"
               "       make_maps --to-text <in.map> <out.txt>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    auto map = std::make_unique<vorlax::TMap>();
    if (args.size() == 3 && args[0] == "--to-text") {
      vorlax::LoadMapFile(args[1], *map);
      std::vector<std::string> notes;
      const std::string grid = vorlax::MapToText(*map, &notes);
      WriteText(args[2], grid);
      for (const std::string& n : notes) std::cerr << args[1] << ": " << n << "\n";
      return 0;
    }
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) {
      try {
        vorlax::MapFromText(ReadText(args[0]), *map);
      } catch (const vorlax::TGameError& e) {
        throw vorlax::TGameError(args[0] + ": " + e.what());
      }
      vorlax::SaveMapFile(args[1], *map);
      return 0;
    }
    return Usage();
  } catch (const std::exception& e) {
    std::cerr << "make_maps: " << e.what() << "\n";
    return 1;
  }
}
