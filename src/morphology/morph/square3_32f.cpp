// The centred 3x3 composites of 32f images, compiled here once.
#include "morphology/morph/square3.h"

namespace pxl::morph::square3 {
PXL_SQUARE3_FORMS(, float)
}  // namespace pxl::morph::square3
