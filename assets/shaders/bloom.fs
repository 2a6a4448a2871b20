#version 330 core
// One direction of the separable bloom blur: a nine-tap Gaussian along x (horizontal 1)
// or y (horizontal 0) over the image's frame.
in vec2 uv;

uniform sampler2D image;
uniform int horizontal;
uniform vec2 framePos;
uniform vec2 frameSize;

layout(location = 0) out vec4 fragColor;

const float WEIGHTS[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

void main()
{
    vec2 coord = framePos + uv * frameSize;
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    vec2 step = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec3 sum = texture(image, coord).rgb * WEIGHTS[0];
    for (int i = 1; i < 5; ++i)
    {
        sum += texture(image, coord + step * float(i)).rgb * WEIGHTS[i];
        sum += texture(image, coord - step * float(i)).rgb * WEIGHTS[i];
    }
    fragColor = vec4(sum, 1.0);
}
