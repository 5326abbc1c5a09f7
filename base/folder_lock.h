#pragma once
// An advisory lock on a folder, held while a set of files is written into it,
// so that files that belong together all come from one writer: a second
// writer into the same folder (another process, or another thread) waits
// until the first releases the lock. The lock is taken on the folder itself
// (flock), which leaves no lock file behind and cannot be redirected by a link
// someone put in the folder. Writers that do not take the lock are not held
// back.
//
// Locks do not nest: a thread that takes the lock of a folder it holds
// already waits for itself. Take it once, around the whole set of files.

#include <string>

class TFolderLock {
public:
    // Waits for the lock on folder (empty: the current directory). A folder
    // that cannot be opened is not locked: writing into it fails on its own,
    // with the writer's message.
    explicit TFolderLock(const std::string& folder);
    ~TFolderLock();  // releases the lock
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    bool Held() const { return FDescriptor >= 0; }

private:
    int FDescriptor = -1;  // the open folder whose flock is held
};
