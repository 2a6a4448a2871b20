/*
 * Computes the engine's easing curves, rotation, view and projection matrices, matrix inverses,
 * quaternions and picking tests. The matrix builders start either from the identity that Mat4
 * constructs or from Zero(), and write only the elements that differ. Inverse builds on Adjugate,
 * which builds on Minor3; the line and triangle test builds on Classify. No state is kept between
 * calls here, and apart from the draws from GameRand results depend on the arguments alone.
 */
#include "core/MathHelpers.h"

#include <cmath>

#include "core/GameRandom.h"

namespace
{
// Bounce curve: four parabolas meeting at these fractions of the duration.
constexpr float BOUNCE_K = 7.5625f;
// BOUNCE_K is this squared (2.75 * 2.75 = 7.5625), which makes the first parabola reach exactly 1
// at h = 1 / 2.75. Change both together or the curve jumps.
constexpr float BOUNCE_SPAN = 2.75f;

// QuatSlerp falls back to a linear blend above this dot product, where sin(theta) -> 0.
constexpr float SLERP_LINEAR_DOT = 0.9999f;

constexpr float FULL_TURN = 360.0f; // Degrees

// LineTriangleIntersect: triple products in [-0.1, 0] count as on the edge.
constexpr float TRIPLE_ZERO_BAND = -0.1f;

float Element(const Mat4& a, int row, int column) { return a[4 * column + row]; }

// Determinant of the 3x3 matrix left when skipRow and skipColumn are removed, expanded
// along its first remaining row with the 2x2 minors of the other two.
float Minor3(const Mat4& a, int skipRow, int skipColumn)
{
    // Lists the three kept indices in ascending order: skipRow 1 gives rows {0, 2, 3}. Both skip
    // values must be 0 to 3, otherwise nothing is skipped and the fourth write runs past the
    // array.
    int rows[3] = {0, 0, 0};
    int columns[3] = {0, 0, 0};
    for (int i = 0, r = 0, c = 0; i < 4; ++i)
    {
        if (i != skipRow) rows[r++] = i;
        if (i != skipColumn) columns[c++] = i;
    }
    auto e = [&](int r, int c) { return Element(a, rows[r], columns[c]); };
    const float m12 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    const float m02 = e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0);
    const float m01 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    return e(0, 0) * m12 - e(0, 1) * m02 + e(0, 2) * m01;
}

// Needed because a default Mat4 is the identity: the projections rely on unset diagonal elements
// being 0.
Mat4 Zero()
{
    Mat4 m;
    for (float& v : m.m) v = 0.0f;
    return m;
}
int Classify(float product)
{
    if (product > 0.0f) return 1;
    if (product >= TRIPLE_ZERO_BAND) return 0;
    return -1;
}
} // namespace

float DegreesToRadians(float degrees) { return degrees / 180.0f * MATH_PI; }
float RadiansToDegrees(float radians) { return radians / MATH_PI * 180.0f; }

Vec3 RandomPointInBox(const Vec3& min, const Vec3& max)
{
    Vec3 p;
    for (int i = 0; i < 3; ++i)
    {
        // An axis where min equals max still takes its draw, so each call uses three whatever the
        // box.
        const float r = static_cast<float>(GameRand());
        p[i] = r / static_cast<float>(GAME_RAND_MAX) * (max[i] - min[i]) + min[i];
    }
    return p;
}

