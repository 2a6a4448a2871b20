#version 330 core
// One direction of the separable bloom blur along x (horizontal 1) or y (horizontal 0) over
// the image's frame: the centre texel times centreWeight, and each side reads readOffsets
// texels out weighted by readWeights. A read between two texels of a linearly filtered image
// gives both at once.
in vec2 uv;

uniform sampler2D image;
uniform int horizontal;
uniform float centreWeight;
uniform int reads;
uniform float readOffsets[8];
uniform float readWeights[8];
uniform vec2 framePos;
uniform vec2 frameSize;

layout(location = 0) out vec4 fragColor;

void main()
{
    vec2 coord = framePos + uv * frameSize;
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 step = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 sum = texture(image, coord).rgb * centreWeight;
    for (int i = 0; i < reads; ++i)
    {
        sum += texture(image, coord + step * readOffsets[i]).rgb * readWeights[i];
        sum += texture(image, coord - step * readOffsets[i]).rgb * readWeights[i];
    }
    fragColor = vec4(sum, 1.0);
}
