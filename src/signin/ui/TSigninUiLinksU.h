#pragma once
// Wires what the main window asks of key sign-in when it closes or leaves
// the project (a running task, unsaved sign events, ending the task, the
// project's state dropped) to the task store, its handlers and the
// central-unit link. Called once by the program's entry with the windows.
#include <string>

namespace plxsignui {
void LinkCoreUi();
// What the sign-in detail save window tells once a save has finished, in
// place of its usual confirmation: the sign-ins it could not write, task by
// task (a warning), or, when the operator asked, that there was nothing to
// save (of remote sign-in while the sign-in control window is in remote
// mode); empty when the confirmation says it all.
std::string DetailSaveOutcome(bool asked, bool& warning);
}
