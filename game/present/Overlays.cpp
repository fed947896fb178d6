#include "game/present/Overlays.h"

#include <iterator>
#include <string_view>

#include "game/present/Hud.h"
#include "platform/BitmapFont.h"
#include "platform/Display.h"
#include "platform/ImageList.h"

namespace vorlax {

namespace {

struct TModeLine {
  int Y;
  std::string_view Text;  // the line of a mode that is not the current one
};

// The five modes of the editor: wall tile, respawn point, weapon pick-up, power-up, flag base.
constexpr TModeLine ModeLines[] = {
    {698, "Vlozit policko mapy"}, {713, "Vlozit respawn point"}, {728, "Vlozit zbran"},
    {743, "Vlozit power up"},     {758, "Vlozit zakladnu vlajky"},
};
constexpr int EditorModeCount = static_cast<int>(std::size(ModeLines));

constexpr int ModeLineX = 850;
constexpr int TilePreviewX = 990, TilePreviewY = 698;
constexpr int ModeWeapon = 2;
constexpr int ModeFlagBase = 4;

}  // namespace

void DrawConsoleLine(const TWorld& W, Display& d, const BitmapFont& regular) {
  if (!W.Console.Open) return;
  const int y = ConsoleLineY(W);
  TTextBuffer<8 + TLine::Capacity> line;
  line << ">> " << W.Console.Line.View() << "_";
  d.TextOut(regular, line.View(), 10, y, ColorHudText);
  if (W.Console.ScrollBack > 0) {
    TTextBuffer<48> back;
    back << int64_t{W.Console.ScrollBack} << " lines back (PageDown)";
    d.TextOut(regular, back.View(), 1014 - regular.TextWidth(back.View()), y, ColorHudText);
  }
}

void DrawChatPrompt(const TWorld& W, Display& d, const BitmapFont& regular) {
  if (!W.Chat.Open) return;
  TTextBuffer<8 + TLine::Capacity> line;
  line << "Say: " << W.Chat.Line.View() << "_";
  d.FillRect({0, ChatPromptY - 4}, {1024, 19}, ColorPanel);
  d.TextOut(regular, line.View(), 10, ChatPromptY, ColorChat);
}

void DrawEditorModeLines(const TWorld& W, TPainter& p, const BitmapFont& regular, const BitmapFont& bold) {
  const TEditor& E = W.Editor;
  for (int mode = 0; mode < EditorModeCount; ++mode) {
    const TModeLine& m = ModeLines[mode];
    if (mode != E.Mode) {
      p.Draw.TextOut(regular, m.Text, ModeLineX, m.Y, ColorGrey);
      continue;
    }
    // The current mode's line: bold, with a colon and a space, and in weapon mode the chosen
    // catalogue row's name (nothing for a row outside the catalogue), in flag-base mode the team's
    // colour.
    TTextBuffer<32 + TLongName::Capacity> line;
    line << m.Text << ": ";
    if (mode == ModeWeapon && Array1<TWeapon, 1, WeaponSlots>::InRange(E.Weapon))
      line << W.WeaponCatalogue[E.Weapon].Name.View();
    if (mode == ModeFlagBase && E.FlagBase == RedTeam) line << "cervena";
    if (mode == ModeFlagBase && E.FlagBase == BlueTeam) line << "modra";
    p.Draw.TextOut(bold, line.View(), ModeLineX, m.Y, ColorGrey);
    if (mode == 0) DrawPattern(p, int64_t{E.Tile} + 8, TilePreviewX, TilePreviewY, 0, BlendAlpha);
  }
}

void DrawEditorCursor(const TWorld& W, Display& d, const TView& view) {
  const int64_t x = view.X(int64_t{W.MouseX}), y = view.Y(int64_t{W.MouseY});
  DrawLine(d, x - 3, y, x + 2, y, ColorCursorCyan);
  DrawLine(d, x, y - 3, x, y + 2, ColorCursorCyan);
}

}  // namespace vorlax
