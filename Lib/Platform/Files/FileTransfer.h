#pragma once
#include <string>

// Moving and copying files without ever replacing what is already there.
// Paths are byte paths of the file system; links are moved or copied as
// links' targets never are followed. Each call gives the reason of a
// failure in `error` (when given). The target's folder must exist.

// Why a transfer failed: the target exists, or anything else.
enum class TransferResult { Ok, TargetExists, Failed };

// Copies a plain file to a new name: the bytes go into a temporary file
// beside the target, are synced, and take the target's name only when no
// file of that name exists. The copy is read back and compared with the
// source before the call reports success; a bad copy is removed.
TransferResult CopyFileNoReplace(const std::string& source, const std::string& target, std::string* error = nullptr);

// Moves a file, folder or link to a new name that must not exist. Within a
// file system this is one rename; across file systems a plain file is
// copied (as by CopyFileNoReplace, read back and compared) and only then is
// the source removed. Folders and links are not moved across file systems.
TransferResult MoveNoReplace(const std::string& source, const std::string& target, std::string* error = nullptr);
