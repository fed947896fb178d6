// A frame whose drawing fails is abandoned: the scene is closed, nothing is presented, the error
// is said once on standard error for each distinct message, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/MainUnit.h"
#include "platform/headless/NullDisplay.h"

namespace vorlax {
namespace {

// A display whose text drawing fails with Message while Failing is set.
class TFailingDisplay : public NullDisplay {
 public:
  std::string Message;
  bool Failing = false;
  int Scenes = 0, Ends = 0;
  void BeginScene() override { ++Scenes; }
  void EndScene() override { ++Ends; }
  void TextOut(const BitmapFont& font, std::string_view text, int x, int y, TColor color) override {
    if (Failing) throw std::runtime_error(Message);
    NullDisplay::TextOut(font, text, x, y, color);
  }
};

TEST(DrawError, AFailingFrameIsSkippedAndSaidOncePerMessage) {
  TFailingDisplay display;
  InputDevice input;
  TPlatformServices s;
  s.PowerDraw = &display;
  s.PowerInput = &input;
  s.DesktopCursor = [](int& x, int& y) { x = 0, y = 0; };
  s.Seed = 1;
  TGamePaths paths;
  paths.DataDir = (std::filesystem::path(VORLAX_BINARY_DIR) / "Data").string();
  TMainForm form(s, paths);
  ASSERT_TRUE(form.FormCreate());

  std::ostringstream said;
  std::streambuf* old = std::cerr.rdbuf(said.rdbuf());
  display.Failing = true;
  display.Message = "texture lost";
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(form.PowerTimerRender());
  display.Message = "glyph missing";
  EXPECT_NO_THROW(form.PowerTimerRender());
  EXPECT_NO_THROW(form.PowerTimerRender());
  form.PowerTimerProcess();
  std::cerr.rdbuf(old);

  EXPECT_EQ(said.str(),
            "Drawing error (frame skipped): texture lost\nDrawing error (frame skipped): glyph missing\n");
  EXPECT_EQ(display.Counts.Presents, 0) << "no half-drawn frame is shown";
  EXPECT_EQ(display.Ends, display.Scenes) << "every scene begun is ended";
  EXPECT_TRUE(form.W.Console.Log.empty() || form.W.Console.Log.back().find("Drawing") == std::string::npos)
      << "the renderer writes no log line";

  display.Failing = false;
  form.PowerTimerRender();
  EXPECT_EQ(display.Counts.Presents, 1) << "the game goes on drawing";
}

}  // namespace
}  // namespace vorlax
