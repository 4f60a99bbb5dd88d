#pragma once
// The console of a simulator program: prints the device the program should
// use, shows every frame the program writes as it comes ("rx <hex>"), and
// reads commands from stdin. The commands every simulator knows are handled
// here (raw <hex bytes...>, garbage <n> [seed], quiet on|off, help, quit);
// the rest go to the simulator's own handler, which answers false for a
// command it does not know or cannot carry out.
#include "TPtyPeerU.h"

#include <functional>
#include <sstream>
#include <string>

namespace plxsim {
struct TConsole {
    const char* Name = "";            // the program's name, for errors
    const char* Help = "";            // the simulator's own commands
    std::function<bool(const std::string& cmd, std::istringstream& args)> Command;
};

// Runs the console until stdin ends or "quit"; the exit status of main.
int RunConsole(TPtyPeer& pty, int port, const TConsole& console);
}
