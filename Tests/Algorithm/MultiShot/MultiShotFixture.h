#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "QuorinImage8.h"
#include "ShakeMap.h"

// A continuous textured scene: random grey levels on a lattice of `cell`
// pixels, interpolated bilinearly, so that it can be sampled anywhere (a
// second shot is the scene seen through a known map).
class TexturedScene {
public:
    TexturedScene(int width, int height, int cell, uint32_t seed) : m_cell(cell)
    {
        m_cols = width / cell + 2 * kMargin;
        m_rows = height / cell + 2 * kMargin;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> level(0, 255);
        m_lattice.resize(size_t(m_cols) * size_t(m_rows));
        for (uint8_t& v : m_lattice)
            v = uint8_t(level(rng));
    }

    // The scene's grey at (x, y); 0 outside the lattice.
    double At(double x, double y) const
    {
        const double gx = x / m_cell + kMargin, gy = y / m_cell + kMargin;
        const int ix = int(std::floor(gx)), iy = int(std::floor(gy));
        if (ix < 0 || iy < 0 || ix + 1 >= m_cols || iy + 1 >= m_rows)
            return 0;
        const double fx = gx - ix, fy = gy - iy;
        auto L = [&](int c, int r) { return double(m_lattice[size_t(r) * size_t(m_cols) + size_t(c)]); };
        return (1 - fy) * ((1 - fx) * L(ix, iy) + fx * L(ix + 1, iy)) +
               fy * ((1 - fx) * L(ix, iy + 1) + fx * L(ix + 1, iy + 1));
    }

private:
    static constexpr int kMargin = 30;  // lattice cells beyond each edge
    int m_cell;
    int m_cols = 0;
    int m_rows = 0;
    std::vector<uint8_t> m_lattice;
};

// A grey photo whose pixel (u, v) shows the scene at where(u, v).
inline void ShootScene(CQuorinImage8& photo, int width, int height, const TexturedScene& scene,
                       const std::function<void(double u, double v, double& x, double& y)>& where)
{
    photo.Create(unsigned(width), unsigned(height));
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            double x, y;
            where(u, v, x, y);
            const uint8_t g = uint8_t(std::lround(scene.At(x, y)));
            photo.GetRow(unsigned(v))[u] = CPixel8{g, g, g, 255};
        }
}

// A map that turns by `angle` radians about (cx, cy) and then moves by
// (tx, ty): where reference points lie in the second shot.
inline SHAKE_MAP TurnAndShift(double angle, double cx, double cy, double tx, double ty)
{
    SHAKE_MAP m;
    const double cs = std::cos(angle), sn = std::sin(angle);
    m.a = cs;
    m.b = -sn;
    m.d = sn;
    m.e = cs;
    m.c = cx - cs * cx + sn * cy + tx;
    m.f = cy - sn * cx - cs * cy + ty;
    return m;
}

// The second shot of a scene for a reference taken as the scene itself:
// its pixel P shows the reference point that the map carries onto P.
inline void ShootThroughMap(CQuorinImage8& photo, int width, int height, const TexturedScene& scene,
                            const SHAKE_MAP& m)
{
    const double det = m.a * m.e - m.b * m.d;
    ShootScene(photo, width, height, scene, [&](double u, double v, double& x, double& y) {
        const double pu = u - m.c, pv = v - m.f;
        x = (m.e * pu - m.b * pv) / det;
        y = (-m.d * pu + m.a * pv) / det;
    });
}

// The largest distance, over the photo's corners and centre, between where
// two maps put the same reference point.
inline double MapDistance(const SHAKE_MAP& p, const SHAKE_MAP& q, int width, int height)
{
    double worst = 0;
    const double pts[5][2] = {{0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)},
                              {width / 2.0, height / 2.0}};
    for (const auto& pt : pts) {
        const double dx = (p.a * pt[0] + p.b * pt[1] + p.c) - (q.a * pt[0] + q.b * pt[1] + q.c);
        const double dy = (p.d * pt[0] + p.e * pt[1] + p.f) - (q.d * pt[0] + q.e * pt[1] + q.f);
        worst = std::max(worst, std::hypot(dx, dy));
    }
    return worst;
}
