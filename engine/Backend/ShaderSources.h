/*
 * Holds the GLSL text of four vertex and fragment pairs: lit, depth, sky and interface. Within a
 * pair the stages meet through their out and in variables, whose names and types must match or the
 * program does not link. Attribute locations are fixed here and have to agree with the vertex
 * arrays: the lit and depth programs both read the position from location 0, while the interface
 * program uses location 1 for texture coordinates instead of normals. Uniforms are found by name,
 * so one renamed only here yields location -1 and its value is silently ignored. The lit arrays
 * have eight entries, which uLocalCount must not exceed.
 */
#pragma once
// Internal to the backend: GLSL 3.30 sources of the scene, shadow-depth, sky and interface programs.

namespace Engine::ShaderSources {

// The normal goes out unnormalised, and a mesh without normals sends zero: litFragment tests for
// that near-zero length and builds a flat normal from the face's slope. The same test here avoids
// normalising a zero vector, which would spoil the shadow coordinate. There is no divide by w
// after uShadowLookup, so that matrix must be affine, as for an orthographic light view, and must
// map the shadowed volume to 0..1 on each axis, the range SunShadow checks before sampling.
inline constexpr const char* litVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowLookup;
uniform float uShadowNormalOffset;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadowCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    // Looked up a little off the surface along its normal, so a face does not shadow itself.
    vec3 offset = dot(vNormal, vNormal) > 1e-8 ? normalize(vNormal) * uShadowNormalOffset : vec3(0.0);
    vShadowCoord = (uShadowLookup * vec4(world.xyz + offset, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// Depth only, for the shadow map.
inline constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Writes no colour; the rasteriser stores the depth by itself, so an empty main is enough.
inline constexpr const char* depthFragment = R"(#version 330 core
void main() {}
)";

// Lambert from the sun (through its shadow map when it casts shadows) and from up to eight local
// lights (points, or spots with a soft-edged cone) over a sky/ground hemisphere ambient, a faint
// rim so silhouettes read against the sky, and exponential-squared fog towards the horizon colour.
inline constexpr const char* litFragment = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadowCoord;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uRimColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uLocalCount;
uniform vec4 uLocalPosition[8];   // xyz: position, w: 1 / range
uniform vec4 uLocalDirection[8];  // xyz: the way a spot shines, w: cosine of its half angle (-2: all round)
uniform vec3 uLocalColor[8];
layout(location = 0) out vec4 fragColor;

// 1 in full light, down to 1 - uShadowStrength in full shadow; four lookups a texel and a half
// apart, each already a 2 x 2 filtered comparison, so edges come out soft for little work.
float SunShadow() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowCoord;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float d = p.z - 0.0004;
    float t = uShadowTexel * 0.75;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), d)) + texture(uShadowMap, vec3(p.xy + vec2(t, -t), d)) +
                texture(uShadowMap, vec3(p.xy + vec2(-t, t), d)) + texture(uShadowMap, vec3(p.xy + vec2(t, t), d));
    return mix(1.0, lit * 0.25, uShadowStrength);
}

vec3 LocalLighting(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLocalCount; ++i) {
        vec3 toLight = uLocalPosition[i].xyz - vWorldPosition;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float x = clamp(d * uLocalPosition[i].w, 0.0, 1.0);
        float fade = (1.0 - x * x) * (1.0 - x * x);
        float cosOuter = uLocalDirection[i].w;
        float cone = cosOuter < -1.5 ? 1.0
                   : smoothstep(cosOuter, mix(cosOuter, 1.0, 0.4), dot(-l, uLocalDirection[i].xyz));
        sum += uLocalColor[i] * (max(dot(n, l), 0.0) * fade * cone);
    }
    return sum;
}

void main() {
    vec4 base = uColor * vColor;
    vec3 toEye = uCameraPosition - vWorldPosition;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-5);
    vec3 rgb = base.rgb;
    if (uUnlit == 0) {
        vec3 n = vNormal;
        if (dot(n, n) < 1e-8) {
            // No normals on the mesh: the face's own slope gives a flat normal.
            n = cross(dFdx(vWorldPosition), dFdy(vWorldPosition));
            n = normalize(n);
            if (dot(n, v) < 0.0) n = -n;
        } else {
            n = normalize(n);
            if (!gl_FrontFacing) n = -n;
        }
        float diffuse = max(dot(n, uToLight), 0.0);
        if (diffuse > 0.0) diffuse *= SunShadow();
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.35;
        rgb = base.rgb * (ambient + uLightColor * diffuse + LocalLighting(n)) + uRimColor * rim;
    }
    float fogAmount = 1.0 - exp(-(uFogDensity * distance) * (uFogDensity * distance));
    rgb = mix(rgb, uFogColor, clamp(fogAmount, 0.0, 1.0));
    fragColor = vec4(rgb, base.a);
}
)";

// A triangle over the whole viewport; no vertex buffer needed.
inline constexpr const char* skyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky triangle's corners reach from -1 to 3, but the visible part of vNdc runs from -1 to 1.
// The ray at the right edge is therefore uForward + uRight, so the lengths of uRight and uUp set
// the field of view: with all three of length 1 the view opens 45 degrees to each side. Below the
// horizon, h = -0.2 gives 0.5 and an even mix of horizon and ground, and from h = -0.4 down it is
// all ground. uToSun must have length 1, because the power of 400 turns a small error in length
// into a large change in brightness.
inline constexpr const char* skyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float h = d.y;
    // Just below the horizon stays hazy, so the edge of the level does not show a hard band.
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55))
                      : mix(uHorizon, uGround, smoothstep(0.0, 1.0, min(-h * 2.5, 1.0)));
    float sun = max(dot(d, uToSun), 0.0);
    c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Positions are flat and get z = 0, so what overlaps what depends on draw order rather than depth.
// uProjection decides the units and which way y points.
inline constexpr const char* uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The texture always takes part, so a plain coloured quad needs a white texel bound. Nothing is
// discarded: see-through texels depend on blending being on.
inline constexpr const char* uiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace Engine::ShaderSources
