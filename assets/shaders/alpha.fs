#version 330 core
// Blended draws: transparent meshes, billboards, interface quads and text. The texture
// cell (framePos, frameSize) is tinted by color and faded by alpha, which the vertex stage
// hands on. Without noCorrection the colour is taken from display values to linear light,
// as the composed targets hold it.
// WHITE_TEXELS, defined by the renderer, is the program for textures whose every texel is
// white: they give only their coverage, and the draw gives its colour in the target's light
// already, which spares every pixel the power.
in vec2 uv;
flat in vec3 tintColor; // The draw's color and alpha
flat in float tintAlpha;

uniform sampler2D diffuseTexture;
uniform vec2 framePos;
uniform vec2 frameSize;
uniform int noTexture;
uniform int noCorrection;

layout(location = 0) out vec4 fragColor;

const float DISPLAY_GAMMA = 2.2;

void main()
{
#ifdef WHITE_TEXELS
    float coverage = noTexture != 0 ? 1.0 : texture(diffuseTexture, framePos + uv * frameSize).a;
    fragColor = vec4(tintColor, coverage * tintAlpha);
#else
    vec4 texel = noTexture != 0 ? vec4(1.0) : texture(diffuseTexture, framePos + uv * frameSize);
    vec3 rgb = texel.rgb * tintColor;
    if (noCorrection == 0) rgb = pow(rgb, vec3(DISPLAY_GAMMA));
    fragColor = vec4(rgb, texel.a * tintAlpha);
#endif
}
