// Prints a fingerprint of the pointer's shape on the X display: its size,
// hot spot and a hash of its pixels, so a scenario can tell one shape from
// another (the arrow from the busy pointer) without knowing their names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "pointer_shape: no display\n");
    return 1;
  }
  int event = 0, error = 0;
  if (!XFixesQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "pointer_shape: no XFIXES\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return 1;
  uint64_t hash = 14695981039346656037ull;
  for (long i = 0; i < long(image->width) * image->height; ++i) {
    hash ^= uint64_t(image->pixels[i] & 0xFFFFFFFFu);
    hash *= 1099511628211ull;
  }
  std::printf("%ux%u+%u+%u:%016llx\n", image->width, image->height, image->xhot, image->yhot,
              static_cast<unsigned long long>(hash));
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
