// What the files' three sources share: the fault seam and the front end's say during long work,
// and the folder calls and the atomic replacement that closing an output file uses.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace pc::files_detail {

// The error number injected for this file's name and operation, if any.
std::optional<int> InjectedFault(const TextFile& file, FileOperation op);

// Lets the front end end the program during a long read or before a file takes its name.
void LetFrontEndEnd();

// Runs the replacement hook (tests) where one is set.
void RunReplacementHook();

// The folder a file lives in, opened for the calls relative to it; -1 with errno when it cannot
// be.
FileHandle OpenFolder(const TextFile& file);

// The file's name inside its folder.
std::string EntryName(const TextFile& file);

// Whether a folder or file may be written: some write permission bit is set (whoever this
// process runs as: root passes every access check) and this process is allowed to.
bool MayWrite(int folder, const char* entry, const struct stat& info, int how);
bool FolderWritable(int folder);

// Writes `bytes` into the regular file `entry` of `folder` in place: it keeps its inode, mode and
// owner. Never follows a link; a file that is not regular (any more) is not touched.
bool WriteInPlace(int folder, const std::string& entry, const std::vector<std::uint8_t>& bytes);

// Replaces `entry` of `folder` with a new regular file holding `bytes`: written under a scratch
// name, then renamed over the name (over a link, the link itself goes). An old regular file's
// permission bits (and owner, where this process may set it) are kept. *denied: the scratch file
// could not be made because the folder forbids it.
bool Replace(int folder, const std::string& entry, const std::vector<std::uint8_t>& bytes,
             bool* denied);

}  // namespace pc::files_detail
