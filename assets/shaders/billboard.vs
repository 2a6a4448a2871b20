#version 330 core
// Camera-facing sprites: the quad model turned by (cosr, sinr) in the screen plane and
// spread along the camera's right and up axes around position; with fixedscale the size
// is in pixels whatever the distance.
layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 viewProjMat;
uniform vec2 screensize; // Half the render size, pixels
uniform vec3 camRight;
uniform vec3 camUp;
uniform vec3 position;
uniform vec2 size;
uniform int fixedscale;
uniform float sinr;
uniform float cosr;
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
    tintColor = color;
    tintAlpha = alpha;
    vec2 corner = vec2(vertexPosition.x * cosr - vertexPosition.y * sinr,
                       vertexPosition.x * sinr + vertexPosition.y * cosr);
    if (fixedscale != 0)
    {
        vec4 centre = viewProjMat * vec4(position, 1.0);
        gl_Position = centre + vec4(corner * size / screensize * centre.w, 0.0, 0.0);
    }
    else
    {
        vec3 world = position + (camRight * corner.x * size.x + camUp * corner.y * size.y);
        gl_Position = viewProjMat * vec4(world, 1.0);
    }
}
