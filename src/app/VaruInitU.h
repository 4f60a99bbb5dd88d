#pragma once
class QApplication;
class TProgramFolders;
// Creates the program's long-lived objects in their fixed order, for the
// folders given (prepared), or for the program started from
// appPathOverride (the executable's folder when null).
void VaruInit(const TProgramFolders& folders);
void VaruInit(const char* appPathOverride = nullptr);
// Says that the folder of the written files could not be had (folders'
// Problem()), where and why: a box through the dialog service, and
// standard error.
void SayFoldersProblem(const TProgramFolders& folders);
// Creates the windows, runs the login and the message loop, shuts down.
int WinMain(QApplication& app);
// Stops the worker pool and the project-loading thread.
int ReleaseThreads();
