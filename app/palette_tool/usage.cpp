/*
 * Builds the palette tool's help text from a fixed body of options, formats, orders and examples.
 * A Pictures section follows it, generated from the picture format table, so the readers it lists
 * are those of PictureFormats().
 */
#include "app/palette_tool/command_line.h"

#include <string>
#include <vector>

#include "pictures/formats/picture_formats.h"

namespace {

// The body ends with a newline, and PicturesSection starts with one, so a blank line separates
// them in UsageText.
const char* const UsageBody =
    "Usage: tintwright-palette [--output-dir DIR] PICTURE\n"
    "       tintwright-palette [OPTIONS] PICTURE...\n"
    "\n"
    "Counts the distinct colours of each PICTURE (see Pictures below) and writes\n"
    "its palette, brightest colour first, as LuminosityValues.txt and Palette.bmp\n"
    "into DIR. PICTURE may be - for standard input, its format then told by its\n"
    "first bytes.\n"
    "\n"
    "Options:\n"
    "  -o, --output-dir DIR  where to write the files (default: the current\n"
    "                        directory, which must exist); existing files of\n"
    "                        those names are replaced. -o - writes the one text\n"
    "                        format chosen to standard output, and the count\n"
    "                        line to standard error\n"
    "  -p, --parents         make DIR and its missing parents, as mkdir -p does\n"
    "  -f, --format LIST     the files to write, comma-separated (default: bmp,txt)\n"
    "      --sort ORDER      luminosity (default), hue, count or first\n"
    "      --frames WHICH    first (default): an animated GIF or WebP gives the\n"
    "                        colours of its first frame as shown; all: of every\n"
    "                        frame as shown, counts summed over the frames\n"
    "  -j, --jobs N          pictures decoded at once (default: one per core),\n"
    "                        fewer when half of the memory would not hold them\n"
    "      --json-summary    one JSON line per picture on standard output instead\n"
    "                        of the usual lines\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Formats (files named Palette.<format> but for txt, each replaced only once\n"
    "complete):\n"
    "  bmp   the palette bitmap, 3 pixels wide, one row per colour\n"
    "  txt   LuminosityValues.txt: index, luminosity and RGB of each row\n"
    "  png   the same strip as Palette.bmp, as a PNG picture\n"
    "  gpl   text palette of painting programs; cannot store alpha\n"
    "  ase   swatch exchange file (version 1.0, RGB entries named #rrggbb);\n"
    "        cannot store alpha\n"
    "  aco   colour swatch file (version 1, then version 2 with names); at most\n"
    "        65,535 colours, cannot store alpha\n"
    "  pal   JASC-PAL text palette; cannot store alpha; more than 256 colours are\n"
    "        written with a warning, as many programs refuse them\n"
    "  hex   one rrggbb line per colour, rrggbbaa when alpha is not 255\n"
    "  csv   index,hex,red,green,blue,alpha,luminosity,count\n"
    "  json  source, size, distinct count, order and every colour with its count\n"
    "The files other than bmp, txt and png list every distinct colour once;\n"
    "count is the number of pixels of that colour.\n"
    "\n"
    "Orders (they apply to every file of the run):\n"
    "  luminosity  brightest first\n"
    "  hue         by hue, then saturation, then luminosity (greys first)\n"
    "  count       most frequent first, ties by luminosity\n"
    "  first       as the colours first occur, row by row\n"
    "\n"
    "Examples:\n"
    "  tintwright-palette photo.png                      Palette.bmp, LuminosityValues.txt\n"
    "  tintwright-palette -f png photo.png               Palette.png\n"
    "  tintwright-palette -f gpl photo.png               Palette.gpl\n"
    "  tintwright-palette -f ase photo.png               Palette.ase\n"
    "  tintwright-palette -f aco logo.gif                Palette.aco\n"
    "  tintwright-palette -f pal logo.gif                Palette.pal\n"
    "  tintwright-palette -f hex --sort hue logo.gif     Palette.hex\n"
    "  tintwright-palette -f csv --sort count photo.png  Palette.csv\n"
    "  tintwright-palette -f json photo.png              Palette.json\n"
    "  tintwright-palette --frames all -f csv anim.gif   every frame's colours\n"
    "  tintwright-palette -f hex -o - photo.png | head   hex lines on standard output\n"
    "  cat photo.png | tintwright-palette -f json -o - -  the same for standard input\n"
    "  tintwright-palette -o out -j 2 a.png b.jpg        out/a/..., out/b/...\n"
    "  tintwright-palette -p -o new/out photo.png        new/out made first\n"
    "  tintwright-palette --json-summary *.png           one JSON line per picture\n"
    "\n"
    "With one picture it prints \"Distinct Colors: \" and the count, then the paths\n"
    "of the files. With several, each picture's files go into DIR/<its name\n"
    "without extension>/ (a second picture of that name gets -2, ...), a failing\n"
    "picture does not stop the others, and a summary line ends the run.\n"
    "A failure prints the file and the reason on standard error; the status is 1\n"
    "when any picture failed (2 for a wrong command line).\n";

// The formats of the table, one line each, and which of them go by their
// extension.
std::string PicturesSection() {
    // This collects the names of formats whose reader is chosen by extension alone (ContentDecides
    // false), for the sentence above the table.
    std::vector<const char*> byName;
    std::string lines;
    for (const TPictureFormat& format : PictureFormats()) {
        // Title is preferred when set, and Name is used otherwise.
        std::string line = std::string("  ") + (format.Title ? format.Title : format.Name);
        // Padding to 12 characters lines up the extension lists; for example, "  PNG" (5
        // characters) gets 7 spaces, and a label over ten characters is cut at twelve.
        line.resize(12, ' ');
        // Each extension follows one space, in the format's own order.
        for (const char* extension : format.Extensions) line += std::string(" ") + extension;
        lines += line + "\n";
        if (!format.ContentDecides) byName.push_back(format.Name);
    }
    std::string names;
    // Names are joined with commas and "or" before the last. With three names: k=0 adds nothing,
    // k=1 adds ", " and k=2 (k+1 == 3) adds " or ", giving "A, B or C". Two names give "A or B",
    // and one gives "A".
    for (size_t k = 0; k < byName.size(); ++k)
        names += std::string(k == 0 ? "" : k + 1 == byName.size() ? " or " : ", ") + byName[k];
    // The sentence comes first and the one-line-per-format table after it.
    return "\nPictures: a file whose name has an extension of " + names +
           "\nis read by that format's reader, any other file by what it holds.\n" + lines;
}

}  // namespace

// PicturesSection returns a std::string, so the const char* body joins it by plain +. The section
// is rebuilt from the format table on every call.
std::string UsageText() { return UsageBody + PicturesSection(); }
