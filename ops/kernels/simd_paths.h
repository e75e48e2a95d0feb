// Processor paths of the kernels beside the AVX2 ones of picture/raster.h: AVX-512 with byte
// permutes (VBMI), where the processor has it; its functions carry VIREL_AVX512_TARGET. Every
// path gives the same bytes as the portable code; tests run each.
#pragma once

#define VIREL_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// True when the processor runs AVX-512 F, BW, VL and VBMI code and both these paths and the
// AVX2 ones are allowed (the default).
bool cpuHasAvx512Vbmi();
// Lets tests run the AVX2 or portable paths on a processor that has AVX-512.
void allowAvx512(bool allowed);
