// Expands each segment into a quad, and shades a glowing tube with round caps on it.
#pragma once

#include <string_view>

namespace zorv::host::screensaver {

// Mirrors the shader's cbuffer Frame byte for byte, so the order and sizes of the members must
// change in both places together. HLSL packs constants into 16-byte registers: viewport, peak and
// extended fill the first, and pixelSize opens the second.
struct TubeFrameConstants {
  // Must be in the same unit as the segments' points, which the vertex shader divides by it: x =
  // 960 in a width of 1920 lands at 0, the middle of clip space.
  float viewport[2];  // DIPs
  // Multiplies the colour after it has been made linear, and only when extended is above 0. With a
  // peak of 5, a full colour component comes out as 5, or 400 nits.
  float peak;         // the brightest white, where 1 is 80 nits
  // At 0 the palette's values go out as they are, still gamma-encoded, and peak has no effect.
  float extended;     // 1 for linear HDR output
  // Sets how wide the tube's soft edge is. At 192 DPI it is 0.5, which gives a horizontal tube an
  // edge of 0.5 DIPs to either side of its radius; the shader goes no lower than 0.25.
  float pixelSize;    // DIPs
  // Rounds the 20 bytes in use up to 32, as Direct3D 11 requires constant buffer sizes to be
  // multiples of 16.
  float padding[3];
};

// It keeps to what the smallest HLSL compiler in use gets right: no functions, loops, conditional operators or
// derivatives, and pow in place of exp.
inline constexpr std::string_view kTubeShader = R"hlsl(
cbuffer Frame : register(b0) {
  float2 viewport;
  float peak;
  float extended;
  float pixelSize;
};

struct Segment {
  float2 start : START;
  float2 end : END;
  float4 color : COLOR;
  float width : WIDTH;
};

struct Fragment {
  float4 position : SV_Position;
  float4 color : COLOR;
  float4 tube : TEXCOORD0;  // the position along and across the tube, its length, its radius
  float4 axis : TEXCOORD1;  // its direction on the screen, the size of a pixel
};

Fragment VS(Segment segment, uint vertex : SV_VertexID) {
  float2 delta = segment.end - segment.start;
  float size = length(delta);
  float2 direction = float2(1.0, 0.0);
  if (size > 0.0001) direction = delta / size;
  float radius = max(0.225, segment.width * 0.5);
  float extent = radius * 6.0 + 1.0;

  // Two triangles: (0, -1), (1, -1), (0, 1) and (0, 1), (1, -1), (1, 1).
  float n = (float)vertex;
  float atEnd = (float)(n > 0.5) * (float)(n < 1.5) + (float)(n > 3.5);
  float side = 2.0 * ((float)(n > 1.5) * (float)(n < 3.5) + (float)(n > 4.5)) - 1.0;
  float2 local = float2(lerp(-extent, size + extent, atEnd), side * extent);
  float2 place = segment.start + direction * local.x + float2(-direction.y, direction.x) * local.y;

  float3 rgb = segment.color.rgb;
  if (extended > 0.0) {
    float3 curved = float3((float)(rgb.r > 0.04045), (float)(rgb.g > 0.04045), (float)(rgb.b > 0.04045));
    rgb = lerp(rgb / 12.92, pow(abs((rgb + 0.055) / 1.055), 2.4), curved) * peak;
  }

  Fragment fragment;
  fragment.position = float4(place.x / viewport.x * 2.0 - 1.0, 1.0 - place.y / viewport.y * 2.0, 0.0, 1.0);
  fragment.color = float4(rgb, segment.color.a);
  fragment.tube = float4(local, size, radius);
  fragment.axis = float4(direction, pixelSize, 0.0);
  return fragment;
}

float4 PS(Fragment fragment) : SV_Target {
  float radius = fragment.tube.w;
  float2 offset = float2(fragment.tube.x - clamp(fragment.tube.x, 0.0, fragment.tube.z), fragment.tube.y);
  float d = length(offset);

  // The distance grows by one DIP per DIP along the offset, which gives its change from pixel to pixel.
  float2 slope = (fragment.axis.xy * offset.x + float2(-fragment.axis.y, fragment.axis.x) * offset.y) / max(d, 0.0001);
  float aa = max(0.25, (abs(slope.x) + abs(slope.y)) * fragment.axis.z);

  float inner = max(0.0, radius - aa);
  float t = saturate((d - inner) / (radius + aa - inner));
  float core = 1.0 - t * t * (3.0 - 2.0 * t);
  float halo = pow(2.7182818, -d * d / (radius * radius * 9.0)) * 0.28;
  return float4(fragment.color.rgb, fragment.color.a * min(1.0, core + halo));
}
)hlsl";

}  // namespace zorv::host::screensaver
