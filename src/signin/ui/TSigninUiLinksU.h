#pragma once
// Wires what the main window asks of key sign-in when it closes or leaves
// the project (a running task, unsaved sign events, ending the task, the
// project's state dropped) to the task store, its handlers and the
// central-unit link. Called once by the program's entry with the windows.
namespace plxsignui {
void LinkCoreUi();
}