float EaseValue(EaseType type, float start, float end, float t, float duration)
{
    if (t <= 0.0f) return start;
    // Returning end here also makes ElasticOut land exactly: at h = 1 its wave is still about c /
    // 2048 away from the end value.
    if (t >= duration) return end;
    const float c = end - start;
    const float h = t / duration;
    switch (type)
    {
    case EaseType::QuadIn: return c * h * h + start;
    case EaseType::QuadOut: return start - c * h * (h - 2.0f);
    case EaseType::ElasticOut:
    {
        // One oscillation lasts 0.3 of the duration. The shift by a quarter period puts the sine
        // at -1 for t = 0, so the wave starts at -c and the sum at start, while 2^(-10h) damps it.
        const float p = 0.3f * duration;
        const float angle = (h * duration - p / 4.0f) * MATH_TWO_PI / p;
        const double wave = double(c) * std::pow(2.0, double(-10.0f * h)) * std::sin(double(angle));
        return static_cast<float>(wave + double(c) + double(start));
    }
    case EaseType::BounceOut:
    {
        // Each later piece is centred midway between its two limits and lifted so that neighbours
        // meet at 1. For the second, u is -0.5 / 2.75 at its left limit, giving 0.25 + 0.75 = 1,
        // and the lowest point, 0.75, is at h = 1.5 / 2.75.
        if (h < 1.0f / BOUNCE_SPAN) return c * (BOUNCE_K * h * h) + start;
        if (h < 2.0f / BOUNCE_SPAN)
        {
            const float u = h - 1.5f / BOUNCE_SPAN;
            return c * (BOUNCE_K * u * u + 0.75f) + start;
        }
        if (h < 2.5f / BOUNCE_SPAN)
        {
            const float u = h - 2.25f / BOUNCE_SPAN;
            return c * (BOUNCE_K * u * u + 0.9375f) + start;
        }
        const float u = h - 2.625f / BOUNCE_SPAN;
        return c * (BOUNCE_K * u * u + 0.984375f) + start;
    }
    case EaseType::SineInOut: return start - (std::cos(MATH_PI * t / duration) - 1.0f) * (c / 2.0f);
    case EaseType::CubicIn: return c * h * h * h + start;
    case EaseType::Linear: break;
    }
    // Linear and unknown curve numbers both end up here.
    return c * t / duration + start;
}

Vec3 EaseVec3(EaseType type, const Vec3& start, const Vec3& end, float t, float duration)
{
    if (t <= 0.0f) return start;
    if (t >= duration) return end;
    return {EaseValue(type, start.x, end.x, t, duration), EaseValue(type, start.y, end.y, t, duration),
            EaseValue(type, start.z, end.z, t, duration)};
}

// The w values land in elements 3, 7 and 11, so pass 0 there for an ordinary rotation, scale and
// translation matrix.
Mat4 MatrixFromAxes(const Vec4& c0, const Vec4& c1, const Vec4& c2, const Vec3& p)
{
    Mat4 m;
    for (int i = 0; i < 4; ++i)
    {
        m[i] = c0[i];
        m[4 + i] = c1[i];
        m[8 + i] = c2[i];
    }
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1.0f;
    return m;
}

Mat4 TranslationMatrix(const Vec3& t)
{
    Mat4 m;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return m;
}

Mat4 ScaleMatrix(const Vec3& s)
{
    Mat4 m;
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
    return m;
}

// The axis must have unit length for the result to be a pure rotation. For axis (0, 0, 1) and a
// quarter turn, m[0] is 0 and m[1] is 1, so +X goes to +Y.
Mat4 AxisAngleToMatrix(const Vec3& axis, float angle)
{
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    const float k = 1.0f - co;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Mat4 m;
    m[0] = x * x + (1.0f - x * x) * co;
    m[1] = x * y * k + z * si;
    m[2] = x * z * k - y * si;
    m[4] = x * y * k - z * si;
    m[5] = y * y + (1.0f - y * y) * co;
    m[6] = y * z * k + x * si;
    m[8] = x * z * k + y * si;
    m[9] = y * z * k - x * si;
    m[10] = z * z + (1.0f - z * z) * co;
    return m;
}

void WrapAngles(Vec3& angles)
{
    for (int i = 0; i < 3; ++i)
    {
        if (angles[i] >= FULL_TURN) angles[i] -= FULL_TURN;
    }
    // Must follow the subtracting loop: 360 drops to 0 there and is lifted back to 360 here. In
    // the other order 360 would end as 0.
    for (int i = 0; i < 3; ++i)
    {
        if (angles[i] <= 0.0f) angles[i] += FULL_TURN;
    }
}

Mat4 EulerToMatrix(const Vec3& angles)
{
    const float a = DegreesToRadians(angles.x);
    const float b = DegreesToRadians(angles.y);
    const float g = DegreesToRadians(angles.z);
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sg = std::sin(g), cg = std::cos(g);
    // This is the product Rz(-z) * Ry(-y) * Rx(-x) written out. The x turn acts first and leaves
    // +X alone, which is why column 0 has no term in a. For (90, 0, 0), m[9] is 1 and +Z goes to
    // +Y.
    Mat4 m;
    m[0] = cg * cb;
    m[1] = -cb * sg;
    m[2] = sb;
    m[4] = sb * sa * cg + ca * sg;
    m[5] = cg * ca - sb * sa * sg;
    m[6] = -cb * sa;
    m[8] = sg * sa - ca * sb * cg;
    m[9] = ca * sb * sg + cg * sa;
    m[10] = cb * ca;
    return m;
}

