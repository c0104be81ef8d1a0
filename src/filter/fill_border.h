// The edge row of one image row: the pixels a row kernel's windows need near
// the left and right ends of the region, laid out so every window that
// touches a border is contiguous. Interior windows read the row itself.
//
// For a row p of width W, a kernel of size k with anchor a and R = k-1-a:
//   long row (W >= k), 3(k-1) elements: a left border pixels, p[0..k-2],
//     p[W-k+1..W-1], R right border pixels; returns a + k - 1;
//   short row (W < k), W+k-1 elements: the whole border-extended row;
//     returns a.
// The result r is where the window of the first right-border output starts.
// borderType & 15 selects constant, replicate, wrap, mirror (3) or mirror
// repeating the edge pixel (4); 0x40 / 0x80 let the a pixels left / R pixels
// right of the row be read from memory; other bits are ignored. A type above
// 4 writes nothing and returns 0. The edge must hold 3(k-1) elements.
#pragma once

#include <cstdint>

int FillBorder_8u_C1(const uint8_t* pSrcRow, uint8_t* pEdge, int width, int kernelSize, int xAnchor,
                     int borderType, uint8_t borderValue);
int FillBorder_16s_C1(const int16_t* pSrcRow, int16_t* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, int16_t borderValue);
int FillBorder_32f_C1(const float* pSrcRow, float* pEdge, int width, int kernelSize, int xAnchor,
                      int borderType, float borderValue);

// Three interleaved channels: element 3i + c of the edge row is edge pixel i
// of channel c, built as above with channel c's border value
// pBorderValues[c] (read only under type 0); flag bits are not honoured. r
// counts pixels. The edge must hold 9(k-1) elements.
int FillBorder_8u_C3(const uint8_t* pSrcRow, uint8_t* pEdge, int width, int kernelSize, int xAnchor,
                     int borderType, const uint8_t* pBorderValues);
int FillBorder_16s_C3(const int16_t* pSrcRow, int16_t* pEdge, int width, int kernelSize,
                      int xAnchor, int borderType, const int16_t* pBorderValues);
