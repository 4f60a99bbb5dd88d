#pragma once
class QApplication;
class TProgramFolders;
// Creates the program's long-lived objects in their fixed order, for the
// folders given (prepared), or for the program started from
// appPathOverride (the executable's folder when null).
void VaruInit(const TProgramFolders& folders);
void VaruInit(const char* appPathOverride = nullptr);
// Prepares the folders of the written files; when they cannot be had, says
// where and why (a box, and standard error) and answers false: the program
// does not go on.
bool FoldersUsable(TProgramFolders& folders);
// Creates the windows, runs the login and the message loop, shuts down.
int WinMain(QApplication& app);
// Stops the worker pool and the project-loading thread.
int ReleaseThreads();
