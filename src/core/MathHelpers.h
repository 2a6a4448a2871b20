#pragma once
// MathHelpers: the free functions over the core/MathTypes.h types: a random point in a box,
// easing curves, matrix builders, direction-to-angle conversion, two quaternion helpers and
// the ray and line tests the cursor picking uses.
//
// Units: Euler angles and fields of view in degrees, AxisAngleToMatrix alone in radians;
// conversions use pi = 3.1415927. Matrices act on column vectors (A.Multiply(B) applies B
// first). No function raises an error or renormalises its result: a zero-length vector
// passes through unchanged, PerspectiveMatrix with aspect 0 and OrthoMatrix with a zero
// extent give infinite elements. All are pure except RandomPointInBox (game thread only).
#include "core/MathTypes.h"

constexpr float MATH_PI = 3.1415927f;
constexpr float MATH_TWO_PI = 6.2831855f;

// An easing curve by number, as data files store it (static_cast the number read); any
// value outside 0..6 runs as Linear.
enum class EaseType : int
{
    Linear = 0,
    QuadIn = 1,     // Slow start
    QuadOut = 2,    // Slow end
    ElasticOut = 3, // Overshooting spring that settles on the end value
    BounceOut = 4,  // Bounces of decreasing height onto the end value
    SineInOut = 5,  // Half cosine, slow start and end
    CubicIn = 6,    // Slow start
};

float DegreesToRadians(float degrees);
float RadiansToDegrees(float radians);

// Draws three GameRand() values, x then y then z; both ends of each range are reachable.
Vec3 RandomPointInBox(const Vec3& min, const Vec3& max);

// start for t <= 0 (tested first, whatever the duration), end for t >= duration, else the
// curve at t / duration scaled by end - start. Never divides by a zero duration.
float EaseValue(EaseType type, float start, float end, float t, float duration);
// The same per component, x then y then z.
Vec3 EaseVec3(EaseType type, const Vec3& start, const Vec3& end, float t, float duration);

// Columns c0, c1, c2 (w copied as given) and translation p, element 15 = 1.
Mat4 MatrixFromAxes(const Vec4& c0, const Vec4& c1, const Vec4& c2, const Vec3& p);
Mat4 TranslationMatrix(const Vec3& t);
Mat4 ScaleMatrix(const Vec3& s);
// Right-handed rotation by angle (radians) about axis; the axis is not normalised.
Mat4 AxisAngleToMatrix(const Vec3& axis, float angle);
// Angles in degrees: turns by -x about X, then -y about Y, then -z about Z;
// (0, 90, 0) maps +X to +Z.
Mat4 EulerToMatrix(const Vec3& angles);
// One step towards (0, 360] per angle: 360 or more loses 360, then 0 or less gains 360.
// So 0 becomes 360, 725 becomes 365 and -370 becomes -10.
void WrapAngles(Vec3& angles);
Mat4 QuatToMatrix(const Quat& q);
// Right-handed view: the camera looks down its -z with up along +y.
Mat4 LookAtMatrix(const Vec3& eye, const Vec3& target, const Vec3& up);
// Vertical field of view in degrees, infinite far plane (element 15 is 0).
Mat4 PerspectiveMatrix(float fovY, float aspect, float nearPlane);
// x in [-width, width] and y in [-height, height] to [-1, 1]; every z maps to 0.
Mat4 OrthoMatrix(float width, float height);

// Euler angles (degrees) whose EulerToMatrix turns +Z onto direction; (0, 0, 0) for a
// zero vector. The z angle is always 0.
Vec3 DirectionToEuler(const Vec3& direction);

// The rotation that turns +Z onto forward and +Y towards up. Only one branch of the
// matrix-to-quaternion conversion exists: an exact half turn gives (0, 0, 0, 0.1), and
// near it the result is not a unit quaternion. Callers use it as it is.
Quat QuatLookRotation(const Vec3& forward, const Vec3& up);
// Along the shorter arc (q1 is negated when the dot product is negative); linear blend
// for nearly equal rotations; not renormalised.
Quat QuatSlerp(const Quat& q0, const Quat& q1, float t);

// A ray from the camera: origin, then direction.
struct PickRay
{
    Vec3 origin;
    Vec3 direction;
};

// Distance along the ray to the surface of the sphere at centre; -1 when the ray misses it,
// a value <= 0 when the origin lies inside. The direction need not be unit length.
float RaySphereIntersect(const PickRay& ray, const Vec3& centre, float radius);
// Whether the infinite line through p and q passes through triangle a, b, c.
bool LineTriangleIntersect(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c);
