#pragma once
// Codes of the sign-in control window's own requests: the controlled
// sign-in of one unit and the projection of the key or remote sign-in.
namespace plxsignctl {
constexpr int kCtrlSign = 0x821C;        // data: the unit number (1..4095)
constexpr int kProjectKeySign = 0x81F3;
constexpr int kProjectRemoteSign = 0x81F4;
}

namespace plxsignctl {
// The door records and the door display (posted to the sign-in control window).
constexpr int kDoorsLoaded = 0x81A0;
constexpr int kDoorStepDone = 0x81F6;
constexpr int kDoorsOnline = 0x820A;
}

namespace plxsignctl {
// A key or remote task's state cannot be written to the project file: it is
// kept and written when the file can be (posted once per run of refusals).
constexpr int kStatesUnstored = 0x830B;
}
