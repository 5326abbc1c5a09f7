// The costs the palette formats add to a run on the photograph: the pixel
// counts (target: at most 0.3 s for the table that keeps them), the hue and count orders, and writing each
// format (json: well under a second for millions of colours).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "analysis/color_table.h"
#include "analysis/palette_lists.h"
#include "analysis/swatch_formats.h"
#include "app/core/palette_writers.h"
#include "bench_pictures.h"

namespace {

std::unique_ptr<TColorTable> TableOf(const std::vector<TColor32>& pixels, TColorTable::TKeep keep) {
    auto table = std::make_unique<TColorTable>(pixels.size(), keep);
    table->Add(pixels.data(), pixels.size());
    return table;
}

const TColorTable& Photo() {
    static const std::unique_ptr<TColorTable> table = TableOf(PhotoPicture().Pixels, TColorTable::TKeep::Counts);
    return *table;
}

// The table's one pass, with the counts and without.
void BM_ColorTable(benchmark::State& state) {
    const auto keep = static_cast<TColorTable::TKeep>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(TableOf(PhotoPicture().Pixels, keep)->Distinct());
    state.counters["colours"] = double(Photo().Distinct());
    state.SetLabel(keep == TColorTable::TKeep::Counts ? "counts" : "colours");
}

// Both lists of a run, in each order.
void BM_Order(benchmark::State& state) {
    const auto order = static_cast<TPaletteOrder>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(OrderedPaletteLists(Photo(), order, true).Colors.Entries.data());
    state.SetLabel(PaletteOrderName(order));
}

// The formats of the benchmark's range, in the writer table's order.
constexpr const char* SwatchNames[] = {"gpl", "ase", "aco", "pal", "hex", "csv", "json"};

void BM_WriteFormat(benchmark::State& state) {
    const TPaletteWriter& format = *FindPaletteWriter(SwatchNames[size_t(state.range(0))]);
    const TPalette colors = OrderedPaletteLists(Photo(), TPaletteOrder::Luminosity, true).Colors;
    const TSwatchSource source{
        "photo.png", "photo.png", 6000, 4000, int64_t(Photo().Distinct()), TPaletteOrder::Luminosity};
    const TPixelData noPairs;
    const TPaletteContent content{noPairs, colors, source};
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

BENCHMARK(BM_ColorTable)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFormat)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
