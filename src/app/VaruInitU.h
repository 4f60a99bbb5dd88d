#pragma once
class QApplication;
// Creates the program's long-lived objects in their fixed order.
void VaruInit(const char* appPathOverride = nullptr);
// Creates the windows, runs the login and the message loop, shuts down.
int WinMain(QApplication& app);
// Stops the worker pool and the project-loading thread.
int ReleaseThreads();
