// The one main of every benchmark program: log lines off so the figures stay
// readable, and dummy audio for the programs that play sounds.
#include <benchmark/benchmark.h>

#include "platform/Log.h"
#include "platform/MediaSession.h"

int main(int argc, char** argv) {
    kolvaro::Log::setEcho(false);
    auto media = kolvaro::MediaSession::start(kolvaro::MediaSession::Drivers::Dummy);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
