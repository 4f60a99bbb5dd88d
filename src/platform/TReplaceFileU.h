#pragma once
// Files written over others, one way for all (no Qt: the legacy workbook
// reader's helper process writes its settings through it too).
#include <functional>
#include <string>

namespace plxfile {
// Every file the program writes over one that may exist (project copies,
// settings, exports, saved logs) is written in one way: under a temporary
// name beside the target (".<name>.<pid>.<n>.tmp"), flushed to disk, renamed
// into place and the rename flushed, so the target is at every moment
// either the old file or the whole new one, never a cut copy; a failure on
// the way leaves the target as it was and no temporary file behind.
// Temporaries that writers killed on the way left beside the same target
// are removed. A link as the target has its file replaced, the link kept.
//
// write fills the (existing, empty) temporary file; false with the reason
// when it could not. mayCommit, when given, is asked once the new file is on
// disk, just before it takes the target's name: false (with the reason)
// keeps the target as it is. After a failure errno holds the system's error
// of the step of its own that failed (making the temporary, flushing it,
// the rename), 0 when write or mayCommit refused.
using TWriteTemp = std::function<bool(const std::string& tempPath, std::string* error)>;
using TMayCommit = std::function<bool(std::string* error)>;
bool ReplaceFile(const std::string& target, const TWriteTemp& write, std::string* error = nullptr,
                 const TMayCommit& mayCommit = nullptr);
// The bytes as the target's new contents, by ReplaceFile.
bool WriteFileReplacing(const std::string& target, const std::string& bytes, std::string* error = nullptr);
}
