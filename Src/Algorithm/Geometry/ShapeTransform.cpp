#include "ShapeTransform.h"

#include <algorithm>
#include <cmath>

#include "ProgressRows.h"
#include "QuorinImage16.h"

namespace {

// Lines closer to parallel than this do not meet.
constexpr double kParallel = 0.0001;
// A vanishing point farther out than this, or seeing its edge under less
// than kMinVanishAngle, is not used: the edges count as parallel.
constexpr int kFarAway = 100000;
constexpr double kMinVanishAngle = 0.05;
// Stands in for an angle of 0 or less in the centre's ratio.
constexpr double kSmallAngle = 0.01;

double Side(const CShapeTransform::LINE& l, double x, double y)
{
    return l.A * x + l.B * y + l.C;
}

double Distance(const CShapeTransform::LINE& l, double x, double y)
{
    return Side(l, x, y) / l.N;
}

// The angle measure at v between p and q given |vp|^2 and 2 |vp|.
double AngleFrom(double vx, double vy, double px, double py, double vp2, double twiceVp, double qx, double qy)
{
    const double vq2 = (qx - vx) * (qx - vx) + (qy - vy) * (qy - vy);
    const double pq2 = (qx - px) * (qx - px) + (qy - py) * (qy - py);
    const double den = twiceVp * std::sqrt(vq2);
    if (!(den > 0))
        return 0;
    // Rounding can push the cosine a little past 1; an obtuse angle has no
    // square root and counts as a right angle.
    const double cosine = std::clamp((vp2 + vq2 - pq2) / den, 0.0, 1.0);
    return std::acos(std::sqrt(cosine));
}

} // namespace

CShapeTransform::LINE CShapeTransform::LineThrough(double xa, double ya, double xb, double yb)
{
    LINE l;
    l.A = yb - ya;
    l.B = xa - xb;
    l.C = -(l.A * xa + l.B * ya);
    l.N = std::sqrt(l.A * l.A + l.B * l.B);
    return l;
}

CShapeTransform::POINT_I CShapeTransform::GetInterPoint(const LINE& l1, const LINE& l2)
{
    const double det = l2.B * l1.A - l2.A * l1.B;
    if (std::fabs(det) < kParallel || std::fabs(l1.A) < kParallel)
        return {kNoPoint, kNoPoint};
    const double y = (l2.A * l1.C - l2.C * l1.A) / det;
    const double x = (l1.B * y + l1.C) / -l1.A;
    // A crossing beyond the marker counts as none.
    if (!(std::fabs(x) < kNoPoint && std::fabs(y) < kNoPoint))
        return {kNoPoint, kNoPoint};
    return {int(x + 0.5), int(y + 0.5)};
}

double CShapeTransform::Angle(double vx, double vy, double px, double py, double qx, double qy)
{
    const double vp2 = (px - vx) * (px - vx) + (py - vy) * (py - vy);
    return AngleFrom(vx, vy, px, py, vp2, 2 * std::sqrt(vp2), qx, qy);
}

bool CShapeTransform::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    return Transform(m_pSrcImage, m_pDstImage, &m_param, false);
}

bool CShapeTransform::Transform(const CQuorinImage16* src, CQuorinImage16* dst, const void* record, bool)
{
    if (record != &m_param)
        ReadParamRecord(m_param, record);
    if (!src || !src->GetBuffer() || !dst || dst == src)
        return false;
    if (!CaculateCenterPoint())
        return false;
    if (!dst->Create(unsigned(m_param.nWidth), unsigned(m_param.nHeight)))
        return false;
    GetFinalResult(src, dst);
    return true;
}

