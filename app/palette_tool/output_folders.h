#pragma once
// Where each picture's files go when one run handles several: a folder named
// after the picture's file name without its extension, "-2", "-3", ... added
// for a later picture whose name is taken.

#include <string>
#include <vector>

#include "app/core/folder_paths.h"

// The folder of each picture, in order, inside directory (empty: the current
// directory).
std::vector<std::string> PictureFolders(const std::vector<std::string>& pictures, const std::string& directory);

// The file name without its folders and without its extension
// ("standard-input" for "-").
std::string StemOf(const std::string& path);

// Makes directory and those of its parents that are missing, as mkdir -p
// does; empty on success, else the message of the system's error.
std::string MakeFolders(const std::string& directory);
