#pragma once
// The picture formats the program reads, one row each: the only list of
// them. Choosing a reader by a file's name or content, probing a header for
// the batch's memory budget, the shortcut to 32-bit pixels, the imaging
// layer's readers, the fuzzing roads, the desktop entry's MIME types and the
// road of an animation's every frame all read it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/stream.h"
#include "pictures/animation.h"
#include "pictures/direct_decoder.h"
#include "pictures/graphic.h"

struct TPictureFormat {
    const char* Name;                                         // "PNG", also the fuzzing road's name in lower case
    std::vector<const char*> Extensions;                      // lower case, with the dot
    std::vector<const char*> MimeTypes;                       // as the desktop entry lists them
    bool (*Sniff)(std::span<const uint8_t> head);             // at least SniffBytes bytes when the file has them
    std::optional<TPictureHeader> (*Probe)(TStream& stream);  // from the stream's position
    std::unique_ptr<TGraphic> (*Create)();                    // a new, empty picture of the format's class
    // The shortcut to 32-bit pixels; null where the format has none.
    std::unique_ptr<TDirectDecoder> (*OpenDirect)(TStream& stream) = nullptr;
    // Asks a loaded picture to decode no larger than needed to show it at
    // width × height (the open dialog's preview); null where it cannot.
    void (*ReduceForDisplay)(TGraphic& picture, int width, int height) = nullptr;
    // What a file with one of these extensions holds decides its reader: one
    // that holds another format goes to that format's row. The formats the
    // program always read keep their reader, and its messages, for their
    // extensions whatever the file holds.
    bool ContentDecides = false;
    // What people call the format, where that is not Name ("JPEG XL").
    const char* Title = nullptr;
    // Every frame of an animation as a viewer shows it (pictures/animation.h);
    // null where the format's files hold one picture. False, with nothing
    // handed over, for a file the usual road is to read: one of a single
    // frame, or one that cannot be measured.
    bool (*ReadFrames)(TStream& stream, const TFrameSink& sink) = nullptr;
};

// How many first bytes every sniffer is content with: enough for the brands
// that tell the formats of the ISO media file apart.
inline constexpr size_t SniffBytes = 32;

// In the order the extensions were always tried.
const std::vector<TPictureFormat>& PictureFormats();

// The row listing this lower-cased extension (".png"); null for none.
const TPictureFormat* FormatForExtension(std::string_view lowerCaseExtension);
// The row whose data `head` starts with; null when no row recognises it.
// The formats the program always read are asked first.
const TPictureFormat* FormatForContent(std::span<const uint8_t> head);

// The open dialog's filters: every readable format at once ("Pictures
// (*.bmp *.png ...)"), then one filter per format ("PNG (*.png)"), then
// "All files (*)".
std::vector<std::string> PictureFileFilters();

// A picture file's width and height from its header alone, the format told
// by its content: nothing when no format recognises it, the file cannot be
// read, or the header gives no positive size. The decoder has the last word.
std::optional<TPictureHeader> ProbePictureHeader(const std::string& fileName);
