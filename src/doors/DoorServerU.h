#pragma once
// The door server's entry points for the rest of the program.
//
// Handlers (RegisterDoorServerHandlers, before the workers start):
//   0x8202  ACK_ONLINE to every door (the online timer)
//   0x8203  a terminal answered a queued token (a tagDoorSendBack, freed)
//   0x8206  scan the rings
//   0x8207  the online flags afresh, then 0x820A to the sign-in control window
//   0x8308  ACK_REFLASH_NUM with the counts to every door (a tagDoorCounts, freed)
//   0x82FD, 0x8301-0x8307  the download, one token per terminal answer (a
//           tagDoorAddress, freed)
// The remote sign-in handlers (start, continue, end, a door sign-in) reach
// the doors through the door link installed by InstallDoorServer.
#include <memory>

class TDoorCodeUnit;
class TDoorDisplay;
class TDoorTcpSvrCon;
class TDoorTcpSvrConOpt;
class TMsgCon;

void RegisterDoorServerHandlers();

// Makes the program's door objects (g_DoorCodeUnit, g_DoorTcpSvrCon on the
// port of the settings or of the environment variable PLENVOX_DOOR_PORT, g_DoorDisplay, g_DoorTcpSvrConOpt), wires them
// together, installs the door link of remote sign-in and the door records'
// reload hook. UI thread, once at start-up.
void MakeDoorServer();
// Wires given objects the same way (tests, benchmarks): the server's rings
// and registered addresses come from opt, remote sign-in reaches opt and display.
void WireDoorServer(TDoorTcpSvrCon* server, TDoorTcpSvrConOpt* opt, TDoorDisplay* display);

// The main window's first show: the server starts and the timers run. Later
// calls do nothing (0). 1, -1. A failure is not shown here, so that the
// other links start without waiting for the operator:
// DoorServerReportStartFailure shows it afterwards.
int DoorServerStartOnShow();
// The box of a server the first show could not start, when it is still not
// listening.
void DoorServerReportStartFailure();
// The connection window's retry: starts the server when it is not
// listening. 1, -1 (the failure shown).
int DoorServerStart();

namespace plxdoorload {
// Load step 19: the door display's doors. 1, -1.
int LoadDoorDisplay();
// Load step 20: the door server's send buffers and rings (both), then the
// online flags are queued afresh. 1, -1.
int LoadDoorServer();
}