bool CShapeTransform::CaculateCenterPoint()
{
    const SHAPE_POINT* c = m_param.rgCorners;
    auto line = [&](int a, int b) { return LineThrough(c[a].x, c[a].y, c[b].x, c[b].y); };
    m_rgLines[kTop] = line(0, 1);
    m_rgLines[kRight] = line(1, 3);
    m_rgLines[kBottom] = line(3, 2);
    m_rgLines[kLeft] = line(2, 0);
    // Two corners in one place leave an edge without a direction.
    for (const LINE& l : m_rgLines) {
        if (l.A == 0 && l.B == 0)
            return false;
    }
    m_ptCenter = GetInterPoint(line(1, 2), line(0, 3));
    if (m_ptCenter.x < 0 || m_ptCenter.y < 0 || m_ptCenter.x >= m_param.nWidth || m_ptCenter.y >= m_param.nHeight)
        return false;

    // Direction 0: between the top and bottom edges, measured along the left
    // edge (corners 0 and 2); direction 1: between the left and right edges,
    // along the top edge (corners 0 and 1).
    struct DIRECTION {
        int first, second;  // the two edges whose vanishing point is sought
        int nearEdge, farEdge;
        int corner;  // the corner paired with corner 0
    };
    const DIRECTION dirs[2] = {{kTop, kBottom, kTop, kBottom, 2}, {kRight, kLeft, kLeft, kRight, 1}};
    const double cx = m_ptCenter.x;
    const double cy = m_ptCenter.y;
    for (int d = 0; d < 2; ++d) {
        const DIRECTION& dir = dirs[d];
        const POINT_I v = GetInterPoint(m_rgLines[dir.first], m_rgLines[dir.second]);
        m_ptVanish[d] = v;
        m_bVanish[d] = false;
        if (!(v.x > kFarAway || v.y > kFarAway)) {
            m_dVanishAngle[d] = Angle(v.x, v.y, c[0].x, c[0].y, c[dir.corner].x, c[dir.corner].y);
            m_bVanish[d] = m_dVanishAngle[d] >= kMinVanishAngle;
            const double vp2 = (double(c[0].x) - v.x) * (double(c[0].x) - v.x) +
                               (double(c[0].y) - v.y) * (double(c[0].y) - v.y);
            m_dTwiceToCorner[d] = 2 * std::sqrt(vp2);
        }
        double r;
        if (m_bVanish[d]) {
            double a = Angle(v.x, v.y, c[0].x, c[0].y, cx, cy);
            if (a <= 0)
                a = kSmallAngle;
            r = a / m_dVanishAngle[d];
        } else {
            const double d0 = Distance(m_rgLines[dir.nearEdge], cx, cy);
            const double d1 = Distance(m_rgLines[dir.farEdge], cx, cy);
            if (d0 * d1 < 0)
                return false;
            r = d0 / (d1 + d0);
        }
        // The centre on an edge (or beyond it) has no power that brings it
        // to the middle.
        if (!(r > 0 && r < 1))
            return false;
        m_dPower[d] = -std::log(2.0) / std::log(r);
    }
    return true;
}

double CShapeTransform::Fraction(double x, double y, int direction, double nearDist, double farDist) const
{
    if (m_bVanish[direction]) {
        const POINT_I& v = m_ptVanish[direction];
        const double cx = m_param.rgCorners[0].x, cy = m_param.rgCorners[0].y;
        const double vp2 = (cx - v.x) * (cx - v.x) + (cy - v.y) * (cy - v.y);
        const double a = AngleFrom(v.x, v.y, cx, cy, vp2, m_dTwiceToCorner[direction], x, y);
        return a <= 0 ? 0 : a / m_dVanishAngle[direction];
    }
    const double sum = farDist + nearDist;
    return sum == 0 ? 0 : nearDist / sum;
}

