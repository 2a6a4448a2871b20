#version 330 core
// Blended draws: transparent meshes, billboards, interface quads and text. The texture
// cell (framePos, frameSize) is tinted by color and faded by alpha. Without noCorrection the
// colour is taken from display values to linear light, as the composed targets hold it.
in vec2 uv;

uniform sampler2D diffuseTexture;
uniform vec2 framePos;
uniform vec2 frameSize;
uniform vec3 color;
uniform float alpha;
uniform int noTexture;
uniform int noCorrection;

layout(location = 0) out vec4 fragColor;

const float DISPLAY_GAMMA = 2.2;

void main()
{
    vec4 texel = noTexture != 0 ? vec4(1.0) : texture(diffuseTexture, framePos + uv * frameSize);
    vec3 rgb = texel.rgb * color;
    if (noCorrection == 0) rgb = pow(rgb, vec3(DISPLAY_GAMMA));
    fragColor = vec4(rgb, texel.a * alpha);
}
