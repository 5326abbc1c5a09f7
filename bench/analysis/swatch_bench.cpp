// The costs the palette formats add to a run on the photograph: the pixel
// counts (target: at most 0.3 s), the hue and count orders, and writing each
// format (json: well under a second for millions of colours).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "analysis/color_counts.h"
#include "analysis/distinct_colors.h"
#include "analysis/palette_lists.h"
#include "analysis/swatch_formats.h"
#include "app/core/palette_writers.h"
#include "bench_pictures.h"

namespace {

struct TPhoto {
    std::unique_ptr<TBitmap32> Sample;
    size_t Distinct = 0;
    std::unique_ptr<TColorCounts> Counts;
};

const TPhoto& Photo() {
    static const TPhoto photo = [] {
        const TBenchPicture& picture = PhotoPicture();
        TBitmap32 bitmap;
        bitmap.SetSize(picture.Width, picture.Height);
        std::copy(picture.Pixels.begin(), picture.Pixels.end(), bitmap.Bits());
        TPhoto result;
        result.Distinct = size_t(*CreateSampleColorImage(bitmap, result.Sample));
        result.Counts = std::make_unique<TColorCounts>(bitmap.Bits(), picture.Pixels.size(), result.Distinct);
        return result;
    }();
    return photo;
}

void BM_ColorCounts(benchmark::State& state) {
    const auto& pixels = PhotoPicture().Pixels;
    const size_t distinct = Photo().Distinct;
    for (auto _ : state) benchmark::DoNotOptimize(TColorCounts(pixels.data(), pixels.size(), distinct).Of(0));
    state.counters["colours"] = double(distinct);
}

// Both lists of a run, in each order.
void BM_Order(benchmark::State& state) {
    const auto order = static_cast<TPaletteOrder>(state.range(0));
    const TPhoto& photo = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            OrderedPaletteLists(*photo.Sample, photo.Distinct, order, photo.Counts.get(), true).Colors.data());
    state.SetLabel(PaletteOrderName(order));
}

// The formats of the benchmark's range, in the writer table's order.
constexpr const char* SwatchNames[] = {"gpl", "ase", "aco", "pal", "hex", "csv", "json"};

void BM_WriteFormat(benchmark::State& state) {
    const TPaletteWriter& format = *FindPaletteWriter(SwatchNames[size_t(state.range(0))]);
    const TPhoto& photo = Photo();
    const TPixelData colors =
        OrderedPaletteLists(*photo.Sample, photo.Distinct, TPaletteOrder::Luminosity, nullptr, true).Colors;
    const TSwatchSource source{
        "photo.png", "photo.png", 6000, 4000, int64_t(photo.Distinct), TPaletteOrder::Luminosity};
    const TPixelData noPairs;
    const TPaletteContent content{noPairs, colors, source, photo.Counts.get()};
    TPaletteTarget target(std::filesystem::temp_directory_path().string(), {});
    const std::string path = target.PathOf(format.FileName);
    for (auto _ : state) {
        try {
            WritePaletteRow(format, content, target);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    if (std::filesystem::exists(path)) state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
    state.SetLabel(format.Name);
}

}  // namespace

BENCHMARK(BM_ColorCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFormat)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
