#include "app/palette_tool/output_folders.h"

#include <filesystem>
#include <set>

#include "analysis/in_out_error.h"

std::string StemOf(const std::string& path) {
    // "-" is standard input, not a file of that name.
    if (path == "-") return "standard-input";
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    // A leading dot starts a hidden name, not an extension.
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    // "." and ".." would name the folder itself or its parent.
    if (stem.empty() || stem == "." || stem == "..") stem = "picture";
    return stem;
}

std::vector<std::string> PictureFolders(const std::vector<std::string>& pictures, const std::string& directory) {
    std::set<std::string> taken;
    std::vector<std::string> folders;
    for (const std::string& picture : pictures) {
        const std::string stem = StemOf(picture);
        std::string name = stem;
        for (int suffix = 2; !taken.insert(name).second; ++suffix) name = stem + "-" + std::to_string(suffix);
        folders.push_back(PathInFolder(directory, name));
    }
    return folders;
}

std::string MakeFolders(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!error) return "";
    return WithClosingPeriod(InOutErrorMessage(InOutErrorCode(error.value())));
}
