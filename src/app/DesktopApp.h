#pragma once

#include "app/Options.h"

namespace kolvaro {

// The game in a window: the mouse is the finger, Escape is the Back key,
// losing focus or minimising sends the game to the background, F11 toggles full screen.
int runDesktop(const Options& options);

}  // namespace kolvaro
