// Starts a program and watches its first top-level window frame by frame on the X server: when it
// is mapped, when a frame first shows an interface (text or icons, not one colour or a gradient),
// when the frames come within a small difference of the last one (what is shown is complete; a
// scroll bar fading out or a short animation is not waited for) and when they stop changing at
// all. Prints one JSON line; times in ms from the program's start.
//
//   frame_watch [--settle MS] [--limit MS] [--save-first FILE.ppm] [--save-last FILE.ppm]
//               [--save-changes FOLDER] -- PROGRAM ARGS...
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// A frame counts as the interface once this many pixels differ sharply from their right neighbour.
enum { kEdgeThreshold = 400, kEdgeContrast = 96, kMaxChanges = 4096 };
// Frames are kept as every fourth pixel of every fourth row; one that differs from the last frame in
// fewer than one in 300 of those pixels counts as complete.
enum { kKeepStep = 4, kMaxKept = 512, kCompleteShare = 300 };

typedef struct {
  int width, height;
  uint32_t *pixels;
} KeptFrame;

static KeptFrame keep_frame(XImage *image) {
  KeptFrame kept = {image->width / kKeepStep, image->height / kKeepStep, NULL};
  kept.pixels = malloc(sizeof(uint32_t) * (size_t)kept.width * (size_t)kept.height);
  if (!kept.pixels) return kept;
  for (int y = 0; y < kept.height; ++y) {
    const uint32_t *row = (const uint32_t *)(image->data + (size_t)(y * kKeepStep) * image->bytes_per_line);
    for (int x = 0; x < kept.width; ++x) kept.pixels[(size_t)y * kept.width + x] = row[x * kKeepStep] & 0xffffff;
  }
  return kept;
}

// A kept frame as a PPM file named after the moment it was seen: to look at what each change was.
static void save_kept(const KeptFrame *kept, const char *folder, double at) {
  if (!folder || !kept->pixels) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/%08.1f.ppm", folder, at);
  FILE *out = fopen(path, "wb");
  if (!out) return;
  fprintf(out, "P6\n%d %d\n255\n", kept->width, kept->height);
  for (size_t i = 0; i < (size_t)kept->width * kept->height; ++i) {
    uint32_t p = kept->pixels[i];
    unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
    fwrite(rgb, 1, 3, out);
  }
  fclose(out);
}

static long kept_difference(const KeptFrame *a, const KeptFrame *b) {
  if (!a->pixels || !b->pixels || a->width != b->width || a->height != b->height) return -1;
  long differing = 0;
  for (size_t i = 0; i < (size_t)a->width * a->height; ++i) differing += a->pixels[i] != b->pixels[i];
  return differing;
}

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int x_error(Display *display, XErrorEvent *event) {
  (void)display;
  (void)event;
  return 0;  // a window that goes away while it is read is no fault of the watcher
}

typedef struct {
  uint64_t hash;
  long edges;
} FrameFacts;

static FrameFacts frame_facts(XImage *image) {
  FrameFacts facts = {1469598103934665603ull, 0};
  for (int y = 0; y < image->height; ++y) {
    const uint32_t *row = (const uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      uint32_t p = row[x] & 0xffffff;
      facts.hash = (facts.hash ^ p) * 1099511628211ull;
      if ((y & 1) == 0 && x + 1 < image->width) {
        uint32_t q = row[x + 1] & 0xffffff;
        int d = abs((int)(p >> 16) - (int)(q >> 16)) + abs((int)((p >> 8) & 255) - (int)((q >> 8) & 255)) +
                abs((int)(p & 255) - (int)(q & 255));
        if (d > kEdgeContrast) ++facts.edges;
      }
    }
  }
  return facts;
}

static void save_ppm(XImage *image, const char *path) {
  if (!path) return;
  FILE *out = fopen(path, "wb");
  if (!out) return;
  fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y) {
    const uint32_t *row = (const uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      unsigned char rgb[3] = {(unsigned char)(row[x] >> 16), (unsigned char)(row[x] >> 8), (unsigned char)row[x]};
      fwrite(rgb, 1, 3, out);
    }
  }
  fclose(out);
}

// Frames are read through shared memory where the server offers it (a plain read copies megabytes
// through the socket, which would set the watcher's own pace); otherwise with XGetImage.
static XShmSegmentInfo shm_segment;
static XImage *shm_image;

static XImage *grab(Display *display, Window window, int width, int height) {
  if (!shm_image && XShmQueryExtension(display)) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    shm_image = XShmCreateImage(display, attributes.visual, (unsigned)attributes.depth, ZPixmap, NULL, &shm_segment,
                                (unsigned)width, (unsigned)height);
    if (shm_image) {
      shm_segment.shmid = shmget(IPC_PRIVATE, (size_t)shm_image->bytes_per_line * shm_image->height, IPC_CREAT | 0600);
      shm_segment.shmaddr = shm_image->data = shmat(shm_segment.shmid, NULL, 0);
      shm_segment.readOnly = False;
      XShmAttach(display, &shm_segment);
      XSync(display, False);
      shmctl(shm_segment.shmid, IPC_RMID, NULL);  // freed once both sides have let go
    }
  }
  if (shm_image) return XShmGetImage(display, window, shm_image, 0, 0, AllPlanes) ? shm_image : NULL;
  return XGetImage(display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static void release(XImage *image) {
  if (image != shm_image) XDestroyImage(image);
}

static void end_program(pid_t child) {
  kill(-child, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(child, NULL, WNOHANG) == child) {
      kill(-child, SIGKILL);  // helpers of the program that outlived it
      return;
    }
    usleep(10000);
  }
  kill(-child, SIGKILL);
  waitpid(child, NULL, 0);
}

