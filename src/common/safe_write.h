// The one way files are written: a save either replaces the old file whole or
// leaves it as it was, and leaves nothing else behind.
//
// A regular file (or a new name) is written to an unnamed temporary file in
// the target's folder (O_TMPFILE) that gets its name only when complete, so
// even a killed process leaves nothing. Where the file system has no unnamed
// files, a named one beside the target is used and renamed over it; its name
// is registered so that removeRegisteredTemporaryFiles() (called from the
// SIGINT/SIGTERM handlers installed by removeTemporaryFilesOnSignals()) can
// delete it. A new file's mode follows the umask; a replaced file keeps its
// mode. A symbolic link is followed and its target replaced; the link stays.
// A named pipe or a character device is written straight into. A file whose
// permissions forbid writing it (for root: a file nobody may write) is never
// replaced: the save is refused with a message saying so.
//
// Thread safety: a SafeWriter belongs to one thread; the signal registry may
// be used from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/status.h"

namespace ym {

class SafeWriter {
public:
    SafeWriter() = default;
    ~SafeWriter() { abandon(); }
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    // Looks at path (refusing folders, block devices, names ending in "/",
    // missing folders, write-protected files) and opens what the data will go to. Opening a named
    // pipe waits for a reader, as a shell's redirection does.
    Status open(const std::string& path);
    // Appends all of data; errno-style message naming the path on failure.
    Status write(const void* data, size_t size);
    // Flushes, gives the file its mode and its name. The writer is closed
    // afterwards whatever the result; on failure the old file is untouched.
    Status commit();
    // Drops what was written; the old file stays.
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    // The descriptor written to (for positioned writes into a seekable file).
    int fd() const { return fd_; }
    // True for a temporary (regular) file, false when writing straight into a pipe or device.
    bool seekable() const { return kind_ != Kind::direct; }
    // The path given to open(), for messages.
    const std::string& path() const { return path_; }
    // Where the data lands: the link's target when path is a symbolic link.
    const std::string& target() const { return target_; }

private:
    enum class Kind { none, unnamed, named, direct };
    Status fail(const std::string& what, int err);
    int fd_ = -1;
    Kind kind_ = Kind::none;
    std::string path_, target_, tempName_;
    int tempSlot_ = -1;  // the temporary name's place in the signal clean-up table
    bool replacing_ = false;
    unsigned oldMode_ = 0;
    unsigned oldUid_ = 0, oldGid_ = 0;
};

// Writes data to path through a SafeWriter.
Status writeFileSafely(const std::string& path, const void* data, size_t size);

// Checks, before any work, that path can name an output file: not a folder,
// not ending in "/", in a folder that exists, not a write-protected file.
// The file itself need not exist.
Status checkOutputPath(const std::string& path);

// True when both paths name the same existing file (same device and inode,
// links followed).
bool sameFile(const std::string& a, const std::string& b);
// A failure naming both paths when output is the input file itself.
Status checkOutputIsNotInput(const std::string& output, const std::string& input);

// Installs SIGINT, SIGTERM and SIGHUP handlers that remove the registered
// temporary files and end the process with status 128 + signal number.
void removeTemporaryFilesOnSignals();
// Removes every registered temporary file; async-signal-safe, for a
// program's own signal handler.
void removeRegisteredTemporaryFiles();

// Tests and tools only: with false, named temporary files are used even where
// unnamed ones work (the fallback path, and what a signal must clean up).
void setUnnamedTemporaryFilesAllowed(bool allowed);

}  // namespace ym
