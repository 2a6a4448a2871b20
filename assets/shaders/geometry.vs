#version 330 core
// Models into the G-buffer (and the distortion target): view-space position and normal
// frame, this frame's and last frame's clip positions for the motion target, and the
// draw's material.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 projMat;
uniform mat4 modelViewMat;
uniform mat4 normalMat;
uniform mat4 prevMat; // Last frame's view-projection times model: already in clip space
// The draw's material, handed to the fragments unchanged: draws change it nearly every time,
// and a change of the fragment stage's constants costs the software renderer far more than
// one of the vertex stage's, whose matrices change with every draw anyway.
uniform vec3 diffuseColor;
uniform vec3 emissiveColor;
uniform float shininess;
uniform float offset;
uniform int noBlur;

out vec3 viewPosition;
out vec2 uv;
out mat3 tangentFrame; // Tangent, bitangent, normal in view space
out vec4 clipPosition;
out vec4 prevClipPosition;
flat out vec3 materialDiffuse;
flat out vec3 materialEmissive;
flat out float materialShininess;
flat out float materialOffset;
flat out int materialNoBlur;

void main()
{
    vec4 view = modelViewMat * vec4(position, 1.0);
    mat3 turn = mat3(normalMat);
    viewPosition = view.xyz;
    uv = texCoord;
    tangentFrame = mat3(normalize(turn * tangent), normalize(turn * bitangent), normalize(turn * normal));
    clipPosition = projMat * view;
    prevClipPosition = prevMat * vec4(position, 1.0);
    gl_Position = clipPosition;
    materialDiffuse = diffuseColor;
    materialEmissive = emissiveColor;
    materialShininess = shininess;
    materialOffset = offset;
    materialNoBlur = noBlur;
}
