#pragma once
// The picture "-": standard input copied whole into a temporary file whose
// extension names the format its first bytes announce (BMP, PNG, JPEG, GIF,
// TIFF), so that it takes the road of a file of that format. Input of no
// known format gets no extension, which the road refuses as an unsupported
// format, as for a file so named.

#include <string>

class TStandardInputCopy {
public:
    // Reads standard input to its end. Raises EInOutError when standard
    // input or the temporary file fails.
    TStandardInputCopy();
    // Removes the file; an interrupting signal removes it too.
    ~TStandardInputCopy();
    TStandardInputCopy(const TStandardInputCopy&) = delete;
    TStandardInputCopy& operator=(const TStandardInputCopy&) = delete;
    const std::string& Path() const { return FPath; }

private:
    void Remove();

    std::string FPath;
    int FCleanupSlot = -1;
};
