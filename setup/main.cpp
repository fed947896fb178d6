// vorlax-setup: the options dialog. Shows the nickname and the display settings of the options
// file the game reads (Data/Options.txt, or for an installed game the player's own copy) and
// writes them back however the window is closed: the window manager's close, Escape, or a
// termination signal (SIGTERM, SIGINT, SIGHUP).
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/DataFolder.h"
#include "setup/SetupUnit.h"

using namespace vorlax;

namespace {

volatile std::sig_atomic_t Terminated = 0;
int SignalPipe[2] = {-1, -1};

// Only notes the signal; the main loop closes the window and saves.
void OnTerminationSignal(int) {
  const int saved = errno;
  Terminated = 1;
  [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], "x", 1);
  errno = saved;
}

// The loop woke for a signal: every window goes (a message box too), which ends the loop.
void OnSignalPipe(int fd, void*) {
  char buf[16];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  while (Fl_Window* w = Fl::first_window()) w->hide();
}

bool CatchTerminationSignals() {
  if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction sa {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP})
    if (::sigaction(sig, &sa, nullptr) != 0) return false;
  // A write beyond the file size limit fails with an error (reported below) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}

// Tells the player, in a box unless a signal is ending the program, and on standard error.
void Report(const std::string& text) {
  std::fprintf(stderr, "vorlax-setup: %s\n", text.c_str());
  if (!Terminated) fl_alert("%s", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0;
    std::fprintf(help ? stdout : stderr,
                 "Usage: vorlax-setup [--help]\n\n"
                 "Edits the nickname and the display settings in the options file the game reads:\n"
                 "Data/Options.txt (in the working directory, or beside the program), or for an\n"
                 "installed game $XDG_CONFIG_HOME/vorlax/Options.txt (default ~/.config). Closing\n"
                 "the window saves them.\n");
    return help ? 0 : 2;
  }
  if (!CatchTerminationSignals()) {
    std::perror("vorlax-setup: cannot catch termination signals");
    return 1;
  }
  fl_message_title_default("Vorlax Setup");

  const TLocateResult located = LocateFolders();
  if (located.Error) {
    std::fprintf(stderr, "vorlax-setup: %s\n", located.Error->c_str());
    return 1;
  }
  // A new player of an installed game starts from the shipped options, as the game does.
  if (const std::optional<std::string> problem = PrepareOptionsFile(located.Folders)) {
    Report("The options cannot be prepared: " + *problem + ".");
    return 1;
  }
  TMainForm form(located.Folders.OptionsFile);
  form.FormCreate();
  form.Show();
  Fl::add_fd(SignalPipe[0], FL_READ, OnSignalPipe);
  if (form.OptionsUnreadable())
    Report(form.OptionsPath() +
           " exists but could not be read.\nThe boxes show the default values, and closing will not "
           "save over the file.");
  while (!Terminated && form.Shown()) Fl::wait();

  errno = 0;
  const TSaveResult result = form.FormClose();
  const int why = errno;
  switch (result) {
    case TSaveResult::Saved:
      return 0;
    case TSaveResult::NotRead:
      std::fprintf(stderr, "vorlax-setup: %s was not saved: it could not be read.\n",
                   form.OptionsPath().c_str());
      return 1;
    case TSaveResult::NotWritten:
      Report("The options could not be saved to " + form.OptionsPath() +
             (why != 0 ? std::string(": ") + std::strerror(why) : std::string()) +
             ".\nThe file was left as it was.");
      return 1;
  }
  return 1;
}
