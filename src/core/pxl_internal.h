// The internal view of the public header. Each export is renamed to its
// implementation (q9_<name>) and declared hidden, so implementations are
// defined under the exact public prototypes, and calls between areas go
// straight to the implementation rather than through the entry table.
#pragma once

#define PXLCV_API __attribute__((visibility("hidden")))
#include "pxl_export_renames.h"
#include "pxlcv.h"
#include "pxlcore.h"