// Assumes a unit quaternion: the constant 1 in the diagonal terms is not scaled by the length, so
// any other length distorts the matrix.
Mat4 QuatToMatrix(const Quat& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 m;
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return m;
}

Mat4 LookAtMatrix(const Vec3& eye, const Vec3& target, const Vec3& up)
{
    // Points from the target back to the eye, because the camera looks down its own -z. up must
    // not be parallel to this, or the cross product below has no direction to give.
    Vec3 f = eye - target;
    f.Normalize();
    Vec3 s = Cross(up, f);
    s.Normalize();
    const Vec3 u = Cross(f, s);
    Mat4 m;
    // The axes go in as rows, the transpose and so the inverse of the camera's rotation. The
    // translation then uses the negated dot products, which sends eye itself to the origin.
    for (int i = 0; i < 3; ++i)
    {
        m[4 * i] = s[i];
        m[4 * i + 1] = u[i];
        m[4 * i + 2] = f[i];
    }
    m[12] = -Dot(s, eye);
    m[13] = -Dot(u, eye);
    m[14] = -Dot(f, eye);
    return m;
}

Mat4 PerspectiveMatrix(float fovY, float aspect, float nearPlane)
{
    // fovY * pi / 360 is half the angle in radians; a 90 degree field gives tan(45 degrees) = 1
    // and f = 1.
    const float f = 1.0f / std::tan(fovY * MATH_PI / 360.0f);
    Mat4 m = Zero();
    m[0] = f / aspect;
    m[5] = f;
    // With the -1 in element 11, w becomes the distance d in front of the camera and depth becomes
    // (d - 2 * near) / d: -1 on the near plane, 0 at twice that distance, approaching 1 far away.
    m[10] = -1.0f;
    m[11] = -1.0f;
    m[14] = -2.0f * nearPlane;
    return m;
}

Mat4 OrthoMatrix(float width, float height)
{
    Mat4 m = Zero();
    m[0] = 1.0f / width;
    m[5] = 1.0f / height;
    m[15] = 1.0f;
    return m;
}

Mat4 Mat4::Multiply(const Mat4& b) const
{
    // The product is built in a separate matrix, so b may be the same object as this one.
    Mat4 c = Zero();
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[4 * k + row] * b[4 * col + k];
            c[4 * col + row] = sum;
        }
    }
    return c;
}

Mat4 Mat4::Adjugate() const
{
    Mat4 adj = Zero();
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            const float sign = ((row + col) % 2 == 0) ? 1.0f : -1.0f;
            // Passing col as the row to skip does the transposing: the element at row 1, column 0
            // comes from the minor without row 0 and column 1.
            adj[4 * col + row] = sign * Minor3(*this, col, row);
        }
    }
    return adj;
}

Mat4 Mat4::Inverse() const
{
    const Mat4 adj = Adjugate();
    // Expansion along row 0: adj's first column holds that row's cofactors.
    const float det = m[0] * adj[0] + m[4] * adj[1] + m[8] * adj[2] + m[12] * adj[3];
    // For a uniform scale by 2 the determinant is 8 and adj[0] is 4, so the first element becomes
    // 0.5.
    const float invDet = 1.0f / det;
    Mat4 inv = adj;
    for (float& v : inv.m) v *= invDet;
    return inv;
}

