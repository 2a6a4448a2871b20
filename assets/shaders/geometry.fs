#version 330 core
// The G-buffer's five targets: diffuse, view depth, view-space normal with the shininess,
// emissive with the object's offset parameter, and screen motion since last frame; whether
// the lighting is off goes into the stencil (the draws set its reference). UNTEXTURED,
// defined by the renderer, leaves out the texture reads, and DIFFUSE_ONLY all but the
// diffuse one. The lighting takes every surface's specular strength as 1, so the specular
// map is not read.
in vec3 viewPosition;
in vec2 uv;
in mat3 tangentFrame;
in vec4 clipPosition;
in vec4 prevClipPosition;
flat in vec3 materialDiffuse;
flat in vec3 materialEmissive;
flat in float materialShininess;
flat in float materialOffset;
flat in int materialNoBlur;

uniform sampler2D diffuseTexture;
uniform sampler2D emissiveTexture;
uniform sampler2D normalTexture;
uniform vec2 framePos;
uniform vec2 frameSize;
uniform int noDiffuse;
uniform int noEmissive;
uniform int noNormal;

layout(location = 0) out vec4 outDiffuse;
layout(location = 1) out float outViewDepth;
layout(location = 2) out vec4 outNormal;
layout(location = 3) out vec4 outEmissive;
layout(location = 4) out vec2 outMotion;

void main()
{
#ifdef UNTEXTURED
    // The variant for meshes with no texture, as the switches below would give them.
    vec4 diffuse = vec4(1.0);
    vec3 emissive = vec3(1.0);
    vec3 normal = tangentFrame[2];
#elif defined(DIFFUSE_ONLY)
    // The variant for meshes with a diffuse texture and neither an emissive nor a normal one.
    vec4 diffuse = texture(diffuseTexture, framePos + uv * frameSize);
    vec3 emissive = vec3(1.0);
    vec3 normal = tangentFrame[2];
#else
    vec2 cell = framePos + uv * frameSize;
    vec4 diffuse = noDiffuse != 0 ? vec4(1.0) : texture(diffuseTexture, cell);
    vec3 emissive = noEmissive != 0 ? vec3(1.0) : texture(emissiveTexture, cell).rgb;
    vec3 normal = tangentFrame[2];
    if (noNormal == 0) normal = tangentFrame * (texture(normalTexture, cell).xyz * 2.0 - 1.0);
#endif
    vec2 motion = clipPosition.xy / clipPosition.w - prevClipPosition.xy / prevClipPosition.w;

    outDiffuse = vec4(diffuse.rgb * materialDiffuse, 1.0);
    outViewDepth = -viewPosition.z;
    outNormal = vec4(normalize(normal), materialShininess);
    outEmissive = vec4(emissive * materialEmissive, materialOffset);
    outMotion = materialNoBlur != 0 ? vec2(0.0) : motion * 0.5;
}
