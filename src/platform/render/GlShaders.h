#pragma once
// The GLSL sources the GL backend compiles. Each is a family of programs: GlBackend puts
// "#version 330 core" and the variant's #define lines (the shader's own, then TEXTURED, LIT,
// BILLBOARD, STRIP or CLIP) in front of it.

namespace Engine::GlShaders {

// Attribute slots: 0 position, 1 normal, 2 uv, 3-6 per-instance model matrix (for billboards
// slot 3 is centre and size), 7 colour (per instance, or per vertex for strips), 8-10 the
// per-instance normal matrix.
//
// The software rasteriser spends most of a frame in fragment shaders, and pays for every
// interpolated value, so: lighting is worked out per vertex (how squarely each of up to two
// suns faces the surface, and the rim), the fragment shader only turns that into the toon
// bands (a band edge is a threshold on the interpolated value, so cel edges stay hard),
// colours are flat per object, and texture coordinates exist only where something reads them.
inline constexpr const char* SURFACE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
#if defined(TEXTURED) || defined(SWEEP) || defined(WAVE) || defined(RAYS) || defined(SOFT_DISC)
#define USES_UV
#endif
#ifdef STRIP
#define COLOR_VARIES
#endif
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
#ifdef LIT
uniform vec3 uCameraPos;
uniform vec3 uLightDir[2];
out vec2 vSunFacing;
#ifdef RIM
uniform float Vector1_CA87A823;
uniform float _RimIntensity;
out float vRim;
#endif
#endif
#ifdef USES_UV
out vec2 vUv;
#endif
#ifdef COLOR_VARIES
out vec4 vColor;
#else
flat out vec4 vColor;
#endif
void main() {
#if defined(BILLBOARD)
    vec3 world = iModel0.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * iModel0.w;
    vec2 uv = aPosition.xy + 0.5;
#elif defined(STRIP)
    vec3 world = aPosition;
    vec2 uv = aUv;
#else
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 world = (model * vec4(aPosition, 1.0)).xyz;
    vec2 uv = aUv;
#ifdef LIT
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vSunFacing = vec2(dot(n, -uLightDir[0]), dot(n, -uLightDir[1]));
#ifdef RIM
    float facingViewer = clamp(dot(n, normalize(uCameraPos - world)), 0.0, 1.0);
    vRim = pow(1.0 - facingViewer, max(Vector1_CA87A823, 0.05)) * _RimIntensity;
#endif
#endif
#endif
#ifdef USES_UV
    vUv = uv;
#endif
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* SURFACE_FRAGMENT = R"(
#if defined(TEXTURED) || defined(SWEEP) || defined(WAVE) || defined(RAYS) || defined(SOFT_DISC)
in vec2 vUv;
#endif
#ifdef STRIP
in vec4 vColor;
#else
flat in vec4 vColor;
#endif
#ifdef LIT
in vec2 vSunFacing;
#ifdef RIM
in float vRim;
#endif
#endif
out vec4 fragColor;
uniform vec4 _Color;
#ifdef TEXTURED
uniform sampler2D _MainTex;
#endif
uniform vec4 _MainTex_ST;
#ifdef LIT
uniform vec4 _ShadowColor;
uniform float _Emission;
uniform vec3 uAmbient;
uniform vec3 uLightColor[2];
#endif
#ifdef RIM
uniform vec4 _RimColor;
#endif
#ifdef SWEEP
uniform float Vector1_68FD169E;
uniform vec4 _SweepColor;
uniform float _SweepWidth;
#endif
#ifdef ATLAS
uniform vec4 Vector2_1385370D;
#endif
#ifdef WAVE
uniform float Vector1_48A30830;
uniform float Vector1_32E1E6DC;
uniform float _WaveWidth;
#endif
#ifdef WATER
uniform float Vector1_35DD8751;
#endif
#ifdef RAYS
uniform float Boolean_62E1A55C;
uniform vec4 _SunsetColor;
#endif
void main() {
#ifdef TEXTURED
    vec2 uv = vUv * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef ATLAS
    uv += Vector2_1385370D.xy;
#endif
#ifdef WATER
    uv.x += Vector1_35DD8751;
#endif
    // Pictures are stored from the top row down; texture coordinates run upward.
    vec4 base = texture(_MainTex, vec2(uv.x, 1.0 - uv.y)) * vColor;
#else
    vec4 base = vColor;
#endif
#ifdef RAYS
    base *= Boolean_62E1A55C > 0.5 ? _SunsetColor : _Color;
    base.a *= 1.0 - vUv.y;
#else
    base *= _Color;
#endif
#ifdef SOFT_DISC
#ifdef STRIP
    float fromMiddle = abs(vUv.y * 2.0 - 1.0); // across a trail's width
#else
    float fromMiddle = length(vUv * 2.0 - 1.0);
#endif
#ifndef TEXTURED
    base.a *= 1.0 - smoothstep(0.45, 1.0, fromMiddle);
#endif
#endif
#ifdef WAVE
    float band = 1.0 - smoothstep(0.0, _WaveWidth, abs(vUv.x - (0.5 - Vector1_48A30830)));
    base.a *= band * (1.0 - Vector1_32E1E6DC);
#endif
    vec3 color = base.rgb;
#ifdef LIT
    vec2 facing = gl_FrontFacing ? vSunFacing : -vSunFacing;
    // Two hard-edged bands per sun: the flat, cel-shaded look.
    vec2 bands = 0.55 * step(0.0, facing) + 0.45 * step(0.44, facing);
    vec3 sun = uLightColor[0] * bands.x + uLightColor[1] * bands.y;
    color = base.rgb * (uAmbient * _ShadowColor.rgb + sun * 0.6);
    color = mix(color, base.rgb, clamp(_Emission, 0.0, 1.0));
#ifdef RIM
    color += _RimColor.rgb * vRim;
#endif
#ifdef SWEEP
    color += _SweepColor.rgb * (1.0 - smoothstep(0.0, max(_SweepWidth, 1e-3), abs(vUv.y - Vector1_68FD169E)));
#endif
#endif
    fragColor = vec4(color, base.a);
}
)";

// Interface quads: positions in canvas pixels; the clip rectangle is in the same pixels. On
// screen the clip is a scissor rectangle; world-space canvases test it per pixel (CLIP).
inline constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform mat4 uMatrix;
#ifdef CLIP
out vec2 vPixel;
flat out vec4 vClip;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
void main() {
#ifdef CLIP
    vPixel = aPosition;
    vClip = aClip;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

inline constexpr const char* UI_FRAGMENT = R"(
#ifdef CLIP
in vec2 vPixel;
flat in vec4 vClip;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
flat in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
void main() {
#ifdef CLIP
    if (vPixel.x < vClip.x || vPixel.y < vClip.y || vPixel.x > vClip.z || vPixel.y > vClip.w) discard;
#endif
#ifdef TEXTURED
    fragColor = texture(uTexture, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

} // namespace Engine::GlShaders
