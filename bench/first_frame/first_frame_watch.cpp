// Measures how long a picture viewer takes from its start to the first frame on screen that
// shows the expected picture: starts the command, polls the X server's windows for one whose
// top-left patch equals the picture's top-left patch, prints the elapsed milliseconds and the
// viewer's peak resident memory, then ends the viewer.
//
//   first_frame_watch PICTURE.rgba WIDTH HEIGHT -- COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Control passes from main through AnyWindowShows to PatchMatches: main forks and execs the
// command, then polls in a loop with no pause. Each pass first checks whether the child has
// exited, then the 20-second limit, then walks the window tree from the root. On a match it reads
// the child's /proc status before the child is killed. The X connection and the picture's pixels
// are shared by every pass, and the process always kills and reaps the child before it ends.
constexpr int kPatch = 48;
// Windows can vanish between XQueryTree and the reads of their attributes or pixels; without this
// handler Xlib's default handler would end the process on the resulting error.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
}

bool PatchMatches(Display* dpy, Window w, const std::vector<unsigned char>& rgba, int width) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable ||
      attrs.width < kPatch || attrs.height < kPatch)
    return false;
  XImage* image = XGetImage(dpy, w, 0, 0, kPatch, kPatch, AllPlanes, ZPixmap);
  if (!image) return false;
  bool same = true;
  for (int y = 0; y < kPatch && same; ++y)
    for (int x = 0; x < kPatch && same; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Row-major RGBA offset: for width 1280, y 1 and x 2 the pixel starts at (1280 + 2) * 4 =
      // 5128.
      const unsigned char* want = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Red is taken from bits 16-23 of the server's pixel value, green from 8-15 and blue from
      // 0-7; the picture's alpha byte is never compared.
      same = ((p >> 16) & 0xFF) == want[0] && ((p >> 8) & 0xFF) == want[1] && (p & 0xFF) == want[2];
    }
  XDestroyImage(image);
  return same;
}

bool AnyWindowShows(Display* dpy, Window parent, int depth, const std::vector<unsigned char>& rgba,
                    int width) {
  Window root, up, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, parent, &root, &up, &children, &n)) return false;
  bool found = false;
  // With depth 3 from the root, children of the root are checked at depth 3 and their descendants
  // at 2, 1 and 0, so windows down to four levels below the root are examined.
  for (unsigned int i = 0; i < n && !found; ++i)
    found = PatchMatches(dpy, children[i], rgba, width) ||
            (depth > 0 && AnyWindowShows(dpy, children[i], depth - 1, rgba, width));
  if (children) XFree(children);
  return found;
}

long PeakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::fprintf(stderr, "usage: %s PICTURE.rgba WIDTH HEIGHT -- COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const std::vector<unsigned char> rgba = ReadFile(argv[1]);
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  // A 1280 x 1024 picture must be exactly 5,242,880 bytes.
  if (width < kPatch || height < kPatch ||
      rgba.size() != static_cast<size_t>(width) * height * 4) {
    std::fprintf(stderr, "the picture file does not hold %d x %d RGBA pixels\n", width, height);
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[5], argv + 5);
    // A failed exec exits with 127, which the loop sees as an early exit and reports as the
    // picture never appearing.
    _exit(127);
  }
  bool shown = false;
  long peak = -1;
  double ms = 0;
  while (!shown) {
    int wstatus;
    if (waitpid(child, &wstatus, WNOHANG) == child) break;
    // The time is read before the scan, so a successful pass reports the moment its scan began.
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > 20000) break;
    shown = AnyWindowShows(dpy, DefaultRootWindow(dpy), 3, rgba, width);
    if (shown) peak = PeakMemoryKiB(child);
  }
  // Sent even if the child already exited; the blocking waitpid then reaps it.
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(dpy);
  if (!shown) {
    std::fprintf(stderr, "the picture never appeared\n");
    return 1;
  }
  std::printf("first_frame_ms %.1f peak_kib %ld\n", ms, peak);
  return 0;
}
