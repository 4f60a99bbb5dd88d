#pragma once
// Wires what the main window asks of key sign-in when it closes (a running
// task, unsaved sign events, ending the task) to the task store and the
// central-unit link. Called once by the program's entry with the windows.
namespace plxsignui {
void LinkCoreUi();
}
