/*
 * Keeps a list of entries, each a format, a sniffer and a decoder factory, behind one mutex, with
 * TIFF seeded by the constructor. RegisterDecoder adds or swaps an entry, CreateDecoderFromMemory
 * opens the first match, and SharedImagingFactory builds one instance lazily.
 */
#include "pictures/tiff/imaging.h"

#include <algorithm>

#include "pictures/tiff/tiff_decoder.h"
#include "pictures/tiff/tiff_probe.h"

namespace imaging {

EImagingError::EImagingError(uint32_t code)
    : Exception(Format("Imaging component error (0x%.8X)", code)), FCode(code) {}

ImagingFactory::ImagingFactory() { FDecoders.push_back({ContainerFormat::Tiff, IsTiffSignature, CreateTiffDecoder}); }

DecoderFactory ImagingFactory::RegisterDecoder(ContainerFormat format, DecoderFactory factory, Sniffer sniff) {
    std::lock_guard lock(FLock);
    auto known = std::find_if(FDecoders.begin(), FDecoders.end(), [&](const TEntry& e) { return e.Format == format; });
    if (known == FDecoders.end()) {
        // An unknown format without a sniffer could never be chosen, so it is not added.
        if (sniff) FDecoders.push_back({format, sniff, std::move(factory)});
        return {};
    }
    if (sniff) known->Sniff = sniff;
    // The swap leaves the replaced factory in the parameter, which is what gets returned.
    std::swap(known->Create, factory);
    return factory;
}

std::unique_ptr<Decoder> ImagingFactory::CreateDecoderFromMemory(std::span<const uint8_t> bytes) const {
    DecoderFactory factory;
    {
        std::lock_guard lock(FLock);
        for (const TEntry& entry : FDecoders)
            if (entry.Sniff(bytes)) {
                // The factory is copied so that it is called after the lock is released.
                factory = entry.Create;
                break;
            }
    }
    if (!factory) throw EImagingError(WINCODEC_ERR_COMPONENTNOTFOUND);
    return factory(bytes);
}

std::shared_ptr<ImagingFactory> SharedImagingFactory() {
    static std::mutex wicImageLock;
    static std::shared_ptr<ImagingFactory> factory;
    std::lock_guard lock(wicImageLock);
    if (!factory) factory = std::make_shared<ImagingFactory>();
    return factory;
}

}  // namespace imaging
