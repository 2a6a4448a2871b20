#version 330 core
// One direction of the separable bloom blur: a nine-tap Gaussian along x (horizontal 1)
// or y (horizontal 0) over the image's frame. A source with linear filtering (pairedTaps 1)
// gives each pair of neighbouring taps in one read, between the two texels at the point that
// weighs them as the kernel does: five reads in place of nine, the same sum.
in vec2 uv;

uniform sampler2D image;
uniform int horizontal;
uniform int pairedTaps;
uniform vec2 framePos;
uniform vec2 frameSize;

layout(location = 0) out vec4 fragColor;

const float CENTRE = 0.227027;
const float WEIGHTS[4] = float[](0.1945946, 0.1216216, 0.054054, 0.016216);
// Pairs (1, 2) and (3, 4): weight w1 + w2, read (w1 + 2 w2) / (w1 + w2) texels out.
const float PAIR_WEIGHTS[2] = float[](0.3162162, 0.07027);
const float PAIR_OFFSETS[2] = float[](1.3846154, 3.2307692);

void main()
{
    vec2 coord = framePos + uv * frameSize;
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 step = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 sum = texture(image, coord).rgb * CENTRE;
    // A loop bound, not a branch: the software renderer runs both sides of a branch.
    int reads = pairedTaps != 0 ? 2 : 4;
    for (int i = 0; i < reads; ++i)
    {
        float offset = pairedTaps != 0 ? PAIR_OFFSETS[i & 1] : float(i + 1);
        float weight = pairedTaps != 0 ? PAIR_WEIGHTS[i & 1] : WEIGHTS[i];
        sum += texture(image, coord + step * offset).rgb * weight;
        sum += texture(image, coord - step * offset).rgb * weight;
    }
    fragColor = vec4(sum, 1.0);
}
