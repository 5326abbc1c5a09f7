#pragma once
// "-" on the palette tool's command line, as other tools read it: the
// picture "-" is standard input, whose format is told by its first bytes;
// "-o -" sends the one text file of the run to standard output, for a pipe,
// and the count line to standard error.

#include <string>

#include "app/palette_tool/command_line.h"

inline constexpr const char* StandardStream = "-";

// Why the command line cannot use "-" as it asks (several pictures or
// formats, a binary format, "-" read twice); empty when it can.
std::string StandardStreamProblem(const TToolOptions& options);

// Standard input copied whole into a temporary file whose extension names
// the format its first bytes announce (BMP, PNG, JPEG, GIF, TIFF), so that
// the picture takes the road of a file of that format; without one when
// none is recognised, which the road refuses as an unsupported format. The
// file is removed with this object, or by an interrupting signal. Raises
// EInOutError when standard input or the temporary file fails.
class TStandardInputCopy {
public:
    TStandardInputCopy();
    ~TStandardInputCopy();
    TStandardInputCopy(const TStandardInputCopy&) = delete;
    TStandardInputCopy& operator=(const TStandardInputCopy&) = delete;
    const std::string& Path() const { return FPath; }

private:
    void Remove();

    std::string FPath;
    int FCleanupSlot = -1;
};

// The whole run: standard input copied first when a picture is "-", then
// to standard output (below) or as RunPictures runs. Returns the exit status.
int RunWithStandardStreams(const TToolOptions& options);

// The run of "-o -": the picture's one text file written into a temporary
// folder and then copied to standard output, so that a failure part-way
// sends nothing. `readFrom` is the file to decode in place of the picture
// (empty: the picture itself). Returns the exit status.
int RunToStandardOutput(const TToolOptions& options, const std::string& readFrom);
