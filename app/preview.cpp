#include "app/preview.h"

#include <sys/stat.h>

#include "app/core/source_loading.h"
#include "pictures/formats/picture_formats.h"
#include "pictures/jpeg/jpeg_probe.h"
#include "ui/image_control.h"
#include "ui/orientation.h"
#include "ui/scaled_image.h"

namespace {

// Browsing should stay quick: larger files are not previewed.
constexpr off_t MaxPreviewFileSize = 64 * 1024 * 1024;

}  // namespace

int PreviewJpegScaleShift(int width, int height, QSize bounds) {
    const QSize fitted = FitWithin(QSize(width, height), bounds);
    return JpegScaleShiftFor(width, height, fitted.width(), fitted.height());
}

QImage DecodePreview(const std::string& fileName, QSize bounds) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxPreviewFileSize)
        return QImage();
    const TPictureFormat& format = PictureFormatOf(fileName);
    std::unique_ptr<TGraphic> graphic = format.Create();
    graphic->LoadFromFile(fileName);
    // Fitted as shown, turned; reduced and scaled as stored, so that only
    // the small result is turned.
    const int orientation = graphic->Orientation();
    // Some readers skip most of the work at a reduced size.
    if (format.ReduceForDisplay) {
        const QSize fitted = FitWithinOriented(QSize(graphic->Width(), graphic->Height()), orientation, bounds);
        format.ReduceForDisplay(*graphic, fitted.width(), fitted.height());
    }
    QImage image = GraphicToQImage(*graphic);
    graphic.reset();
    const QSize fitted = FitWithinOriented(image.size(), orientation, bounds);
    if (!image.isNull() && fitted != image.size())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Oriented(image, orientation);
}