CPixel16 CShapeTransform::GetSinglePixel(double x, double y, const CQuorinImage16* src, bool nearest) const
{
    const CPixel16 none{0, 0, 0, 0};
    const double top = Side(m_rgLines[kTop], x, y), bottom = Side(m_rgLines[kBottom], x, y);
    const double left = Side(m_rgLines[kLeft], x, y), right = Side(m_rgLines[kRight], x, y);
    if (top * bottom < 0 || left * right < 0)
        return none;
    auto bend = [](double f, double power) { return power == 1 ? f : std::pow(f, power); };
    const double u = bend(Fraction(x, y, 1, left / m_rgLines[kLeft].N, right / m_rgLines[kRight].N), m_dPower[1]);
    const double v = bend(Fraction(x, y, 0, top / m_rgLines[kTop].N, bottom / m_rgLines[kBottom].N), m_dPower[0]);
    const int Ws = int(src->m_nWidth);
    const int Hs = int(src->m_nHeight);
    const double sx = Ws * u;
    const double sy = Hs * v;
    // Fractions are never negative; this keeps one that is not a number, or
    // absurdly large, away from the integer conversions.
    if (!(sx >= 0 && sy >= 0 && sx < kFarAway * 10000.0 && sy < kFarAway * 10000.0))
        return none;
    if (nearest) {
        const int col = int(sx + 0.5);
        const int row = int(sy + 0.5);
        if (col < 0 || row < 0 || col >= Ws || row >= Hs)
            return none;
        return src->GetRow(unsigned(row))[col];
    }
    const int tx = int(sx);
    const int ty = int(sy);
    const int c0 = std::max(0, std::min(tx, Ws - 2));
    const int r0 = std::max(0, std::min(ty, Hs - 2));
    const int c1 = std::min(c0 + 1, Ws - 1);
    const int r1 = std::min(r0 + 1, Hs - 1);
    const int L = int((sx - tx) * 256);
    const int K = int((sy - ty) * 256);
    const CPixel16* upper = src->GetRow(unsigned(r0));
    const CPixel16* lower = src->GetRow(unsigned(r1));
    auto word = [&](uint16_t ul, uint16_t ur, uint16_t ll, uint16_t lr) {
        const int a = (ul * (256 - L) + ur * L) >> 8;
        const int b = (ll * (256 - L) + lr * L) >> 8;
        return uint16_t((a * (256 - K) + b * K) >> 8);
    };
    return CPixel16{word(upper[c0].b, upper[c1].b, lower[c0].b, lower[c1].b),
                    word(upper[c0].g, upper[c1].g, lower[c0].g, lower[c1].g),
                    word(upper[c0].r, upper[c1].r, lower[c0].r, lower[c1].r),
                    word(upper[c0].a, upper[c1].a, lower[c0].a, lower[c1].a)};
}

void CShapeTransform::GetFinalResult(const CQuorinImage16* src, CQuorinImage16* dst)
{
    const int W = int(dst->m_nWidth);
    const int H = int(dst->m_nHeight);
    const int s = m_param.nStep;
    if (s >= 2) {
        // Rows of whole blocks, each block the nearest sample at its
        // top-left pixel.
        const int blockRows = (H + s - 1) / s;
        RunRowsWithProgress(*this, blockRows, size_t(W), 0, 100, false, [&](int from, int to) {
            for (int by = from; by < to; ++by) {
                const int y0 = by * s;
                CPixel16* first = dst->GetRow(unsigned(y0));
                for (int x0 = 0; x0 < W; x0 += s) {
                    const CPixel16 p = GetSinglePixel(x0, y0, src, true);
                    std::fill(first + x0, first + std::min(W, x0 + s), p);
                }
                for (int y = y0 + 1; y < std::min(H, y0 + s); ++y)
                    std::copy(first, first + W, dst->GetRow(unsigned(y)));
            }
            return true;
        });
        return;
    }
    RunRowsWithProgress(*this, H, size_t(W) * 64, 0, 100, false, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* out = dst->GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const CPixel16 p[4] = {GetSinglePixel(x, y, src, false), GetSinglePixel(x + 0.25, y, src, false),
                                       GetSinglePixel(x, y + 0.25, src, false),
                                       GetSinglePixel(x + 0.25, y + 0.25, src, false)};
                auto mean = [&](uint16_t CPixel16::*w) {
                    return uint16_t((p[0].*w + p[1].*w + p[2].*w + p[3].*w) >> 2);
                };
                out[x] = CPixel16{mean(&CPixel16::b), mean(&CPixel16::g), mean(&CPixel16::r), mean(&CPixel16::a)};
            }
        }
        return true;
    });
}
