#version 120
// GLSL 1.20: from 1.30 on "active", a member the lights write, is a reserved word.
// Deferred lighting over the G-buffer: every point, spot and directional light of the level
// (view space), Blinn-Phong or, with BRDF on, a normalised Blinn-Phong with Schlick's
// Fresnel, then distance fog. Counts beyond the arrays are cut to their size. Each surface's
// view-space position is its view depth along the pixel's ray through the projection. UNLIT,
// defined by the renderer, is the program for the pixels of meshes drawn with their lighting
// off, which the geometry's stencil keeps apart: their albedo as it is, the glow and the fog.
varying vec2 uv;

struct BaseLight
{
    int active;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

struct Attenuation
{
    float c0; // Constant
    float c1; // Linear, per unit of distance
    float c2; // Quadratic
};

struct PointLight
{
    BaseLight base;
    vec3 position;
    Attenuation atten;
};

struct SpotLight
{
    BaseLight base;
    vec3 position;
    vec3 direction;
    float innerangle; // Cosines
    float outerangle;
    float falloff;
    Attenuation atten;
};

struct DirectionalLight
{
    BaseLight base;
    vec3 direction;
};

const int MAX_POINT_LIGHTS = 32;
const int MAX_SPOT_LIGHTS = 16;
const int MAX_DIRECTIONAL_LIGHTS = 4;
const float PI = 3.14159265;

uniform sampler2D texDiffuse;
uniform sampler2D texViewDepth;
uniform sampler2D texNormal;
uniform sampler2D texEmissive;
// The camera's projection, column then row: (0, 0), (1, 1), (2, 0), (2, 1); then -(2, 3),
// (3, 3), (3, 0), (3, 1). A perspective or a flat one alike turns a depth back into x and y.
uniform vec4 projectionXY;
uniform vec4 projectionW;
uniform vec2 framePos;
uniform vec2 frameSize;
uniform int BRDF;
uniform int noFog;
uniform vec3 fogColor;
uniform float fogFar;
uniform float fogNear;
uniform int PointLightCount;
uniform int SpotLightCount;
uniform int DirectionalLightCount;
uniform PointLight PointLights[MAX_POINT_LIGHTS];
uniform SpotLight SpotLights[MAX_SPOT_LIGHTS];
uniform DirectionalLight DirectionalLights[MAX_DIRECTIONAL_LIGHTS];

// The renderer defines the frame's counts: a constant bound unrolls a loop, where a bound
// read from a uniform costs the software renderer one more round of each loop, masked but
// paid. Without them the counts come from the uniforms.
#ifndef POINT_LIGHTS
#define POINT_LIGHTS PointLightCount
#endif
#ifndef SPOT_LIGHTS
#define SPOT_LIGHTS SpotLightCount
#endif
#ifndef DIRECTIONAL_LIGHTS
#define DIRECTIONAL_LIGHTS DirectionalLightCount
#endif

vec3 albedo;
vec3 surfacePosition;
vec3 surfaceNormal;
float shininess;

vec3 Shade(BaseLight light, vec3 toLight)
{
    if (light.active == 0) return vec3(0.0);
    vec3 view = normalize(-surfacePosition);
    vec3 halfway = normalize(toLight + view);
    float lambert = max(dot(surfaceNormal, toLight), 0.0);
    float highlight = pow(max(dot(surfaceNormal, halfway), 0.0), max(shininess, 1.0));
    if (BRDF != 0)
    {
        float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(halfway, view), 0.0), 5.0);
        highlight *= fresnel * (shininess + 8.0) / (8.0 * PI);
    }
    return light.ambient * albedo + light.diffuse * albedo * lambert +
           light.specular * highlight * lambert;
}

float Falloff(Attenuation atten, float distance)
{
    return 1.0 / max(atten.c0 + atten.c1 * distance + atten.c2 * distance * distance, 1e-4);
}

void main()
{
    vec2 coord = framePos + uv * frameSize;
    albedo = texture2D(texDiffuse, coord).rgb;
    float depth = texture2D(texViewDepth, coord).r;
    float w = projectionW.x * depth + projectionW.y;
    vec2 ndc = uv * 2.0 - 1.0;
    surfacePosition = vec3((ndc * w + projectionXY.zw * depth - projectionW.zw) / projectionXY.xy, -depth);
    vec3 emissive = texture2D(texEmissive, coord).rgb;
#ifdef UNLIT
    vec3 lit = albedo;
#else
    vec4 normalSample = texture2D(texNormal, coord);
    // The stencil brings only lit meshes here; one that left no normal has nothing to light,
    // and only what glows shows.
    if (dot(normalSample.xyz, normalSample.xyz) == 0.0)
    {
        gl_FragColor = vec4(emissive, 1.0);
        return;
    }
    surfaceNormal = normalize(normalSample.xyz);
    shininess = normalSample.w;

    vec3 lit = vec3(0.0);
    for (int i = 0; i < MAX_POINT_LIGHTS && i < POINT_LIGHTS; ++i)
    {
        vec3 toLight = PointLights[i].position - surfacePosition;
        float distance = length(toLight);
        lit += Shade(PointLights[i].base, toLight / max(distance, 1e-4)) * Falloff(PointLights[i].atten, distance);
    }
    for (int i = 0; i < MAX_SPOT_LIGHTS && i < SPOT_LIGHTS; ++i)
    {
        vec3 toLight = SpotLights[i].position - surfacePosition;
        float distance = length(toLight);
        toLight /= max(distance, 1e-4);
        float cone = dot(-toLight, normalize(SpotLights[i].direction));
        float edge = max(SpotLights[i].innerangle - SpotLights[i].outerangle, 1e-4);
        float inside = pow(clamp((cone - SpotLights[i].outerangle) / edge, 0.0, 1.0), max(SpotLights[i].falloff, 0.0));
        lit += Shade(SpotLights[i].base, toLight) * Falloff(SpotLights[i].atten, distance) * inside;
    }
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHTS && i < DIRECTIONAL_LIGHTS; ++i)
        lit += Shade(DirectionalLights[i].base, normalize(-DirectionalLights[i].direction));
#endif
    lit += emissive;
    if (noFog == 0)
    {
        float fog = clamp((length(surfacePosition) - fogNear) / max(fogFar - fogNear, 1e-4), 0.0, 1.0);
        lit = mix(lit, fogColor, fog);
    }
    gl_FragColor = vec4(lit, 1.0);
}
