// The centred 3x3 composites of 8u images, compiled here once.
#include "morphology/morph/square3.h"

namespace pxl::morph::square3 {
PXL_SQUARE3_FORMS(, uint8_t)
}  // namespace pxl::morph::square3
