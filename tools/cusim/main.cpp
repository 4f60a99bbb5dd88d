// plenvox-cusim: a simulated conference central unit on a pseudo-terminal.
// Prints the device the program should use, then takes commands on stdin
// and prints every frame the program writes.
#include "TCuSimU.h"
#include "TSimConsoleU.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int port = 1;
    // A missing, zero, negative or non-numeric argument gives port 1, as atoi returns 0 for text
    // without a leading number.
    if (argc > 1)
        port = std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 1;
    TCuSim sim;
    std::string err;
    // The simulator must be running before the console starts, because the commands write through
    // it.
    if (!sim.Start(&err)) {
        std::fprintf(stderr, "plenvox-cusim: %s\n", err.c_str());
        return 1;
    }
    plxsim::TConsole console;
    console.Name = "plenvox-cusim";
    console.Help =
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
        "  silent on|off                answer nothing\n"
        "  garble on|off                garble every echo\n"
        "  drop <n>                     ignore the next n commands\n";
    // Returns false for an unknown command, a missing or unreadable argument and a failed write
    // alike. It holds sim by reference, so sim must outlive the console, which it does as a local
    // of main.
    console.Command = [&sim](const std::string& cmd, std::istringstream& in) {
        if (cmd == "sign") {
            int u = 0;
            // The number is read first; if that fails, nothing is sent.
            return bool(in >> u) && sim.SendSignKey(u);
        }
        if (cmd == "vote") {
            int u = 0, k = 0;
            return bool(in >> u >> k) && sim.SendVoteKey(u, k);
        }
        if (cmd == "mic") {
            std::string what;
            int u = 0;
            if (!(in >> what >> u))
                return false;
            // These words only send the frame. To have the desk keep track of the microphone, use
            // key instead.
            if (what == "open") return sim.SendMicOpened(u);
            if (what == "close") return sim.SendMicClosed(u);
            if (what == "wait") return sim.SendMicWaiting(u);
            if (what == "cancel") return sim.SendMicWaitCancelled(u);
            if (what == "open2") return sim.SendMicOpened2(u);
            if (what == "close2") return sim.SendMicClosed2(u);
            if (what == "speak") return sim.SendSpeakRequest(u);
            return false;
        }
        if (cmd == "poll")
            return sim.SendPoll();
        if (cmd == "mode") {
            int m = 0, x = 0;
            return bool(in >> m >> x) && sim.SendMicMode(m, x);
        }
        if (cmd == "desk") {
            std::string v;
            in >> v;
            // Whatever isn't "off" counts as on, a missing word included. Repeating "desk on" also
            // clears the desk.
            sim.SetMicDesk(v != "off");
            return true;
        }
        if (cmd == "key") {
            int u = 0;
            return bool(in >> u) && sim.PressMicKey(u);
        }
        if (cmd == "unitmode") {
            int m = 0, x = 0;
            // Unlike mode, which only sends the report, this also changes the simulator's mode and
            // switches its microphones off.
            return bool(in >> m >> x) && sim.ChangeModeAtUnit(m, x);
        }
        if (cmd == "volume") {
            int b = 0, t = 0, m = 0;
            return bool(in >> b >> t >> m) && sim.SendVolume(b, t, m);
        }
        if (cmd == "flood") {
            // The base is optional: if the line ends after the count, the second read fails and
            // base stays 1.
            int n = 0, base = 1;
            if (!(in >> n))
                return false;
            in >> base;
            std::vector<unsigned char> bytes;
            for (int i = 0; i < n; ++i) {
                // Units run through 3999 numbers from the base and then start over, while the keys
                // go 1, 2, 3, 1. With base 1, the 3999th frame is for unit 3999 and the 4000th for
                // unit 1 again.
                auto f = TCuSim::UnitFrame(0x12, base + i % 3999, 1 + i % 3);
                bytes.insert(bytes.end(), f.begin(), f.end());
            }
            // One write for the whole run, so the program meets the frames back to back.
            return sim.SendRaw(bytes);
        }
        if (cmd == "silent" || cmd == "garble") {
            std::string v;
            in >> v;
            if (cmd == "silent")
                sim.SetSilent(v != "off");
            else
                sim.SetGarbleEchoes(v != "off");
            return true;
        }
        if (cmd == "drop") {
            int n = 0;
            if (!(in >> n))
                return false;
            // Sets the count and doesn't add to it, so "drop 0" calls off what is left of an
            // earlier one.
            sim.DropNext(n);
            return true;
        }
        return false;
    };
    return plxsim::RunConsole(sim, port, console);
}
