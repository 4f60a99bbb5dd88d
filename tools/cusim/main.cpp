// plenvox-cusim: a simulated conference central unit on a pseudo-terminal.
// Prints the device the program should use, then takes commands on stdin
// and prints every frame the program writes.
#include "TCuSimU.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <iostream>
#include <sstream>
#include <string>

namespace {
void Help()
{
    std::puts(
        "commands:\n"
        "  sign <unit>                  sign-in key pressed at a unit\n"
        "  vote <unit> <key>            vote key pressed at a unit\n"
        "  mic open|close|wait|cancel|open2|close2|speak <unit>\n"
        "  poll                         poll the program\n"
        "  mode <mode> <max>            report the microphone mode\n"
        "  desk on|off                  keep the microphones as the mode allows\n"
        "  key <unit>                   a delegate's microphone key (desk on)\n"
        "  unitmode <mode> <max>        the mode changed at the unit (desk on)\n"
        "  volume <bass> <treble> <master>\n"
        "  flood <count> [unit-base]    that many vote keys in one write\n"
        "  raw <hex bytes...>           send bytes as given\n"
        "  garbage <n> [seed]           send n random bytes\n"
        "  silent on|off                answer nothing\n"
        "  garble on|off                garble every echo\n"
        "  drop <n>                     ignore the next n commands\n"
        "  quiet on|off                 stop/start printing received frames\n"
        "  help, quit");
}
}

int main(int argc, char** argv)
{
    int port = 1;
    if (argc > 1)
        port = std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 1;
    TCuSim sim;
    std::string err;
    if (!sim.Start(&err)) {
        std::fprintf(stderr, "plenvox-cusim: %s\n", err.c_str());
        return 1;
    }
    std::printf("PLENVOX_COM%d=%s\n", port, sim.SlavePath().c_str());
    std::fflush(stdout);

    std::atomic<bool> quiet{false}, done{false};
    std::mutex outMutex;
    size_t shown = 0;
    auto showReceived = [&] {
        std::lock_guard<std::mutex> g(outMutex);
        auto rx = sim.Received();
        for (; shown < rx.size(); ++shown)
            if (!quiet)
                std::printf("rx %s\n", TCuSim::Hex(rx[shown].Frame).c_str());
        std::fflush(stdout);
    };
    // Frames from the program are shown as they come.
    std::thread printer([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            showReceived();
        }
    });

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
            std::lock_guard<std::mutex> g(outMutex);
            Help();
        } else if (cmd == "sign") {
            int u = 0;
            ok = bool(in >> u) && sim.SendSignKey(u);
        } else if (cmd == "vote") {
            int u = 0, k = 0;
            ok = bool(in >> u >> k) && sim.SendVoteKey(u, k);
        } else if (cmd == "mic") {
            std::string what;
            int u = 0;
            ok = bool(in >> what >> u);
            if (ok) {
                if (what == "open") ok = sim.SendMicOpened(u);
                else if (what == "close") ok = sim.SendMicClosed(u);
                else if (what == "wait") ok = sim.SendMicWaiting(u);
                else if (what == "cancel") ok = sim.SendMicWaitCancelled(u);
                else if (what == "open2") ok = sim.SendMicOpened2(u);
                else if (what == "close2") ok = sim.SendMicClosed2(u);
                else if (what == "speak") ok = sim.SendSpeakRequest(u);
                else ok = false;
            }
        } else if (cmd == "poll") {
            ok = sim.SendPoll();
        } else if (cmd == "mode") {
            int m = 0, x = 0;
            ok = bool(in >> m >> x) && sim.SendMicMode(m, x);
        } else if (cmd == "desk") {
            std::string v;
            in >> v;
            sim.SetMicDesk(v != "off");
        } else if (cmd == "key") {
            int u = 0;
            ok = bool(in >> u) && sim.PressMicKey(u);
        } else if (cmd == "unitmode") {
            int m = 0, x = 0;
            ok = bool(in >> m >> x) && sim.ChangeModeAtUnit(m, x);
        } else if (cmd == "volume") {
            int b = 0, t = 0, m = 0;
            ok = bool(in >> b >> t >> m) && sim.SendVolume(b, t, m);
        } else if (cmd == "flood") {
            int n = 0, base = 1;
            ok = bool(in >> n);
            in >> base;
            std::vector<unsigned char> bytes;
            for (int i = 0; ok && i < n; ++i) {
                auto f = TCuSim::UnitFrame(0x12, base + i % 3999, 1 + i % 3);
                bytes.insert(bytes.end(), f.begin(), f.end());
            }
            ok = ok && sim.SendRaw(bytes);
        } else if (cmd == "raw") {
            std::vector<unsigned char> bytes;
            std::string h;
            while (in >> h)
                bytes.push_back(static_cast<unsigned char>(std::stoul(h, nullptr, 16)));
            ok = sim.SendRaw(bytes);
        } else if (cmd == "garbage") {
            int n = 0;
            unsigned seed = 1;
            ok = bool(in >> n);
            in >> seed;
            ok = ok && sim.SendGarbage(n, seed);
        } else if (cmd == "silent" || cmd == "garble" || cmd == "quiet") {
            std::string v;
            in >> v;
            bool on = v != "off";
            if (cmd == "silent") sim.SetSilent(on);
            else if (cmd == "garble") sim.SetGarbleEchoes(on);
            else quiet = on;
        } else if (cmd == "drop") {
            int n = 0;
            ok = bool(in >> n);
            sim.DropNext(n);
        } else {
            ok = false;
        }
        if (!ok) {
            std::lock_guard<std::mutex> g(outMutex);
            std::puts("? (type help)");
            std::fflush(stdout);
        }
    }
    done = true;
    printer.join();
    showReceived();
    return 0;
}
