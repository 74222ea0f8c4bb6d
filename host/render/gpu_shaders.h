// The shaders of the GPU canvas. They use the formulas of the drawing helpers, so that both paths give one picture.
// See GpuQuad for what they are given.
#pragma once

#include <string_view>

namespace zorv::host {

// Turns recorded quads into a picture and a map of its light, then joins both for HDR. With
// SEGMENTS defined, PlaceQuad fits the quad round its segment, within the clip box, and
// ShadeSegment writes coverage to the channel that color0 picks. That must be done before
// ShadeQuad, which reads the field for strokes and the atlas for sprites. Colours leave multiplied
// by their coverage; kStill leaves none but still writes its light. Kinds are tested halfway
// between two numbers, since they arrive scaled to 0 to 1. ShadeHdr comes last and decodes sRGB
// first, since brightness multiplies linear light.
inline constexpr std::string_view kCanvasShaders = R"hlsl(
cbuffer Frame : register(b0) {
  float4 frame;  // width, height, and in linear light the brightness of white and of the brightest glow
};
Texture2D first : register(t0);
Texture2D second : register(t1);

struct Quad {
  float4 box : TEXCOORD0;
  float4 place : TEXCOORD1;
  float4 size : TEXCOORD2;
  float4 color0 : TEXCOORD3;
  float4 color1 : TEXCOORD4;
  float4 color2 : TEXCOORD5;
  float4 traits : TEXCOORD6;
};

struct Fragment {
  float4 position : SV_Position;
  float4 pixel : TEXCOORD0;
  float4 place : TEXCOORD1;
  float4 size : TEXCOORD2;
  float4 color0 : TEXCOORD3;
  float4 color1 : TEXCOORD4;
  float4 color2 : TEXCOORD5;
  float4 traits : TEXCOORD6;
};

struct Layers {
  float4 color : SV_Target0;
  float4 light : SV_Target1;
};

Fragment PlaceQuad(Quad quad, uint vertex : SV_VertexID) {
  float lower = (float)((float)vertex > 1.5);
  float2 corner = float2((float)vertex - 2.0 * lower, lower);
  float2 pixel = lerp(quad.box.xy, quad.box.zw, corner);
#ifdef SEGMENTS
  float reach = quad.size.x + quad.size.y + 1.0;
  pixel = lerp(min(quad.place.xy, quad.place.zw) - reach, max(quad.place.xy, quad.place.zw) + reach, corner);
  pixel = min(max(pixel, quad.box.xy), quad.box.zw);
#endif
  Fragment result;
  result.position = float4(pixel.x / frame.x * 2.0 - 1.0, 1.0 - pixel.y / frame.y * 2.0, 0.0, 1.0);
  result.pixel = float4(pixel, 0.0, 0.0);
  result.place = quad.place;
  result.size = quad.size;
  result.color0 = quad.color0;
  result.color1 = quad.color1;
  result.color2 = quad.color2;
  result.traits = quad.traits;
  return result;
}

float4 ShadeSegment(Fragment f) : SV_Target {
  float2 offset = f.pixel.xy - f.place.xy;
  float2 along = f.place.zw - f.place.xy;
  float outside = length(offset - along * saturate(dot(offset, along) / max(dot(along, along), 0.000001))) - f.size.x;
  float core = saturate(0.5 - outside);
  float left = saturate(1.0 - outside / max(f.size.y, 0.001));
  return f.color0 * (core + (1.0 - core) * f.size.z * left * left * (0.4 + 0.6 * left));
}

// The textures are the atlas and the field.
Layers ShadeQuad(Fragment f) {
  float kind = f.traits.x * 255.0;
  float2 offset = f.pixel.xy - f.place.xy;
  float2 texel = f.pixel.xy + f.place.xy;
  float4 sprite = first.Load(int3((int)texel.x, (int)texel.y, 0));
  float4 field = second.Load(int3((int)f.pixel.x, (int)f.pixel.y, 0));
  float3 color = f.color0.xyz;
  float cover = 1.0;
  if (kind > 5.5) {
    float level = (f.size.x - f.pixel.y) / f.size.y;
    color = lerp(color, f.color1.xyz, saturate(level / f.size.z));
    color = lerp(color, f.color2.xyz, saturate((level - f.size.z) / (1.0 - f.size.z)));
    cover = dot(field, f.place);
  } else if (kind > 4.5) {
    float2 ray = offset / f.size.x - f.place.zw;
    float ahead = dot(f.place.zw, ray);
    float room = 1.0 - dot(f.place.zw, f.place.zw);
    float gradient = (ahead + pow(max(ahead * ahead + room * dot(ray, ray), 0.000001), 0.5)) / room;
    color = lerp(color, f.color1.xyz, saturate(gradient));
    color = lerp(color, f.color2.xyz, saturate(length(offset) - max(f.size.x - f.size.y - 0.5, 0.0)));
    cover = saturate(f.size.x + f.size.y + 0.5 - length(offset));
  } else if (kind > 3.5) {
    cover = saturate(0.5 + f.size.y - max(offset.x, (abs(offset.y) - offset.x - f.size.x) * 0.70710678));
  } else if (kind > 2.5) {
    float2 along = f.place.zw - f.place.xy;
    float away = length(offset - along * saturate(dot(offset, along) / max(dot(along, along), 0.000001)));
    cover = saturate(f.size.x + 0.5 - abs(away - f.size.y));
  } else if (kind > 1.5) {
    cover = sprite.x;
  }
  cover = cover * f.traits.y;
  Layers result;
  result.color = float4(color, 1.0) * cover * (float)(kind > 0.5);
  result.light = float4(f.traits.z, 0.0, 0.0, 1.0) * cover;
  return result;
}

// The textures are the picture, in sRGB, and its light.
float4 ShadeHdr(Fragment f) : SV_Target {
  int3 texel = int3((int)f.pixel.x, (int)f.pixel.y, 0);
  float4 color = first.Load(texel);
  float4 light = second.Load(texel);
  float3 curved = pow((color.xyz + 0.055) / 1.055, float3(2.4, 2.4, 2.4));
  float3 decoded = lerp(color.xyz / 12.92, curved, (float3)(color.xyz > 0.04045));
  return float4(decoded * lerp(frame.z, frame.w, light.x), 1.0);
}
)hlsl";

}  // namespace zorv::host
