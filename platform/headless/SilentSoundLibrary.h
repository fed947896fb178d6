// A sound library that plays nothing and opens no device, for the headless runner: samples load
// (a WAVE file that can be read), music streams open as the mixer opens them, when their MP3
// frames or, for a file named .wav, their WAVE header tell a length, and a playing track's
// position follows the clock, so the game changes tracks as it would when heard.
#pragma once

#include <functional>
#include <memory>

#include "platform/SoundLibrary.h"

namespace vorlax {

// `clock` gives seconds on any steady scale; without it the steady clock is used.
std::unique_ptr<SoundLibrary> MakeSilentSoundLibrary(std::function<double()> clock = {});

}  // namespace vorlax
