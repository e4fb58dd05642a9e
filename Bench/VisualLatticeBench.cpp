// The variations dialog's lattice on a 24-megapixel photo: what one frame of
// the glide towards a clicked variant costs (the view cleared, the cells of
// the moved position laid out and their cached variants blended in), what a
// zoom or pan frame costs (the crop moved, its small bitmap and every shown
// variant made anew, then drawn), and how long the cached variants of a
// fresh view take to build. The view is what a 1600 x 1000 window gives the
// dialog: about 900 x 900, a pitch of 300, variants 280 pixels on their
// longer side. Frame times are set against the 50-ms frame budget of the
// render thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "BasicImageResource.h"
#include "BenchEngine.h"
#include "BenchPicture.h"
#include "BlendTable.h"
#include "ColorSpace.h"
#include "ImageSize.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "Visual.h"
#include "VisualLattice.h"

namespace {

using L = CVisualLattice;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kView = 900;
constexpr int kPitch = kView / 3;
constexpr int kCell = kPitch - 20;
constexpr int kAmount = 50;
constexpr double kBudgetMs = 50.0;

const CQuorinImage16& Photo()
{
    static const auto photo = [] {
        auto image = std::make_unique<CQuorinImage16>();
        MakeBenchPicture(*image, kWidth, kHeight);
        return image;
    }();
    return *photo;
}

// The variants of one crop, keyed by contrast and exposure steps, as the
// dialog caches them.
class Variants {
public:
    // The crop scaled to the cell; false when it cannot be made.
    bool Crop(const wxRect& crop)
    {
        m_cache.clear();
        const int w = crop.width >= crop.height ? kCell : std::max(1, kCell * crop.width / crop.height);
        const int h = crop.width >= crop.height ? std::max(1, kCell * crop.height / crop.width) : kCell;
        return CImageSize().BilinearResize(&Photo(), crop, &m_small, w, h);
    }
    // The variant of the cell, made when missing; null when it cannot be.
    const CQuorinImage8* Get(const L::CELL& cell)
    {
        const auto key = std::make_tuple(cell.steps[L::kContrast], cell.steps[L::kExposure]);
        auto found = m_cache.find(key);
        if (found != m_cache.end())
            return found->second.get();
        VISUAL_PARAM param;
        param.nContrast = cell.steps[L::kContrast];
        param.nBrightness = cell.steps[L::kExposure];
        param.nStepSize = kAmount;
        CVisual visual;
        visual.SetParam(&param);
        CQuorinImage16 variant;
        auto shown = std::make_unique<CQuorinImage8>();
        if (!visual.GetChangedImage(&m_small, &variant, kAmount) || !shown->Create(variant.m_nWidth, variant.m_nHeight)
            || !CColorSpace::ToSRGB(&variant, shown.get()))
            return nullptr;
        return m_cache.emplace(key, std::move(shown)).first->second.get();
    }
    // One frame: the view cleared and every cell at the position drawn.
    bool Draw(CQuorinImage8& canvas, const L::POSITION& at)
    {
        const wxRect view(0, 0, kView, kView);
        CBasicImageResource::FillSolidRect(&canvas, view, CPixel8{0, 0, 0, 255}, 255);
        for (const L::CELL& cell : L::ExposureCells(at, 1.0, kPitch, wxPoint(kView / 2, kView / 2))) {
            const CQuorinImage8* image = Get(cell);
            if (!image)
                return false;
            const int w = int(image->m_nWidth), h = int(image->m_nHeight);
            CBasicImageResource::BlendImage(&canvas, image, int(cell.x) - w / 2, int(cell.y) - h / 2, true, view,
                                            cell.alpha * 256 / 255);
        }
        return true;
    }

private:
    CQuorinImage16 m_small;
    std::map<std::tuple<int, int>, std::unique_ptr<CQuorinImage8>> m_cache;
};

bool Prepare(benchmark::State& state, CQuorinImage8& canvas)
{
    if (!PrepareBlendingTable() || !canvas.Create(kView, kView) || !Photo().GetBuffer()) {
        state.SkipWithError("out of memory");
        return false;
    }
    return true;
}

void Report(benchmark::State& state, std::chrono::steady_clock::time_point start)
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
                      / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["frame_ms"] = ms;
    state.counters["of_budget"] = ms / kBudgetMs;
}

// A fresh view of the centred square: its small bitmap, the centre with its
// four neighbours made, and the first frame drawn.
void BM_BuildCachedVariants(benchmark::State& state)
{
    CQuorinImage8 canvas;
    if (!Prepare(state, canvas))
        return;
    const wxRect square = L::CentredSquare(wxSize(kWidth, kHeight));
    for (auto _ : state) {
        Variants variants;
        if (!variants.Crop(square) || !variants.Draw(canvas, L::POSITION{})) {
            state.SkipWithError("a variant could not be made");
            return;
        }
    }
}

// The glide from the centre to two steps more contrast and one more
// exposure, over and over; every variant it passes is cached, as in the
// dialog once they have been drawn.
void BM_GlideFrame(benchmark::State& state)
{
    CQuorinImage8 canvas;
    if (!Prepare(state, canvas))
        return;
    Variants variants;
    L::POSITION target;
    target.v[L::kContrast] = 2;
    target.v[L::kExposure] = 1;
    L::POSITION at;
    if (!variants.Crop(L::CentredSquare(wxSize(kWidth, kHeight))))
        return state.SkipWithError("no small bitmap");
    // One whole glide untimed fills the cache.
    while (!L::Glide(at, target))
        variants.Draw(canvas, at);
    at = L::POSITION{};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (L::Glide(at, target))
            at = L::POSITION{};
        if (!variants.Draw(canvas, at))
            return state.SkipWithError("a variant could not be made");
    }
    Report(state, start);
}

// The zoomed crop panned a little every frame, to and fro: a new small
// bitmap and new variants each time, as the dialog makes them after a move.
void BM_ZoomPanFrame(benchmark::State& state)
{
    CQuorinImage8 canvas;
    if (!Prepare(state, canvas))
        return;
    const wxSize image(kWidth, kHeight);
    wxRect zoomed = L::CentredSquare(image);
    bool more = true;
    L::ZoomIn(zoomed, image, kPitch, &more);
    Variants variants;
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int travel = (frame++ % 20 < 10 ? 1 : -1) * 12;
        zoomed = L::Pan(zoomed, wxPoint(travel, travel / 2), kPitch, image);
        if (!variants.Crop(zoomed) || !variants.Draw(canvas, L::POSITION{}))
            return state.SkipWithError("a variant could not be made");
    }
    Report(state, start);
}

} // namespace

BENCHMARK(BM_BuildCachedVariants)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlideFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomPanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The algorithm engine, as in the program.
int main(int argc, char** argv)
{
    BenchEngine engine;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
