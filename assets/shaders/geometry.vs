#version 330 core
// Models into the G-buffer (and the distortion target): view-space position and normal
// frame, and this frame's and last frame's clip positions for the motion target.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 projMat;
uniform mat4 modelViewMat;
uniform mat4 normalMat;
uniform mat4 prevMat; // Last frame's view-projection times model: already in clip space

out vec3 viewPosition;
out vec2 uv;
out mat3 tangentFrame; // Tangent, bitangent, normal in view space
out vec4 clipPosition;
out vec4 prevClipPosition;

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
}
