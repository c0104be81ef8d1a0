/* Prints the version record of the library it runs against. */
#include <stdio.h>

#include "pxlcv.h"

int main(void) {
  const LibraryVersion* v = pxlcvGetLibVersion();
  printf("%s: %s (%d.%d.%d.%d, target %s, built %s)\n", v->Name, v->Version, v->major, v->minor,
         v->majorBuild, v->build, v->targetCpu, v->BuildDate);
  return 0;
}
