// The GPU benchmark's shaders. The operations that gpu_benchmark.cpp counts are those written here, and the compute
// kernel stays scalar so that scores remain comparable. scripts/check-shaders reads the text from this file.
#pragma once

#include <string_view>

namespace zorv::host {

inline constexpr std::string_view kBenchmarkShaders = R"hlsl(
RWStructuredBuffer<float> results : register(u0);

[numthreads(256, 1, 1)]
void BenchmarkCompute(uint3 thread : SV_DispatchThreadID) {
  precise float x = (thread.x & 1023) * 0.0009765625 + 0.25;
  [unroll] for (int i = 0; i < 128; ++i) {
    x = mad(x, 1.000001, 0.000001);
    x = mad(x, 0.999999, 0.000002);
  }
  results[thread.x] = x;
}

struct Corner {
  float4 position : SV_Position;
  float2 uv : TEXCOORD0;
};

Corner BenchmarkVertex(uint id : SV_VertexID) {
  float2 position = float2(id == 1 ? 3.0 : -1.0, id == 2 ? 3.0 : -1.0);
  Corner corner;
  corner.position = float4(position, 0.0, 1.0);
  corner.uv = position * 0.5 + 0.5;
  return corner;
}

float4 BenchmarkPixel(Corner corner) : SV_Target {
  precise float4 value = corner.uv.xyyx + 0.25;
  [unroll] for (int i = 0; i < 64; ++i) {
    value = mad(value, 1.00001, 0.00001);
    value = mad(value, 0.99999, 0.00002);
  }
  return frac(value);
}
)hlsl";

}  // namespace zorv::host
