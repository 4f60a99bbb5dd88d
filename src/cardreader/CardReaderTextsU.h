#pragma once
// The texts the card reader's port shows, taken from the language table when
// one is loaded (built-in Chinese texts otherwise: tests, tools).
#include <cstdint>
#include <string>

class TRFComControl;

namespace rftext {
// Caption of every message box (Msg0).
std::string Caption();
// The card reader's port cannot be opened: "Card reader: " and the central
// unit's text of a port that cannot be opened, with the port number.
std::string OpenFailed(int port);
// The card reader's port is held by another program (or another port of
// this one), with the port number.
std::string PortInUse(int port);
// 4 data bits and 1.5 stop bits are refused.
std::string NoFourDataBits();
std::string NoOneAndHalfStopBits();
// The reader's state in the card-issuing window's status line: the settings
// refused (when any), then the port's state; an open port whose reader has
// not answered for a step or longer is silent for the whole seconds; a port
// that went away is said to be disconnected until it is opened again.
// problem: whether the state is one the operator has to act on.
std::string ReaderState(const TRFComControl& port, std::int64_t quietMs, bool* problem = nullptr);
}
