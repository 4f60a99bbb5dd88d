#pragma once
// File copy and the desktop's "open" action.
#include "TReplaceFileU.h"

#include <functional>
#include <string>

namespace plxfile {
// Copies a file, replacing the target, by ReplaceFile; false (with the
// reason) on failure.
bool CopyFileOverwrite(const std::string& from, const std::string& to, std::string* error = nullptr);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// The folder of the running executable, ending in '/'.
std::string ExecutableDir();
// The user's home folder: $HOME, else the account's own entry (never "/");
// empty when neither names one.
std::string HomeDir();

// Opens a document, or a web address (http, https, mailto), with the
// desktop's default program. False when it could not be opened: no
// program for the file's type, or none to start it with. Tests replace the
// opener to record what would be opened.
using TOpener = std::function<bool(const std::string&)>;
bool ShellOpen(const std::string& path);
TOpener SetShellOpener(TOpener opener);
}
