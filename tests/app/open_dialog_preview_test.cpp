// The open dialog's preview while a large picture is being decoded for it:
// the dialog keeps answering, and the pane never shows a picture other than
// the one selected.
#include <atomic>
#include <ctime>
#include <fstream>

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include "app/preview.h"
#include "pictures/formats/picture_formats.h"
#include "tests/app/window_test_support.h"
#include "tests/support/byte_writers.h"
#include "ui/qt_dialogs.h"

namespace {

// An 8-bit BMP of one colour (blue, green, red) through a one-entry palette:
// a picture of many pixels in a file small enough to be previewed.
void WriteSolidBmp(const std::string& path, int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    const uint32_t rowBytes = (uint32_t(width) + 3) / 4 * 4;
    const uint32_t pixelsAt = 14 + 40 + 4;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLE32(header, pixelsAt + rowBytes * uint32_t(height));
    PutLE32(header, 0);
    PutLE32(header, pixelsAt);
    PutLE32(header, 40);
    PutLE32(header, uint32_t(width));
    PutLE32(header, uint32_t(height));
    PutLE16(header, 1);  // planes
    PutLE16(header, 8);  // bits per pixel
    PutLE32(header, 0);  // uncompressed
    PutLE32(header, 0);  // image size: implied
    PutLE32(header, 0);  // resolution
    PutLE32(header, 0);
    PutLE32(header, 1);  // colours used
    PutLE32(header, 0);  // important colours
    header.insert(header.end(), {blue, green, red, 0});
    const std::vector<uint8_t> row(rowBytes, 0);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    for (int y = 0; y < height; ++y) file.write(reinterpret_cast<const char*>(row.data()), rowBytes);
}

// The real decoder, noting when it works on the large picture. Shared with
// the worker, which may still run after the dialog is gone.
struct TDecodeLog {
    std::string Large;
    std::atomic<bool> LargeStarted{false};
    std::atomic<bool> LargeFinished{false};
};

// The longest time between two ticks of a fast timer: how long the event
// loop was kept from running; and the most processor time the event loop's
// thread spent between two ticks, which, unlike the elapsed time, a busy
// machine does not stretch: the measure of work done on the event loop.
class TTickGaps {
public:
    TTickGaps() {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(2);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        FClock.start();
        FLast = 0;
        FLastBusy = ThreadMilliseconds();
        FTimer.start();
    }
    // Forgets the gaps so far.
    void Restart() {
        FLast = FClock.elapsed();
        FLastBusy = ThreadMilliseconds();
        FLongest = 0;
        FLongestBusy = 0;
    }
    qint64 Longest() const { return FLongest; }
    double LongestBusy() const { return FLongestBusy; }
    std::function<void()> OnTick;

private:
    static double ThreadMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void Tick() {
        const qint64 now = FClock.elapsed();
        const double busy = ThreadMilliseconds();
        FLongest = std::max(FLongest, now - FLast);
        FLongestBusy = std::max(FLongestBusy, busy - FLastBusy);
        FLast = now;
        FLastBusy = busy;
        if (OnTick) OnTick();
    }
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FLongest = 0;
    double FLastBusy = 0;
    double FLongestBusy = 0;
};

QColor PaneColour(const QLabel& pane) {
    const QImage shown = pane.pixmap().toImage();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

}  // namespace

TEST(OpenDialogPreview, ALargePictureBeingDecodedNeitherFreezesTheDialogNorStandsInForTheNextOne) {
    TTemporaryCurrentDirectory folder;
    auto log = std::make_shared<TDecodeLog>();
    log->Large = (folder.Path() / "large.bmp").string();
    const std::string small = (folder.Path() / "small.bmp").string();
    WriteSolidBmp(log->Large, 6000, 4000, 0, 0, 255);  // red, 24 megapixels
    WriteSolidBmp(small, 64, 48, 255, 0, 0);           // blue
    TQtDialogs::SetPreviewDecoder([log](const std::string& fileName, QSize bounds) {
        const bool large = fileName == log->Large;
        if (large) log->LargeStarted = true;
        QImage image = DecodePreview(fileName, bounds);
        if (large) log->LargeFinished = true;
        return image;
    });

    // The dialog starts with the large picture, as after it was loaded last.
    QElapsedTimer sinceOpen;
    qint64 dialogUpAfter = -1, switchedAt = -1, smallShownAt = -1;
    bool largeRunningAtAccept = false;
    std::vector<std::string> wrong;
    TTickGaps ticks;
    ticks.OnTick = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (dialogUpAfter < 0) {
            // From here on the dialog is up and must keep answering.
            dialogUpAfter = sinceOpen.elapsed();
            ticks.Restart();
        }
        const QLabel* pane = dialog->findChild<QLabel*>("preview");
        ASSERT_NE(pane, nullptr);
        const QColor colour = PaneColour(*pane);
        if (switchedAt < 0) {
            if (colour.isValid()) wrong.push_back("a preview before the large one could be made");
            if (!log->LargeStarted) return;
            emit dialog->currentChanged(QString::fromStdString(small));  // the user clicks the small file
            switchedAt = sinceOpen.elapsed();
            if (PaneColour(*pane).isValid()) wrong.push_back("the pane kept a picture after the selection changed");
            return;
        }
        if (!colour.isValid()) return;
        if (colour != QColor(0, 0, 255)) wrong.push_back("shown: " + colour.name().toStdString());
        smallShownAt = sinceOpen.elapsed();
        largeRunningAtAccept = !log->LargeFinished;
        static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    };
    sinceOpen.start();
    ticks.Start();
    const std::optional<std::string> chosen = TQtDialogs().OpenFile(log->Large, folder.Path().string());
    // The large picture's preview finishes after the dialog has gone; the
    // event loop still must not wait for it, and nothing may touch the pane.
    QElapsedTimer drain;
    drain.start();
    while (!log->LargeFinished && drain.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();

    EXPECT_TRUE(chosen.has_value());
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    ASSERT_GE(switchedAt, 0);
    ASSERT_GE(smallShownAt, 0);
    EXPECT_TRUE(largeRunningAtAccept) << "the large picture was decoded before the dialog was accepted";
    // Decoding the large picture on the event loop froze it for about 2.5 s on
    // a quiet machine. The event loop may work at most 50 ms at a stretch
    // (measured: 8-12 ms, on a machine busy with other work); instrumented
    // builds run the same work a few times slower. The elapsed bounds sit far
    // above what a shared machine adds by scheduling alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr double MostBusy = 200;
#else
    constexpr double MostBusy = 50;
#endif
    EXPECT_LE(ticks.LongestBusy(), MostBusy);
    EXPECT_LE(dialogUpAfter, 2000);
    EXPECT_LE(smallShownAt - switchedAt, 2000);
    EXPECT_LE(ticks.Longest(), 1000);
    TQtDialogs::SetPreviewDecoder(DecodePreview);
}

TEST(OpenDialogPreview, JpegPicturesAreDecodedReducedButNeverBelowThePane) {
    const struct {
        int Width, Height, Shift;
    } cases[] = {
        {6000, 4000, 3},                 // an eighth, 750 × 500, still covers 200 × 133
        {1600, 1200, 3},                 // 200 × 150
        {1590, 1200, 2},                 // an eighth would be 199 wide, one short of the pane
        {800, 600, 2},   {300, 200, 0},  // halved it would be narrower than the pane's 200
        {150, 103, 0},                   // smaller than the pane
    };
    for (const auto& row : cases)
        EXPECT_EQ(PreviewJpegScaleShift(row.Width, row.Height, {200, 200}), row.Shift)
            << row.Width << " x " << row.Height;

    // A real file: reduced by the reader and then fitted to the pane.
    const QImage preview = DecodePreview(TestPicture("jpeg/go/video-001.jpeg"), {60, 60});
    EXPECT_EQ(preview.size(), QSize(60, 41));
}

// The dialog offers every readable format at once, each on its own, and
// every file; what it starts with is the first.
TEST(OpenDialogPreview, FiltersListTheFormatsOfTheTable) {
    const std::vector<std::string> filters = PictureFileFilters();
    ASSERT_EQ(filters.size(), PictureFormats().size() + 2);
    for (const TPictureFormat& format : PictureFormats())
        for (const char* extension : format.Extensions)
            EXPECT_NE(filters.front().find(std::string("*") + extension), std::string::npos) << extension;
    EXPECT_EQ(filters.front().rfind("Pictures (", 0), 0u);
    EXPECT_EQ(filters[2], "PNG (*.png)");
    EXPECT_EQ(filters.back(), "All files (*)");

    TQtDialogs::SetFileFilters(filters);
    QStringList shown;
    QString selected;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        shown = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->reject();
    });
    poll.start(10);
    TTemporaryCurrentDirectory folder;
    EXPECT_FALSE(TQtDialogs().OpenFile("", folder.Path().string()).has_value());
    TQtDialogs::SetFileFilters({});
    ASSERT_EQ(shown.size(), qsizetype(filters.size()));
    for (size_t k = 0; k < filters.size(); ++k) EXPECT_EQ(shown[qsizetype(k)].toStdString(), filters[k]);
    EXPECT_EQ(selected.toStdString(), filters.front());
}
