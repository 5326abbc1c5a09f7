#pragma once
// Names of files in folders, as the user gave them: no look-up of the
// current directory, no normalisation.

#include <string>

// directory joined with a name: "name" when directory is empty.
std::string PathInFolder(const std::string& directory, const std::string& name);

// The file name without its folders.
std::string FileNameOf(const std::string& path);