// Takes w as 1 and does not divide by a resulting w, so it suits affine matrices and not a
// perspective one.
Vec3 Mat4::TransformPoint(const Vec3& p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformDirection(const Vec3& d) const
{
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Vec3 DirectionToEuler(const Vec3& direction)
{
    const float length = Length(direction);
    if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
    const float pitch = RadiansToDegrees(std::asin(direction.y / length));
    // atan2 measures from +X while a zero yaw means +Z, hence the 90 degrees: +Z gives 0 and +X
    // gives -90. The result spans -270 to 90 and is not wrapped.
    const float yaw = RadiansToDegrees(std::atan2(direction.z, direction.x)) - 90.0f;
    return {pitch, yaw, 0.0f};
}

Quat QuatLookRotation(const Vec3& forward, const Vec3& up)
{
    Vec3 f = forward;
    f.Normalize();
    Vec3 u = up;
    u.Normalize();
    f.Normalize();
    // Removes the part of up that lies along f, leaving a perpendicular axis. up must not be
    // parallel to forward, since nothing would remain.
    Vec3 v = u - f * Dot(u, f);
    v.Normalize();
    const Vec3 r = Cross(v, f);

    // The matrix with columns r, v, f to a quaternion, from its largest component: the trace
    // alone has no answer for a half turn (forward along exactly -z).
    const float trace = r.x + v.y + f.z;
    // For a rotation the trace is 4w^2 - 1, so this branch has w above 0.5 and the division by 4w
    // is well conditioned.
    if (trace > 0.0f)
    {
        const float w = 0.5f * std::sqrt(1.0f + trace);
        const float k = 0.25f / w;
        return {(v.z - f.y) * k, (f.x - r.z) * k, (r.y - v.x) * k, w};
    }
    if (r.x >= v.y && r.x >= f.z)
    {
        const float x = 0.5f * std::sqrt(1.0f + r.x - v.y - f.z);
        const float k = 0.25f / x;
        return {x, (v.x + r.y) * k, (f.x + r.z) * k, (v.z - f.y) * k};
    }
    // The exact half turn ends here: forward (0, 0, -1) with up (0, 1, 0) gives r = (-1, 0, 0), a
    // trace of -1, y = 1 and the quaternion (0, 1, 0, 0).
    if (v.y >= f.z)
    {
        const float y = 0.5f * std::sqrt(1.0f + v.y - r.x - f.z);
        const float k = 0.25f / y;
        return {(v.x + r.y) * k, y, (f.y + v.z) * k, (f.x - r.z) * k};
    }
    const float z = 0.5f * std::sqrt(1.0f + f.z - r.x - v.y);
    const float k = 0.25f / z;
    return {(f.x + r.z) * k, (f.y + v.z) * k, z, (r.y - v.x) * k};
}

Quat QuatSlerp(const Quat& q0, const Quat& q1In, float t)
{
    Quat q1 = q1In;
    float d = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // q and -q are the same rotation, so flipping the sign picks the shorter way without changing
    // the end orientation.
    if (d < 0.0f)
    {
        q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
        d = -d;
    }
    float w0 = 1.0f - t;
    float w1 = t;
    // The limit also keeps a dot product that rounding pushed above 1 out of acos. At d = 0 and t
    // = 0.5 both weights are about 0.7071.
    if (std::fabs(d) < SLERP_LINEAR_DOT)
    {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        w0 = std::sin((1.0f - t) * theta) / sinTheta;
        w1 = std::sin(t * theta) / sinTheta;
    }
    return {w0 * q0.x + w1 * q1.x, w0 * q0.y + w1 * q1.y, w0 * q0.z + w1 * q1.z, w0 * q0.w + w1 * q1.w};
}

float RaySphereIntersect(const PickRay& ray, const Vec3& centre, float radius)
{
    Vec3 dn = ray.direction;
    dn.Normalize();
    const Vec3 l = centre - ray.origin;
    const float c2 = Dot(l, l);
    const float tca = Dot(l, dn);
    const float d2 = c2 - tca * tca;
    const float r2 = radius * radius;
    // An origin outside the sphere misses when the centre lies behind it or the ray's line passes
    // further away than the radius. From inside, d2 cannot exceed c2, so the square root stays
    // real.
    if (c2 > r2 && (tca < 0.0f || d2 > r2)) return -1.0f;
    // Distance to the closest approach minus half the chord: a centre 10 ahead with radius 2 gives
    // 8.
    return tca - std::sqrt(r2 - d2);
}

bool LineTriangleIntersect(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c)
{
    // Moving q to the origin turns each triple product into a signed volume between the line and
    // one triangle edge. The line passes inside when all three fall in the same class, so either
    // winding of the triangle is accepted.
    const Vec3 pq = p - q;
    const Vec3 aq = a - q;
    const Vec3 bq = b - q;
    const Vec3 cq = c - q;
    const int u = Classify(Dot(pq, Cross(cq, aq)));
    const int v = Classify(Dot(pq, Cross(bq, cq)));
    const int w = Classify(Dot(pq, Cross(aq, bq)));
    return u == v && v == w;
}
