/*
 * Detects, probes and decodes HEIF pictures through libheif. The signature test only asks the ISO
 * base media brand check. The probe reads the boxes through a THeifStreamReader placed over the
 * caller's stream and reports the primary picture's stored size. The decode reads the file
 * straight from the caller's memory, runs CheckRgbaSize on the stored size, and then hands the
 * primary picture to DecodeHeifToRgba.
 */
#include "pictures/heif/heif_reader.h"

#include "pictures/heif/heif_context.h"
#include "pictures/heif/heif_rgba.h"
#include "pictures/heif/heif_stream_reader.h"
#include "pictures/isobmff/isobmff_brands.h"

bool IsHeifSignature(std::span<const uint8_t> head) { return IsobmffPictureKind(head) == TIsobmffPicture::Heif; }

std::optional<TPictureHeader> ProbeHeifHeader(TStream& stream) {
    THeifStreamReader reader(stream);
    const THeifContext context = CreateHeifContext();
    // A read failure is reported as nullopt rather than thrown, so any file libheif cannot parse
    // simply probes as not HEIF.
    if (reader.ReadInto(*context).code != heif_error_Ok) return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok) return std::nullopt;
    const THeifHandle primary(handle);
    // The ispe property holds the size as stored, before any rotation or cropping, so it matches
    // the rows DecodeHeif returns.
    return TPictureHeader{heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle)};
}

TRgbaPixels DecodeHeif(std::span<const uint8_t> file) {
    const THeifContext context = CreateHeifContext();
    // libheif reads `file` in place rather than copying it, so the span must stay valid while
    // `context` is in use.
    CheckHeifError(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr));
    const THeifHandle primary = PrimaryHeifImage(*context);
    // The boxes' size, before the HEVC decoder allocates its planes.
    CheckRgbaSize(HeifFormatName, heif_image_handle_get_ispe_width(primary.get()),
                  heif_image_handle_get_ispe_height(primary.get()));
    return DecodeHeifToRgba(*primary);
}
