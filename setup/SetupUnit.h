// The setup dialog: one borderless window with the nickname and the three display settings of
// the options file in four boxes. The boxes are filled when the form is created and written back
// when it closes.
#pragma once

#include <memory>
#include <string>

#include "setup/OptionsEditing.h"

class Fl_Window;
class Fl_Input;

namespace vorlax {

class TMainForm {
 public:
  // Builds the window and its controls (not yet shown) for the options file at `optionsPath`.
  explicit TMainForm(std::string optionsPath);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Reads YourNick, RefreshRate, VSync and BitDepth into the four boxes, in that order.
  void FormCreate();
  // True when the options file exists but could not be read: the boxes then show the key names
  // and FormClose will not save over the file.
  bool OptionsUnreadable() const { return Opened.Unreadable; }
  // Writes the boxes the player changed (and keys missing from the file) to the options file,
  // editing it in place.
  TSaveResult FormClose();

  void Show();
  bool Shown() const;
  const std::string& OptionsPath() const { return Path; }

 private:
  std::string Path;
  TOpenedOptions Opened;
  std::unique_ptr<Fl_Window> Window;
  Fl_Input* YourNickEdit = nullptr;  // owned by Window
  Fl_Input* RefreshRateEdit = nullptr;
  Fl_Input* VSyncEdit = nullptr;
  Fl_Input* BitDepthEdit = nullptr;
};

}  // namespace vorlax
