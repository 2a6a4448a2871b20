#pragma once
// The engine's value types: Vec3, Vec4, Quat and Mat4, all single precision.
// Matrices are column-major (row r, column c at index 4c + r) and act on column vectors,
// so A.Multiply(B) applies B first. Mat4's default constructor gives the identity.
// Matrix builders, easing and the quaternion helpers live in core/MathHelpers.h, which also
// defines the Mat4 members. Nothing here renormalises or validates: a zero vector stays zero
// and a singular matrix inverts to non-finite elements.
#include <cmath>

// Pi for code that computes in double; MATH_PI in core/MathHelpers.h is its float twin.
constexpr double MATH_PI_DOUBLE = 3.14159265358979323846;

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Normalises in place (a zero vector stays zero) and returns a copy.
    Vec3 Normalize();

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) { return static_cast<float>(std::sqrt(double(Dot(v, v)))); }

inline Vec3 Vec3::Normalize()
{
    const float len = Length(*this);
    if (len != 0.0f)
    {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vec4() = default;
    Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

struct Quat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quat() = default;
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

struct Mat4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // Column-major

    Mat4() = default;
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    Mat4 Multiply(const Mat4& b) const;           // this * b: b acts first
    Mat4 Adjugate() const;                        // Transposed cofactors
    Mat4 Inverse() const;                         // Adjugate / determinant; singular gives inf or NaN
    Vec3 TransformPoint(const Vec3& p) const;     // With the translation column
    Vec3 TransformDirection(const Vec3& d) const; // Without it
};