int main(int argc, char **argv) {
  double settle = 3000, limit = 30000;
  const char *save_first = NULL, *save_last = NULL, *save_changes = NULL;
  int i = 1;
  for (; i < argc; ++i) {
    if (!strcmp(argv[i], "--")) { ++i; break; }
    if (i + 1 >= argc) break;
    if (!strcmp(argv[i], "--settle")) settle = atof(argv[++i]);
    else if (!strcmp(argv[i], "--limit")) limit = atof(argv[++i]);
    else if (!strcmp(argv[i], "--save-first")) save_first = argv[++i];
    else if (!strcmp(argv[i], "--save-last")) save_last = argv[++i];
    else if (!strcmp(argv[i], "--save-changes")) save_changes = argv[++i];
  }
  if (i >= argc) {
    fprintf(stderr, "usage: frame_watch [--settle MS] [--limit MS] [--save-first F] [--save-last F] [--save-changes DIR] -- "
                    "PROGRAM ARGS...\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "frame_watch: no X display\n");
    return 2;
  }
  XSetErrorHandler(x_error);
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  double start = now_ms();
  pid_t child = fork();
  if (child == 0) {
    setsid();
    execvp(argv[i], argv + i);
    _exit(127);
  }
  if (child < 0) return 2;

  Window window = 0;
  double mapped = -1, first_interface = -1, last_change = -1;
  int width = 0, height = 0, frames = 0, changes = 0;
  static double change_at[kMaxChanges];
  static long change_edges[kMaxChanges];
  static KeptFrame kept[kMaxKept];
  uint64_t last_hash = 0;
  int exited = 0;
  while (now_ms() - start < limit) {
    if (waitpid(child, NULL, WNOHANG) == child) { exited = 1; break; }
    if (!window) {
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.override_redirect) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, event.xmap.window, &attributes)) continue;
        if (attributes.width < 200 || attributes.height < 200) continue;
        window = event.xmap.window;
        mapped = now_ms() - start;
        width = attributes.width;
        height = attributes.height;
        break;
      }
      if (!window) { usleep(1000); continue; }
    }
    XImage *image = grab(display, window, width, height);
    double at = now_ms() - start;
    if (!image) { usleep(2000); continue; }
    ++frames;
    FrameFacts facts = frame_facts(image);
    if (frames == 1 || facts.hash != last_hash) {
      last_hash = facts.hash;
      last_change = at;
      if (changes < kMaxChanges) {
        change_at[changes] = at;
        change_edges[changes] = facts.edges;
        if (changes < kMaxKept) kept[changes] = keep_frame(image);
        ++changes;
      }
      if (first_interface < 0 && facts.edges >= kEdgeThreshold) {
        first_interface = at;
        save_ppm(image, save_first);
      }
    }
    if (first_interface >= 0 && at - last_change >= settle) {
      save_ppm(image, save_last);
      release(image);
      break;
    }
    release(image);
    usleep(2000);
  }
  double end = now_ms() - start;
  if (!exited) end_program(child);

  // Complete: the earliest change from which every later frame is within the small difference.
  double complete = -1;
  int last = changes < kMaxKept ? changes - 1 : kMaxKept - 1;
  if (last >= 0 && changes <= kMaxKept) {
    long allowed = (long)kept[last].width * kept[last].height / kCompleteShare;
    int earliest = last;
    for (int c = last; c >= 0; --c) {
      long d = kept_difference(&kept[c], &kept[last]);
      if (d < 0 || d >= allowed || change_edges[c] < kEdgeThreshold) break;
      earliest = c;
    }
    complete = change_at[earliest];
  }
  for (int c = 0; c <= last; ++c) {
    save_kept(&kept[c], save_changes, change_at[c]);
    free(kept[c].pixels);
  }

  printf("{\"mapped\": %.1f, \"first_interface\": %.1f, \"complete\": %.1f, \"settled\": %.1f, \"settled_for\": %.1f, "
         "\"exited\": %s, \"width\": %d, \"height\": %d, \"frames\": %d, \"changes\": [",
         mapped, first_interface, complete, last_change, last_change >= 0 ? end - last_change : -1.0,
         exited ? "true" : "false", width, height, frames);
  for (int c = 0; c < changes; ++c) printf("%s[%.1f, %ld]", c ? ", " : "", change_at[c], change_edges[c]);
  printf("]}\n");
  XCloseDisplay(display);
  return 0;
}
