#version 130
// Interface quads: a unit quad placed in clip space (centre xy, size zw).
in vec2 position;
in vec2 uv;
uniform vec4 placement;
out vec2 texCoord;

void main()
{
    texCoord = uv;
    gl_Position = vec4(placement.xy + position * placement.zw, 0.0, 1.0);
}
