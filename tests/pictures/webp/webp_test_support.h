#pragma once
// Test pictures made at test time by the installed encoders and decoded by
// the reference tools, in a temporary folder each test owns. A tool that is
// missing or fails raises, failing the test.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder() { std::filesystem::remove_all(FPath); }
    std::string Path(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

// Runs the shell command; raises std::runtime_error naming it when it fails.
void Shell(const std::string& command);
std::string Quoted(const std::string& path);
TBytes FileBytes(const std::string& path);
void WriteFile(const std::string& path, const TBytes& bytes);

enum class TAlpha {
    Opaque,
    Fading,   // from opaque at the top to fully transparent at the bottom
    Patches,  // opaque or fully transparent, in plasma-shaped patches
};

// A PNG of plasma (fixed seed) by ImageMagick, then cwebp with `options`:
// the WebP file's path.
std::string MakeWebp(const TTempFolder& folder, int width, int height, TAlpha alpha, int seed,
                     const std::string& options);
// A copy of the file carrying `exif`, by webpmux.
std::string WithExif(const std::string& webp, const TBytes& exif);

struct TReference {
    int Width = 0, Height = 0;
    std::vector<TBytes> Frames;  // RGBA
};

// dwebp's decode of a still picture, from its PAM output.
TReference DwebpDecode(const std::string& webp);
// ImageMagick's coalesced frames of an animation.
TReference CoalescedFrames(const TTempFolder& folder, const std::string& webp);

// "" when equal, else where they first differ: "have X, want Y". With
// `shownOnly`, colours count only where `want`'s alpha is not zero.
std::string Difference(const TBytes& have, const TBytes& want, bool shownOnly = false);
