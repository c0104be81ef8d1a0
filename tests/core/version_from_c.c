/* The version record as a C application reads it. */
#include <stdio.h>
#include <string.h>

#include "pxlcv.h"

static int failures = 0;
/* The do-while makes the macro a single statement. A failed check is printed and counted, and the
   run continues. */
#define CHECK(cond)                                              \
  do {                                                           \
    if (!(cond)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                \
    }                                                            \
  } while (0)

int main(void) {
  const LibraryVersion* v = pxlcvGetLibVersion();
  CHECK(v != NULL);
  /* The checks below read through v, so a null record has to end the program here. */
  if (!v) return 1;
  CHECK(v == pxlcvGetLibVersion());
  CHECK(v->major == 7 && v->minor == 0 && v->majorBuild == 205 && v->build == 1085);
  /* Compares all four bytes, including both zeros, where strcmp would stop at the first. */
  CHECK(memcmp(v->targetCpu, "q9\0\0", 4) == 0);
  CHECK(strcmp(v->Name, "libpxlcvq9-7.0.dylib") == 0);
  CHECK(strcmp(v->Version, "7.0 build 205.105") == 0);
  CHECK(strcmp(v->BuildDate, "Apr  8 2012") == 0);
  if (!failures) printf("%s %s\n", v->Name, v->Version);
  return failures ? 1 : 0;
}
