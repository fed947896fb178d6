#include "setup/SetupUnit.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace vorlax {

namespace {

constexpr const char* Caption = "Vorlax Setup";
constexpr int FormLeft = 225, FormTop = 112, ClientWidth = 539, ClientHeight = 101;

// DejaVu Sans stands in for Verdana; the leading letter of an Xft font name chooses its style.
constexpr Fl_Font BoldFont = FL_FREE_FONT;
constexpr Fl_Font RegularFont = FL_FREE_FONT + 1;

const Fl_Color FormColour = fl_rgb_color(204, 224, 255);
const Fl_Color FrameColour = fl_rgb_color(178, 178, 178);
const Fl_Color LabelColour = fl_rgb_color(85, 85, 85);
const Fl_Color HintColour = fl_rgb_color(68, 68, 68);

// A static text: its caption drawn from the top-left corner of its bounds, on the form's
// background, with no margin (FLTK's own labels keep 3 pixels from a left edge).
class TStaticText : public Fl_Widget {
 public:
  TStaticText(int x, int y, int w, int h, const char* text, Fl_Font font, int size, Fl_Color colour)
      : Fl_Widget(x, y, w, h, text) {
    labelfont(font);
    labelsize(size);
    labelcolor(colour);
  }

 protected:
  void draw() override {
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    fl_draw(label(), x(), y() + fl_height() - fl_descent());
  }
};

// An edit box whose text starts at its top, as a borderless edit box's does, so a value sits on
// the same line as its label. (FLTK centres the line in the box, which puts it a pixel lower.)
class TEdit : public Fl_Input {
 public:
  TEdit(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}

 protected:
  void draw() override {
    if (damage() & FL_DAMAGE_ALL) draw_box(box(), color());
    fl_font(textfont(), textsize());
    const int line = fl_height();
    drawtext(x(), y(), w(), std::min(h(), line));
  }
};

struct TStaticTextRow {
  int X, Y, W, H;
  const char* Text;
  Fl_Font Font;
  int Size;
  Fl_Color Colour;
};

struct TEditRow {
  Fl_Input* TMainForm::*Edit;
  int Y;
};

}  // namespace

TMainForm::TMainForm(std::string optionsPath) : Path(std::move(optionsPath)) {
  Fl::set_font(BoldFont, "BDejaVu Sans");
  Fl::set_font(RegularFont, " DejaVu Sans");

  Window = std::make_unique<Fl_Window>(FormLeft, FormTop, ClientWidth, ClientHeight, Caption);
  Window->border(0);
  Window->color(FormColour);
  Window->xclass("vorlax-setup");
  // The game's icon, drawn by make_icons (64 x 64 RGBA); the window copies it.
  static const unsigned char iconBytes[] = {
#include "WindowIcon.inc"
  };
  const Fl_RGB_Image icon(iconBytes, 64, 64, 4);
  Window->icon(&icon);

  const TStaticTextRow texts[] = {
      {10, 10, 139, 17, "Vorlax v1.0 Setup", BoldFont, 11, LabelColour},
      {10, 35, 54, 16, "Your nick:", BoldFont, 9, LabelColour},
      {10, 50, 74, 16, "Refresh Rate:", BoldFont, 9, LabelColour},
      {10, 65, 38, 16, "VSync:", BoldFont, 9, LabelColour},
      {10, 80, 56, 16, "Bit Depth:", BoldFont, 9, LabelColour},
      {270, 50, 65, 16, "(0 .. default)", RegularFont, 9, HintColour},
      {270, 65, 213, 16, "(1 .. true;  0 .. false;  anything else .. true)", RegularFont, 9, HintColour},
      {270, 80, 259, 16, "(16 .. 16-bit;  32 .. 32-bit;  anything else .. 32-bit)", RegularFont, 9,
       HintColour},
  };
  for (const TStaticTextRow& t : texts) new TStaticText(t.X, t.Y, t.W, t.H, t.Text, t.Font, t.Size, t.Colour);

  // Created in tab order: nickname, refresh rate, vertical sync, bit depth.
  const TEditRow edits[] = {
      {&TMainForm::YourNickEdit, 35},
      {&TMainForm::RefreshRateEdit, 50},
      {&TMainForm::VSyncEdit, 65},
      {&TMainForm::BitDepthEdit, 80},
  };
  for (const TEditRow& e : edits) {
    auto* edit = new TEdit(140, e.Y, 121, 15);
    edit->box(FL_FLAT_BOX);  // no border, flat, in the form's colour
    edit->color(FormColour);
    edit->textfont(BoldFont);
    edit->textsize(9);
    edit->textcolor(LabelColour);
    edit->cursor_color(LabelColour);
    this->*e.Edit = edit;
  }

  // The grey frame along the window's edges, drawn over everything else.
  auto* frame = new Fl_Box(FL_BORDER_FRAME, 0, 0, ClientWidth, ClientHeight, nullptr);
  frame->color(FrameColour);
  Window->end();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  Opened = OpenOptions(Path);
  YourNickEdit->value(Opened.Boxes.YourNick.c_str());
  RefreshRateEdit->value(Opened.Boxes.RefreshRate.c_str());
  VSyncEdit->value(Opened.Boxes.VSync.c_str());
  BitDepthEdit->value(Opened.Boxes.BitDepth.c_str());
}

TSaveResult TMainForm::FormClose() {
  TOptionsText boxes;
  boxes.YourNick = YourNickEdit->value();
  boxes.RefreshRate = RefreshRateEdit->value();
  boxes.VSync = VSyncEdit->value();
  boxes.BitDepth = BitDepthEdit->value();
  return SaveBoxTexts(Path, Opened, boxes);
}

void TMainForm::Show() { Window->show(); }

bool TMainForm::Shown() const { return Window->shown() != 0; }

}  // namespace vorlax
