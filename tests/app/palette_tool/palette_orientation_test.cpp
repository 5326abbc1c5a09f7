// A photo's orientation tag changes nothing the palette tool writes: the
// pixels are counted and listed in their stored order.

#include "tests/app/palette_tool/palette_tool_support.h"
#include "tests/support/tagged_photos.h"

// Photos tagged 3, 6 and 8 would change pixel order or dimensions if the tool rotated them. Every
// output must therefore match that of the untagged photo.
TEST_F(PaletteTool, AnOrientationTagChangesNoOutput) {
    const TTaggedPhotos photos;
    // With no -o, each run writes into FFolder and overwrites the last run's files, so they are
    // read back at once.
    const auto outputs = [this](const std::string& picture) {
        const TRun run = Run("-f bmp,txt,csv --sort first " + Quoted(picture));
        return std::vector<std::string>{std::to_string(run.Status),
                                        run.Out,
                                        run.Err,
                                        Read(FFolder / "Palette.bmp"),
                                        Read(FFolder / "LuminosityValues.txt"),
                                        Read(FFolder / "Palette.csv")};
    };
    for (const char* extension : {"jpg", "png"}) {
        const std::vector<std::string> untagged = outputs(photos.Path(extension, 0));
        // Requiring success here keeps the later comparisons from passing merely because two runs
        // failed alike.
        ASSERT_EQ(untagged[0], "0") << extension << ": " << untagged[2];
        for (int orientation : {3, 6, 8})
            EXPECT_TRUE(outputs(photos.Path(extension, orientation)) == untagged) << extension << " " << orientation;
    }
}
