/*
 * Exits with 0 only if the linked library reports the expected version.
 */
#include <pxlcv.h>
#include <string.h>

int main(void) {
  const LibraryVersion* v = pxlcvGetLibVersion();
  return (v->major == 7 && strcmp(v->Version, "7.0 build 205.105") == 0) ? 0 : 1;
}
