#pragma once
// The program's windows: created once in their fixed order (the main window
// first, the login window second), hidden until used.
void CreateAppWindows();
// Shows the login window modally; true when the login succeeded.
bool RunLogin();
void ShowMainWindow();
void DestroyAppWindows();
