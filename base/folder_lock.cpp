#include "base/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace {

bool WaitForLock(int descriptor) {
    while (::flock(descriptor, LOCK_EX) != 0)
        if (errno != EINTR) return false;  // a file system without flock
    return true;
}

}  // namespace

TFolderLock::TFolderLock(const std::string& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    if (!WaitForLock(descriptor)) {
        ::close(descriptor);  // written unlocked, as without this lock
        return;
    }
    FDescriptor = descriptor;
}

TFolderLock::~TFolderLock() {
    if (FDescriptor >= 0) ::close(FDescriptor);  // closing releases the lock
}
