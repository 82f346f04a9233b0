#pragma once
// Column-major 4x4 matrix (m[column * 4 + row]), the layout OpenGL takes as is.
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector.h"

namespace Engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint3x4(Vector3 p) const;    // affine only
    Vector3 MultiplyVector(Vector3 v) const;      // ignores translation
    Vector4 operator*(Vector4 v) const;

    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    // General inverse; the identity for a singular matrix.
    Matrix4x4 Inverse() const;
    // Perspective projection for a left-handed view space (+Z forward) into OpenGL clip space.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    // Orthographic projection mapping [l,r]x[b,t] to clip space, z in [-1, 1] untouched.
    static Matrix4x4 Ortho(float l, float r, float b, float t);
};

}  // namespace Engine
