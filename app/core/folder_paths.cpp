/*
 * Joins a folder and a file name, adding a slash only where the folder lacks one, and takes the
 * last name back off a path.
 */
#include "app/core/folder_paths.h"

std::string PathInFolder(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory + (directory.back() == '/' ? "" : "/") + name;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
