#pragma once
// The texts the central-unit link shows, taken from the language table
// (section MessageDlg) when one is loaded.
#include <string>

namespace cutext {
// Caption of the link's message boxes (Msg0).
std::string Caption();
// The port cannot be opened: Msg9, a blank, the port number, a blank, Msg161.
std::string OpenFailed(int port);
// The port exists but another program (or another port of this one) holds
// it, with the port number.
std::string PortInUse(int port);
}
