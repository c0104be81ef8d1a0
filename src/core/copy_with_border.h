// A private, enlarged copy of an image: a new block of
// W = left + width + right by H = top + height + bottom pixels, rows packed
// (step W x channels x element size), the region copied to (left, top) and
// the borders mirrored about the edge pixels without repeating them, bouncing
// between the edges when a border is wider than the image (an image one
// pixel wide or high repeats that pixel). Only the region of interest is
// read; elements are copied bit for bit. The caller releases the block with
// pxlsFree.
//
// Only border type 3 (mirror) is provided; the border value is not read.
// Null is returned for any other type, for a negative border width, when
// W x H x channels elements are not between 1 and 2^31 - 1 or their bytes
// exceed 2^31 - 1, and when the allocation fails. The 16u and 32f forms
// take a step that is a multiple of the element size.
#pragma once

#include <cstdint>

#include "core/pxl_internal.h"

uint8_t* ownCopyWithBorder_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                  uint8_t value, int left, int right, int top, int bottom);
uint8_t* ownCopyWithBorder_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                  const uint8_t value[3], int left, int right, int top, int bottom);
uint16_t* ownCopyWithBorder_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                    int borderType, uint16_t value, int left, int right, int top,
                                    int bottom);
uint16_t* ownCopyWithBorder_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize roiSize,
                                    int borderType, const uint16_t value[3], int left, int right,
                                    int top, int bottom);
float* ownCopyWithBorder_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                 float value, int left, int right, int top, int bottom);
float* ownCopyWithBorder_32f_C3R(const float* pSrc, int srcStep, RoiSize roiSize, int borderType,
                                 const float value[3], int left, int right, int top, int bottom);
