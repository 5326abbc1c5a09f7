/*
 * Shows a picture in a widget by the Center, Proportional and Stretch flags. The TPicture's
 * graphic is converted to a QImage lazily in Shown(), and again only after the picture's change
 * hook clears the cache. ShowPixels instead empties the picture, samples its pixels once, turned
 * and at the drawn size, and records the shown size that DestinationRect() then works from.
 * paintEvent draws the cached image into that rectangle.
 */
#include "ui/image_control.h"

#include <cstring>

#include <QEvent>
#include <QPainter>

#include "pictures/bitmap.h"
#include "ui/orientation.h"
#include "ui/scaled_image.h"

namespace {

QImage BitmapToQImage(TBitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // Null for an empty bitmap or a non-positive side; a failed QImage allocation also comes back
    // null just below.
    if (bitmap.Empty() || width <= 0 || height <= 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    gdi::BitmapInfo info;
    info.Header.biWidth = width;
    info.Header.biHeight = -height;  // top-down, like QImage
    info.Header.biBitCount = 32;
    info.Header.biCompression = gdi::BI_RGB;
    // When QImage's rows have no padding beyond width × 4 bytes, the DIB rows match its layout and
    // are written straight into it; otherwise they go through a packed buffer and are copied row
    // by row.
    if (static_cast<int64_t>(image.bytesPerLine()) == int64_t{width} * 4) {
        gdi::GetDIBits(bitmap.Handle(), 0, height, image.bits(), info);
    } else {
        std::vector<uint8_t> rows(static_cast<size_t>(width) * 4 * height);
        gdi::GetDIBits(bitmap.Handle(), 0, height, rows.data(), info);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), rows.data() + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
    }
    return image;
}

}  // namespace

QImage GraphicToQImage(TGraphic& graphic) {
    if (graphic.Empty()) return QImage();
    if (auto* bitmap = dynamic_cast<TBitmap*>(&graphic)) return BitmapToQImage(*bitmap);
    TBitmap rendered;
    rendered.Assign(&graphic);
    return BitmapToQImage(rendered);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StaticContents);
    // Any change to the picture drops the cached image, so the next paint converts it again.
    FPicture.OnChange = [this](void*) { PictureChanged(); };
}

void TImage::SetCenter(bool value) {
    FCenter = value;
    update();
}

void TImage::SetProportional(bool value) {
    FProportional = value;
    update();
}

void TImage::SetStretch(bool value) {
    FStretch = value;
    update();
}

void TImage::BringToFront() {
    QWidget* parent = parentWidget();
    if (parent == nullptr) return;
    // Children are listed from the back to the front: settle just beneath
    // the backmost control that is not an image.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling != nullptr && sibling != this && !sibling->isWindow() &&
            dynamic_cast<TImage*>(sibling) == nullptr) {
            stackUnder(sibling);
            return;
        }
    }
    raise();
}

void TImage::SendToBack() { lower(); }

void TImage::SetAlignClient(bool value) {
    QWidget* parent = parentWidget();
    if (value == FAlignClient || parent == nullptr) return;
    FAlignClient = value;
    if (value) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    } else {
        parent->removeEventFilter(this);
    }
}

bool TImage::eventFilter(QObject* watched, QEvent* event) {
    if (FAlignClient && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TImage::PictureChanged() {
    FShownValid = false;
    // Clearing FPixelsSize ends the ShowPixels mode: SourceSize falls back to the picture's size.
    FPixelsSize = QSize();
    update();
}

void TImage::ShowPixels(const uint32_t* pixels, int width, int height, int orientation) {
    // Emptied first, since a picture change clears FShownValid and FPixelsSize, which are set
    // below.
    FPicture.SetGraphic(nullptr);
    const QSize shown = OrientedSize(QSize(width, height), orientation);
    const TRect target = DestinationRect({shown.width(), shown.height()}, {this->width(), this->height()},
                                         {FCenter, FProportional, FStretch});
    // In device pixels, so that a scaled screen draws the image one to one.
    const qreal ratio = devicePixelRatioF();
    const QSize size(qRound(target.Width() * ratio), qRound(target.Height() * ratio));
    // Sampled in stored order, then turned: the turn copies what is shown,
    // never the whole picture.
    FShown = Oriented(ScaleNearest(pixels, width, height, width, OrientedSize(size, orientation)), orientation);
    FShown.setDevicePixelRatio(ratio);
    FShownValid = true;
    FPixelsSize = shown;
    update();
}

QSize TImage::SourceSize() const {
    return FPixelsSize.isEmpty() ? QSize(FPicture.Width(), FPicture.Height()) : FPixelsSize;
}

namespace {

// The picture scaled to fill the client along its longer side, then shrunk
// along the other where it would overflow; the aspect is kept.
TImage::TExtent FitKeepingAspect(TImage::TExtent picture, TImage::TExtent client) {
    // Only reached with both sides positive, so the division is defined; results are truncated.
    // For 6000 × 4000 in 200 × 100 the aspect is 1.5, giving 200 × 133, which is too tall, so 150
    // × 100.
    const double aspect = static_cast<double>(picture.Width) / picture.Height;
    if (picture.Width > picture.Height) {
        TImage::TExtent fit{client.Width, static_cast<int>(client.Width / aspect)};
        if (fit.Height > client.Height) fit = {static_cast<int>(client.Height * aspect), client.Height};
        return fit;
    }
    TImage::TExtent fit{static_cast<int>(client.Height * aspect), client.Height};
    if (fit.Width > client.Width) fit = {client.Width, static_cast<int>(client.Width / aspect)};
    return fit;
}

}  // namespace

TRect TImage::DestinationRect(TExtent picture, TExtent client, TFit fit) {
    TExtent shown = picture;
    const bool overflows = picture.Width > client.Width || picture.Height > client.Height;
    // Stretch always fits the client; Proportional alone shrinks only an overflowing picture and
    // never enlarges it. A zero side skips the aspect and fills the client.
    if (fit.Stretch || (fit.Proportional && overflows)) {
        const bool keepAspect = fit.Proportional && picture.Width > 0 && picture.Height > 0;
        shown = keepAspect ? FitKeepingAspect(picture, client) : client;
    }
    if (!fit.Center) return Rect(0, 0, shown.Width, shown.Height);
    // Integer halves of the slack: a 2 × 3 picture in 545 × 410 starts at 271, 203. A picture
    // larger than the client gives negative offsets and is clipped on both sides.
    const int dx = (client.Width - shown.Width) / 2;
    const int dy = (client.Height - shown.Height) / 2;
    return Rect(dx, dy, dx + shown.Width, dy + shown.Height);
}

TRect TImage::DestinationRect() const {
    const QSize source = SourceSize();
    return DestinationRect({source.width(), source.height()}, {width(), height()}, {FCenter, FProportional, FStretch});
}

const QImage& TImage::Shown() {
    if (!FShownValid) {
        FShown = FPicture.Graphic() != nullptr ? GraphicToQImage(*FPicture.Graphic()) : QImage();
        FShownValid = true;
    }
    return FShown;
}

void TImage::paintEvent(QPaintEvent*) {
    const QImage& image = Shown();
    if (image.isNull()) return;
    const TRect target = DestinationRect();
    QPainter painter(this);
    // The painter scales the image into the rectangle; an image from ShowPixels already has its
    // size in device pixels.
    painter.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), image);
}
