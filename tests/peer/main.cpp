// The test game server as a program: for playing by hand, and for end-to-end scripts,
// which it runs itself against its own port (--exec).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"

namespace {

const char* kUsage =
    "usage: kolvaro-peer [--port N] [--offer ID:END] [--refuse-logins N] [--drop-after BYTES]\n"
    "                    [--stall N] [--stall-ms MS] [--garbage N] [--oversized N] [--single-bytes]\n"
    "                    [--duplicates N] [--duplicate-answers] [--no-dedupe]\n"
    "                    [--expect-logins N] [--expect-reports N] [--expect-credits N]\n"
    "                    [--quiet] [--exec PROGRAM ARGS...]\n"
    "Listens on 127.0.0.1 (port 0: any free port). --duplicates sends the first N answers\n"
    "twice, --duplicate-answers every answer; --no-dedupe credits an order id or a result\n"
    "report again each time it is sent. With --exec it runs the program with KOLVARO_SERVER\n"
    "set to its address, then exits with the program's status, or 1 when fewer logins,\n"
    "credited result reports or credited store payments than expected arrived.\n";

// The signal handler only sets this flag, a type it may write safely. The waiting loop in main
// polls it every 100 ms.
volatile std::sig_atomic_t gStop = 0;

// Accepts text only when strtol consumed all of it: "12" passes, "12x" stops at the x and fails.
// Empty text needs its own check, since there end already points at the terminator. out is written
// even when the answer is false.
bool number(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return text[0] != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    kolvaro::peer::Misbehaviour bad;
    // The expectations start at -1, which the checks after the run read as not asked for. An offer
    // id of 0 leaves the server without an offer.
    long port = 65065, expectReports = -1, expectLogins = -1, expectCredits = -1, offerId = 0, offerEnd = 0;
    bool quiet = false;
    std::vector<char*> program;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        long v = 0;
        // Takes the argument after the option and moves i past it, so the loop doesn't read the
        // number as an option. A missing or malformed number ends the process with status 2.
        auto value = [&](long& out) {
            if (i + 1 >= argc || !number(argv[i + 1], out)) {
                std::cerr << a << " needs a number\n" << kUsage;
                std::exit(2);
            }
            ++i;
        };
        if (a == "--port") value(port);
        else if (a == "--refuse-logins") value(v), bad.refuseLogins = static_cast<int>(v);
        else if (a == "--drop-after") value(bad.dropAfterBytes);
        else if (a == "--stall") value(v), bad.stallAnswers = static_cast<int>(v);
        else if (a == "--stall-ms") value(v), bad.stallMs = static_cast<int>(v);
        else if (a == "--garbage") value(v), bad.garbageFrames = static_cast<int>(v);
        else if (a == "--oversized") value(v), bad.oversizedFrames = static_cast<int>(v);
        else if (a == "--duplicates") value(v), bad.duplicateAnswers = static_cast<int>(v);
        else if (a == "--duplicate-answers") bad.duplicateAnswers = kolvaro::peer::kEveryAnswer;
        else if (a == "--no-dedupe") bad.creditEveryCopy = true;
        else if (a == "--single-bytes") bad.singleBytes = true;
        else if (a == "--expect-reports") value(expectReports);
        else if (a == "--expect-logins") value(expectLogins);
        else if (a == "--expect-credits") value(expectCredits);
        else if (a == "--quiet") quiet = true;
        else if (a == "--offer" && i + 1 < argc && std::sscanf(argv[i + 1], "%ld:%ld", &offerId, &offerEnd) == 2) ++i;
        else if (a == "--exec" && i + 1 < argc) {
            // Everything after --exec belongs to the program, so the server's own options must
            // come before it: "--quiet --exec game --port 5" runs game with "--port 5". The null
            // ends the list, as execvp requires.
            program.assign(argv + i + 1, argv + argc);
            program.push_back(nullptr);
            break;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    // A port given with --port is overridden here; the program learns the real one from
    // KOLVARO_SERVER.
    if (!program.empty()) port = 0;

    kolvaro::peer::GameServer server(bad, !quiet);
    if (offerId > 0) server.setOffer(static_cast<uint32_t>(offerId), static_cast<uint64_t>(offerEnd));
    int at = 0;
    try {
        at = server.start(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << ": " << e.what() << "\n";
        return 2;
    }
    std::string address = "127.0.0.1:" + std::to_string(at);
    // endl flushes, so a script reading this through a pipe gets the address while the server is
    // still running.
    std::cout << "LISTENING " << address << std::endl;

    if (program.empty()) {
        std::signal(SIGINT, [](int) { gStop = 1; });
        std::signal(SIGTERM, [](int) { gStop = 1; });
        while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
    }

    pid_t child = fork();
    if (child == 0) {
        // Set in the child only, replacing any value inherited from the caller.
        setenv("KOLVARO_SERVER", address.c_str(), 1);
        execvp(program[0], program.data());
        std::perror(program[0]);
        // Reached only when execvp failed. _exit leaves without running the exit handlers and
        // static destructors copied from the parent, and the parent passes 127 on as its own
        // status.
        _exit(127);
    }
    int status = 0;
    // Blocks this thread until the program ends; the server goes on answering on its own thread.
    waitpid(child, &status, 0);
    auto state = server.state();
    server.stop();
    std::cout << "PEER: " << state.connections << " connections, " << state.logins << " logins, " << state.syncs
              << " syncs, " << state.reports.size() << " result reports (" << state.creditedReports << " credited), " << state.payments
              << " payments (" << state.creditedPayments << " credited)" << std::endl;
    // A program ended by a signal has no exit status, so it counts as 1. Its own failure comes
    // before the expectations, which are checked only after a status of 0.
    if (!WIFEXITED(status)) return 1;
    if (WEXITSTATUS(status) != 0) return WEXITSTATUS(status);
    // Expectations are minimums: with --expect-logins 2, three logins pass and one fails.
    if (expectLogins >= 0 && state.logins < expectLogins) {
        std::cerr << "expected " << expectLogins << " logins, the server got " << state.logins << "\n";
        return 1;
    }
    // Compares credited reports, not received ones: a report sent twice counts once here unless
    // --no-dedupe is given.
    if (expectReports >= 0 && state.creditedReports < expectReports) {
        std::cerr << "expected " << expectReports << " result reports, the server credited " << state.creditedReports
                  << "\n";
        return 1;
    }
    if (expectCredits >= 0 && state.creditedPayments < expectCredits) {
        std::cerr << "expected " << expectCredits << " credited payments, the server credited "
                  << state.creditedPayments << "\n";
        return 1;
    }
    return 0;
}
