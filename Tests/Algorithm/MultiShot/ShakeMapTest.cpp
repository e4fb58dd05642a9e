/*
 * Aligns pairs of synthetic shots with CShakeMap and compares the map it finds with the one the
 * second shot was made with. Both shots are drawn from one TexturedScene, so the true map is known
 * exactly. Align wraps the pair in a parameter block and runs the algorithm; the tests then read
 * the map, the coarse shift and the nodes from the CShakeMap object. The last test needs no
 * alignment: it feeds hand-made maps to the bilinear sampler GetPixelByMap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../EngineFixture.h"
#include "MultiShotFixture.h"
#include "ShakeMap.h"

namespace {

// A side of 1023 pixels is refused in RefusesSmallEmptyOrUnequalPhotos while this height of 1024
// is accepted, so kH cannot be made smaller.
constexpr int kW = 1280;
constexpr int kH = 1024;

bool Align(CShakeMap& shake, CQuorinImage8& ref, CQuorinImage8& photo, bool tripod)
{
    // The block lives only as long as this call. Callers therefore read just the results kept in
    // the CShakeMap object, and m_pParam has to be set again before the next run.
    SHAKEMAP_PARAM param;
    param.bTripod = tripod ? 1 : 0;
    param.pReference = &ref;
    param.pPhoto = &photo;
    shake.m_pParam = &param;
    return shake.DoAlgorithm();
}

struct PairCase {
    const char* name;
    double angle;  // radians
    double tx, ty;
    double limit;  // largest allowed distance between found and true map, pixels
};

class ShakeMapPairTest : public ::testing::TestWithParam<PairCase> {};

// A second shot of a textured scene through a known map: the alignment finds
// that map within a fraction of a pixel over the whole frame.
TEST_P(ShakeMapPairTest, RecoversTheKnownMap)
{
    const PairCase& pc = GetParam();
    ScopedHelpers helpers(4);
    const TexturedScene scene(kW, kH, 5, 7);
    CQuorinImage8 ref, photo;
    // The reference shows the scene at its own coordinates, so scene points and reference points
    // are the same numbers. ShootThroughMap relies on that.
    ShootScene(ref, kW, kH, scene, [](double u, double v, double& x, double& y) {
        x = u;
        y = v;
    });
    const SHAKE_MAP truth = TurnAndShift(pc.angle, kW / 2.0, kH / 2.0, pc.tx, pc.ty);
    // The photo is rendered from the continuous scene through the inverse map and not resampled
    // from the reference, so it is interpolated only once.
    ShootThroughMap(photo, kW, kH, scene, truth);

    CShakeMap shake;
    ASSERT_TRUE(Align(shake, ref, photo, false));
    EXPECT_TRUE(shake.m_map.bValid);
    EXPECT_GE(shake.UsedNodes(), 20) << "enough blocks took part in the fit";
    EXPECT_LT(MapDistance(shake.m_map, truth, kW, kH), pc.limit)
        << "found " << shake.m_map.a << ' ' << shake.m_map.b << ' ' << shake.m_map.c << " / " << shake.m_map.d
        << ' ' << shake.m_map.e << ' ' << shake.m_map.f;
}

// A pure whole-pixel shift must be found within 0.01 pixel, a turn only within 1 pixel. A turn of
// 0.6 degrees moves a corner, about 820 pixels from the centre, by some 8.6 pixels, so no single
// shift fits the whole frame. The names become part of the test names and must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Pairs, ShakeMapPairTest,
                         ::testing::Values(PairCase{"WholeShift", 0, 23, -14, 0.01},
                                           PairCase{"FarShift", 0, -61, 40, 0.01},
                                           PairCase{"TurnAndShift", 0.6 * M_PI / 180, 17, 9, 1.0},
                                           PairCase{"TurnOtherWay", -0.4 * M_PI / 180, -5, 12, 1.0}),
                         [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(ShakeMapTest, WholeShiftGivesExactlyTheShift)
{
    ScopedHelpers helpers(0);
    const TexturedScene scene(kW, kH, 5, 11);
    CQuorinImage8 ref, photo;
    ShootScene(ref, kW, kH, scene, [](double u, double v, double& x, double& y) { x = u, y = v; });
    // The photo shows the reference moved right by 9 and up by 6.
    ShootScene(photo, kW, kH, scene, [](double u, double v, double& x, double& y) { x = u - 9, y = v + 6; });
    CShakeMap shake;
    ASSERT_TRUE(Align(shake, ref, photo, false));
    // A map leads from the reference to the photo. Photo pixel (u, v) shows reference point (u -
    // 9, v + 6), so a reference point (x, y) lies at (x + 9, y - 6) in the photo: plus 9 across
    // and minus 6 down.
    EXPECT_EQ(shake.CoarseX(), 9);
    EXPECT_EQ(shake.CoarseY(), -6);
    int checked = 0;
    // The loop reads the first UsedNodes() entries, so the nodes used in the fit must stand at the
    // front of Nodes().
    for (int i = 0; i < shake.UsedNodes(); ++i, ++checked) {
        EXPECT_EQ(shake.Nodes()[size_t(i)].dx, 9);
        EXPECT_EQ(shake.Nodes()[size_t(i)].dy, -6);
    }
    EXPECT_GE(checked, 20);
    // An error of 1e-9 in a factor grows to about 1.3e-6 pixel across 1280 columns, which is why
    // the factors have a tighter limit than the shifts.
    EXPECT_NEAR(shake.m_map.a, 1, 1e-9);
    EXPECT_NEAR(shake.m_map.b, 0, 1e-9);
    EXPECT_NEAR(shake.m_map.c, 9, 1e-6);
    EXPECT_NEAR(shake.m_map.d, 0, 1e-9);
    EXPECT_NEAR(shake.m_map.e, 1, 1e-9);
    EXPECT_NEAR(shake.m_map.f, -6, 1e-6);
}

TEST(ShakeMapTest, IdenticalPhotosGiveTheIdentity)
{
    ScopedHelpers helpers(2);
    const TexturedScene scene(kW, kH, 4, 3);
    CQuorinImage8 ref, photo;
    ShootScene(ref, kW, kH, scene, [](double u, double v, double& x, double& y) { x = u, y = v; });
    ASSERT_TRUE(photo.DuplicateFrom(&ref));
    CShakeMap shake;
    ASSERT_TRUE(Align(shake, ref, photo, false));
    int checked = 0;
    // Here every node is checked, not only those used in the fit, since identical photos leave no
    // reason for a shift anywhere.
    for (const MAP_NODE& n : shake.Nodes()) {
        EXPECT_EQ(n.dx, 0);
        EXPECT_EQ(n.dy, 0);
        ++checked;
    }
    EXPECT_GE(checked, 100);
    EXPECT_LT(MapDistance(shake.m_map, SHAKE_MAP{}, kW, kH), 1e-6);
}

TEST(ShakeMapTest, SameMapForAnyNumberOfHelpers)
{
    const TexturedScene scene(kW, kH, 6, 5);
    CQuorinImage8 ref, photo;
    ShootScene(ref, kW, kH, scene, [](double u, double v, double& x, double& y) { x = u, y = v; });
    ShootThroughMap(photo, kW, kH, scene, TurnAndShift(0.01, 600, 500, 31, -20));
    SHAKE_MAP first;
    int runs = 0;
    for (int n : {0, 1, 8}) {
        ScopedHelpers helpers(n);
        CShakeMap shake;
        ASSERT_TRUE(Align(shake, ref, photo, false)) << n << " helpers";
        // The run without helpers gives the yardstick for the runs with 1 and 8.
        if (runs++ == 0) {
            first = shake.m_map;
            continue;
        }
        const SHAKE_MAP& m = shake.m_map;
        // The values are compared with == and no tolerance, so the fit must not depend on how the
        // work is split or on the order in which the helpers finish.
        EXPECT_TRUE(m.a == first.a && m.b == first.b && m.c == first.c && m.d == first.d && m.e == first.e &&
                    m.f == first.f)
            << n << " helpers";
    }
    EXPECT_EQ(runs, 3);
}

// A flat photo has no textured block: no map can be fitted, which fails a
// hand-held run and gives the identity on a tripod.
TEST(ShakeMapTest, FlatPhotoFailsUnlessOnATripod)
{
    ScopedHelpers helpers(0);
    CQuorinImage8 ref, photo;
    // Every pixel samples the same scene point (100.5, 100.5), so the photo is one even grey
    // whatever the seed.
    ShootScene(ref, kW, kH, TexturedScene(kW, kH, 5, 1), [](double, double, double& x, double& y) {
        x = y = 100.5;
    });
    ASSERT_TRUE(photo.DuplicateFrom(&ref));
    CShakeMap shake;
    shake.m_map.c = 42;  // left by an earlier run
    EXPECT_FALSE(Align(shake, ref, photo, false));
    EXPECT_TRUE(shake.Nodes().empty());
    EXPECT_EQ(shake.m_map.c, 42) << "a failed run keeps the earlier map";
    // The same object still holds the 42, so this run also shows that the tripod fallback replaces
    // the old map.
    ASSERT_TRUE(Align(shake, ref, photo, true));
    EXPECT_TRUE(shake.m_map.bValid);
    const SHAKE_MAP& m = shake.m_map;
    EXPECT_TRUE(m.a == 1 && m.b == 0 && m.c == 0 && m.d == 0 && m.e == 1 && m.f == 0) << "the identity";
}

TEST(ShakeMapTest, RefusesSmallEmptyOrUnequalPhotos)
{
    ScopedHelpers helpers(0);
    const TexturedScene scene(2048, 1100, 5, 2);
    auto shoot = [&](CQuorinImage8& img, int w, int h) {
        ShootScene(img, w, h, scene, [](double u, double v, double& x, double& y) { x = u, y = v; });
    };
    // The first two pairs have equal sizes with one side just too short; the last two are large
    // enough but differ by one pixel.
    struct Case {
        int rw, rh, pw, ph;
    } cases[] = {{1023, 1100, 1023, 1100}, {1100, 1023, 1100, 1023}, {1100, 1100, 1101, 1100},
                 {1100, 1100, 1100, 1099}};
    for (const Case& c : cases) {
        CQuorinImage8 ref, photo;
        shoot(ref, c.rw, c.rh);
        shoot(photo, c.pw, c.ph);
        CShakeMap shake;
        // A tripod run turns a failed fit into success, so with the flag set a refusal must come
        // from the size check and not from a lack of texture.
        EXPECT_FALSE(Align(shake, ref, photo, true)) << c.rw << 'x' << c.rh << " against " << c.pw << 'x' << c.ph;
    }
    CQuorinImage8 empty, ref;
    shoot(ref, 1100, 1100);
    CShakeMap shake;
    EXPECT_FALSE(Align(shake, ref, empty, true));
    EXPECT_FALSE(Align(shake, empty, ref, true));
    shake.m_pParam = nullptr;
    EXPECT_FALSE(shake.DoAlgorithm());
}

TEST(ShakeMapTest, GetPixelByMapSamplesBilinearlyInsideThePhoto)
{
    CQuorinImage8 photo;
    photo.Create(4, 3);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 4; ++x)
            photo.GetRow(y)[x] = CPixel8{uint8_t(40 * x), uint8_t(100 * y), uint8_t(10 * x + 20 * y), 9};
    // Moves every point a quarter pixel right and three quarters down: the
    // weights are 192 and 64 across, 64 and 192 down.
    SHAKE_MAP half;
    // A default SHAKE_MAP is the identity, so setting c and f alone gives a pure shift.
    half.c = 0.25;
    half.f = 0.75;
    struct Case {
        int x, y;
        bool inside;
        CPixel8 expected;  // worked out by hand, truncated
    } cases[] = {
        {0, 0, true, {10, 75, 17, 255}},   // r (10*4096 + 20*36864 + 30*12288) / 65536 = 17.5
        {2, 0, true, {90, 75, 37, 255}},   // r 37.5
        {2, 1, true, {90, 175, 57, 255}},  // (2.25, 1.75): row 1.75 is short of the last row
        {3, 0, false, {}},                 // column 3.25 is past the last column
        {1, 2, false, {}},                 // row 2.75 is past the last row
        {-1, 0, false, {}},                // column -0.75
    };
    int checked = 0;
    for (const Case& c : cases) {
        CPixel8 out{};
        ASSERT_EQ(CShakeMap::GetPixelByMap(&photo, c.x, c.y, half, out), c.inside) << c.x << ',' << c.y;
        if (c.inside) {
            EXPECT_EQ(out.b, c.expected.b) << c.x << ',' << c.y;
            EXPECT_EQ(out.g, c.expected.g) << c.x << ',' << c.y;
            EXPECT_EQ(out.r, c.expected.r) << c.x << ',' << c.y;
            // The photo's own alpha is 9, so the 255 is written by the sampler and not
            // interpolated.
            EXPECT_EQ(out.a, 255);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 6);
    // Points mapped exactly onto the last column or row are refused.
    CPixel8 out;
    // Sampling needs a right and a lower neighbour. In a photo of 4 x 3 the last point that has
    // both is (2, 1), where g is 100.
    EXPECT_FALSE(CShakeMap::GetPixelByMap(&photo, 3, 0, SHAKE_MAP{}, out));
    EXPECT_FALSE(CShakeMap::GetPixelByMap(&photo, 0, 2, SHAKE_MAP{}, out));
    EXPECT_TRUE(CShakeMap::GetPixelByMap(&photo, 2, 1, SHAKE_MAP{}, out));
    EXPECT_EQ(out.g, 100);
}

} // namespace
