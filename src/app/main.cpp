/*
 * Parses the options, starts the media session, then runs the headless or desktop program and
 * returns its result as the exit code. The session outlives either run and is released only after
 * it returns.
 */
#include <iostream>

#include "app/DesktopApp.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "platform/MediaSession.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = kolvaro::parseOptions(argc, argv, &error);
    if (!options) {
        if (!error.empty()) std::cerr << "kolvaro: " << error << "\n";
        std::cerr << kolvaro::usage();
        // An empty error means usage was printed without a complaint, so 0; a reported parse error
        // gives 2.
        return error.empty() ? 0 : 2;
    }
    // Headless: no window, no sound card.
    auto drivers = options->headless ? kolvaro::MediaSession::Drivers::Dummy : kolvaro::MediaSession::Drivers::Device;
    std::string mediaError;
    auto media = kolvaro::MediaSession::start(drivers, &mediaError);
    if (!media) {
        std::cerr << "kolvaro: " << mediaError << "\n";
        return 1;
    }
    int rc = options->headless ? kolvaro::runHeadless(*options) : kolvaro::runDesktop(*options);
    media.reset();  // fonts closed, then the libraries
    return rc;
}
