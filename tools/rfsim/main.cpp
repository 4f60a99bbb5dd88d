// plenvox-rfsim: a simulated RF card reader on a pseudo-terminal. Prints the
// device the program should use, then takes commands on stdin and prints
// every frame the program writes.
#include "TRfSimU.h"
#include "TSimConsoleU.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    int port = 2;
    // atoi gives 0 for text that is not a number, so a missing, non-numeric, zero or negative
    // argument leaves the port at 2.
    if (argc > 1 && std::atoi(argv[1]) > 0)
        port = std::atoi(argv[1]);
    TRfSim sim;
    std::string err;
    if (!sim.Start(&err)) {
        std::fprintf(stderr, "plenvox-rfsim: %s\n", err.c_str());
        return 1;
    }
    plxsim::TConsole console;
    console.Name = "plenvox-rfsim";
    console.Help =
        "  card <16 hex digits>         lay a card on the reader (reported once)\n"
        "  send <16 hex digits>         send a card frame nobody asked for\n"
        "  badcrc <16 hex digits>       send a card frame with a wrong CRC\n"
        "  status <hex>                 send a status frame\n"
        "  nocard <hex>                 the status that answers a read with no card\n"
        "  silent on|off                answer nothing\n"
        "  garble on|off                garble every answer\n";
    // The handler holds sim by reference, which works because sim outlives the RunConsole call
    // below. A command without an argument leaves v empty.
    console.Command = [&sim](const std::string& cmd, std::istringstream& in) {
        std::string v;
        in >> v;
        // Turns 16 digits into 8 bytes, two digits per byte: "04A1" at the front gives out[0] =
        // 0x04 and out[1] = 0xA1. A pair that stoul cannot parse throws to the catch below.
        auto card = [&v](TRfSim::TCard& out) {
            if (v.size() != 16)
                return false;
            for (std::size_t i = 0; i < 8; ++i)
                out[i] = static_cast<unsigned char>(std::stoul(v.substr(2 * i, 2), nullptr, 16));
            return true;
        };
        try {
            TRfSim::TCard c{};
            // LayCard gets the raw text, while send and badcrc decode it first and send nothing if
            // the length is wrong.
            if (cmd == "card")
                return sim.LayCard(v);
            if (cmd == "send")
                return card(c) && sim.SendCard(c);
            if (cmd == "badcrc")
                return card(c) && sim.SendCardBadCrc(c);
            // The cast keeps the low eight bits, so "1FF" sends 0xFF.
            if (cmd == "status")
                return !v.empty() && sim.SendStatus(static_cast<unsigned char>(std::stoul(v, nullptr, 16)));
            if (cmd == "nocard") {
                // An empty argument makes stoul throw before the setter runs, so the old status
                // stays.
                sim.SetNoCardStatus(static_cast<unsigned char>(std::stoul(v, nullptr, 16)));
                return true;
            }
            if (cmd == "silent" || cmd == "garble") {
                // Only the exact word "off" clears the flag; a bare "silent" sets it.
                auto set = cmd == "silent" ? &TRfSim::SetSilent : &TRfSim::SetGarble;
                (sim.*set)(v != "off");
                return true;
            }
        } catch (const std::exception&) {
        }
        // Unknown commands and failed number parsing both end here.
        return false;
    };
    return plxsim::RunConsole(sim, port, console);
}
