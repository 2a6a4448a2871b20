#version 330 core
// The frame's last composition: lighting with the transparent layer over it, shifted by
// the distortion target, with motion blur, bloom and a lens star, then the colour ramp and
// the levels (input black, white and gamma; output black and white, 0..255), straight into
// the window. BLOOM, LENS_FLARE and MOTION_BLUR, defined by the renderer, switch the
// effects on; LIFTED_BLACK is the program for an output black above 0 (a flash), and
// UNDISTORTED the one for a frame that drew nothing into the distortion target.
in vec2 uv;

uniform sampler2D texRamp;
uniform sampler2D texLensstar;
uniform sampler2D texEmissive;
uniform sampler2D texMotion;
uniform sampler2D texAlpha;
uniform sampler2D texDistort;
uniform sampler2D texBloom;
uniform sampler2D texLighting;
uniform vec2 framePos;
uniform vec2 frameSize;
uniform float rampValue;
uniform float inBlack;
uniform float inWhite;
uniform float inGamma;
uniform float outBlack;
uniform float outWhite;

layout(location = 0) out vec4 fragColor;

const int MOTION_SAMPLES = 8;
const float DISTORTION_STRENGTH = 0.05;
const float DISPLAY_GAMMA = 2.2; // The window shows display values taken to linear light

void main()
{
    vec2 coord = framePos + uv * frameSize;
#ifndef UNDISTORTED
    coord += (texture(texDistort, coord).xy - 0.5) * DISTORTION_STRENGTH;
#endif
    vec3 colour = texture(texLighting, coord).rgb;
#ifdef MOTION_BLUR
    vec2 motion = texture(texMotion, coord).xy;
    // A still pixel's taps would all read its own texel. The count is a loop bound, not a
    // branch: the software renderer leaves a loop as soon as every pixel of its block has,
    // but runs both sides of a branch.
    int taps = motion == vec2(0.0) ? 1 : MOTION_SAMPLES;
    for (int i = 1; i < taps; ++i)
        colour += texture(texLighting, coord - motion * (float(i) / float(MOTION_SAMPLES))).rgb;
    colour /= float(taps);
#endif
    vec4 layer = texture(texAlpha, coord);
    colour = colour * (1.0 - layer.a) + layer.rgb; // The layer's colour is premultiplied
#ifdef BLOOM
    colour += texture(texBloom, coord).rgb;
#endif
#ifdef LENS_FLARE
    colour += texture(texLensstar, uv).rgb * texture(texEmissive, coord).rgb;
#endif

    float luminance = clamp(dot(colour, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
    colour = mix(colour, texture(texRamp, vec2(luminance, 0.5)).rgb, rampValue);

    vec3 levels = clamp((colour * 255.0 - inBlack) / max(inWhite - inBlack, 1.0), 0.0, 1.0);
    float power = 1.0 / max(inGamma, 0.01);
#ifdef LIFTED_BLACK
    vec3 shown = (outBlack + pow(levels, vec3(power)) * (outWhite - outBlack)) / 255.0;
    fragColor = vec4(pow(shown, vec3(DISPLAY_GAMMA)), 1.0);
#else
    // From an output black of 0 the levels' power and the display's are one power.
    fragColor = vec4(pow(levels, vec3(power * DISPLAY_GAMMA)) * pow(outWhite / 255.0, DISPLAY_GAMMA), 1.0);
#endif
}
