/*
 * Joins a terminal user to a simulator: a printer thread polls the peer's record every 50 ms and
 * prints new frames, while the calling thread reads stdin line by line and runs each command. Both
 * print under one mutex, so their lines do not mix. The peer must have been started beforehand,
 * since its device path is printed first.
 */
#include "TSimConsoleU.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace plxsim {
int RunConsole(TPtyPeer& pty, int port, const TConsole& console)
{
    std::printf("PLENVOX_COM%d=%s\n", port, pty.SlavePath().c_str());
    // Flushed so that a script reading through a pipe gets the path at once.
    std::fflush(stdout);

    std::atomic<bool> quiet{false}, done{false};
    std::mutex outMutex;
    // Index of the first frame not yet handled, touched under outMutex. Frames that arrive while
    // quiet is on advance it too, so they are not printed later.
    std::size_t shown = 0;
    auto showReceived = [&] {
        std::lock_guard<std::mutex> g(outMutex);
        auto rx = pty.Received();
        for (; shown < rx.size(); ++shown)
            if (!quiet)
                std::printf("rx %s\n", TPtyPeer::Hex(rx[shown].Frame).c_str());
        std::fflush(stdout);
    };
    // Frames from the program are shown as they come.
    std::thread printer([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            showReceived();
        }
    });
    auto help = [&] {
        std::lock_guard<std::mutex> g(outMutex);
        std::printf("commands:\n%s"
                    "  raw <hex bytes...>           send bytes as given\n"
                    "  garbage <n> [seed]           send n random bytes\n"
                    "  quiet on|off                 stop/start printing received frames\n"
                    "  help, quit\n",
                    console.Help);
        std::fflush(stdout);
    };

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd))
            continue;
        bool ok = true;
        if (cmd == "quit" || cmd == "exit") {
            break;
        } else if (cmd == "help") {
            help();
        } else if (cmd == "raw") {
            // All the bytes are parsed before anything is sent, so a word that is not hex sends
            // nothing. Just the low byte of each value is kept: 1FF goes out as FF.
            std::vector<unsigned char> bytes;
            std::string h;
            try {
                while (in >> h)
                    bytes.push_back(static_cast<unsigned char>(std::stoul(h, nullptr, 16)));
                ok = pty.Write(bytes);
            } catch (const std::exception&) {
                ok = false;
            }
        } else if (cmd == "garbage") {
            int n = 0;
            unsigned seed = 1;
            // The result is taken before the seed is read, so leaving the seed out is no error and
            // keeps it at 1.
            ok = bool(in >> n);
            in >> seed;
            ok = ok && pty.WriteGarbage(n, seed);
        } else if (cmd == "quiet") {
            std::string v;
            in >> v;
            quiet = v != "off";
        } else {
            ok = console.Command && console.Command(cmd, in);
        }
        if (!ok) {
            std::lock_guard<std::mutex> g(outMutex);
            std::printf("? (type help)\n");
            std::fflush(stdout);
        }
    }
    done = true;
    printer.join();
    // Shows what came after the printer's last round.
    showReceived();
    return 0;
}
}
