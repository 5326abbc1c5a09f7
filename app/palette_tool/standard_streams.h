#pragma once
// "-" on the palette tool's command line, as other tools read it: the
// picture "-" is standard input, whose format is told by its first bytes;
// "-o -" sends the one text file of the run to standard output, for a pipe,
// and the count line to standard error.

#include <memory>
#include <string>

#include "app/palette_tool/command_line.h"
#include "app/palette_tool/standard_input.h"

inline constexpr const char* StandardStream = "-";

// Why the command line cannot use "-" as it asks (several pictures or
// formats, a binary format, "-" read twice); empty when it can.
std::string StandardStreamProblem(const TToolOptions& options);

// The whole run: standard input copied first when a picture is "-", then
// to standard output (below) or as RunPictures runs. Returns the exit status.
int RunWithStandardStreams(const TToolOptions& options);

// The run of "-o -": the picture's one text file written into a temporary
// folder and then copied to standard output, so that a failure part-way
// sends nothing. `input`, when the picture is "-", is decoded in its place
// and removed before the copy. Returns the exit status.
int RunToStandardOutput(const TToolOptions& options, std::unique_ptr<TStandardInputCopy> input);
