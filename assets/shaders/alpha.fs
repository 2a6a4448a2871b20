#version 130
// Interface quads: the texture faded by the quad's alpha.
in vec2 texCoord;
uniform sampler2D image;
uniform float alpha;
out vec4 fragColor;

void main()
{
    vec4 texel = texture(image, texCoord);
    fragColor = vec4(texel.rgb, texel.a * alpha);
}
