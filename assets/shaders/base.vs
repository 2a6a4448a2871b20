#version 330 core
// Screen-space quads and full-screen passes: the model's vertices through one matrix, and
// the blended draws' tint.
// The vertex layout is the models' own; only position and texture coordinate are read.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 modelViewProjMat;
// The transparent pass sets the camera projection here; its draws already bring it in
// their own matrix, so nothing reads it yet.
uniform mat4 projMat;
// The draw's tint, handed to the fragments unchanged: draws change it nearly every time, and
// a change of the fragment stage's constants costs the software renderer far more than one
// of the vertex stage's.
uniform vec3 color;
uniform float alpha;

out vec2 uv;
flat out vec3 tintColor;
flat out float tintAlpha;

void main()
{
    uv = texCoord;
    gl_Position = modelViewProjMat * vec4(position, 1.0);
    tintColor = color;
    tintAlpha = alpha;
}
