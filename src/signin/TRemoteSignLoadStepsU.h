#pragma once
// Load steps of remote sign-in and of the sign-in seat map. 1 loaded, -1
// failed (the attempt stops there; also when the object does not exist).
namespace plxsignload {
// Step 18 (0x81DB / 0x81DC / 0x81DD): the remote tasks, then every task's
// delegates (whose failure does not stop the load: the lists stay as they
// were).
int LoadRemoteSignTasks();
// Step 13 (0x81F0 / 0x81F1 / 0x81F2): the sign-in seat map's seats and hall plan.
int LoadSignCtrlArrange();
}
