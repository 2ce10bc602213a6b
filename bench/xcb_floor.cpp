// The floor of the visible work on one thread with nothing between it and the X server: a 64 x 64
// picture every 250 ms put through shared memory, and the time as a line of text every second,
// woken by a timerfd in phase with the wall clock. bench/run_cost.sh runs it beside the program.
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr long kTickNs = 250'000'000;
constexpr int kTicksPerSecond = 4;
constexpr std::uint16_t kWidth = 260;
constexpr std::uint16_t kHeight = 111;
constexpr std::uint16_t kSide = 64;
constexpr std::size_t kFrames = 3;
constexpr std::size_t kFrameBytes = std::size_t{kSide} * kSide * 4;
constexpr std::string_view kTitle = "xcb floor";

struct Screen {
  xcb_connection_t* c;
  xcb_window_t window;
  xcb_gcontext_t gc;
  std::uint8_t depth;
  xcb_shm_seg_t segment;
  std::uint8_t* shared;
};

// A round trip: the server has taken everything sent before.
void Sync(xcb_connection_t* c) {
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // NOLINT
}

Screen Open() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) std::exit(1);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  const std::array<std::uint32_t, 2> values{screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      kTitle.size(), kTitle.data());
  const xcb_font_t font = xcb_generate_id(c);
  constexpr std::string_view kFont = "fixed";
  xcb_open_font(c, font, kFont.size(), kFont.data());
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::array<std::uint32_t, 4> gcValues{screen->white_pixel, screen->black_pixel, font, 0};
  xcb_create_gc(c, gc, window,
                XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT | XCB_GC_GRAPHICS_EXPOSURES,
                gcValues.data());
  const int id = shmget(IPC_PRIVATE, kFrameBytes, IPC_CREAT | 0600);
  auto* shared = static_cast<std::uint8_t*>(shmat(id, nullptr, 0));
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  xcb_shm_attach(c, segment, static_cast<std::uint32_t>(id), 0);
  xcb_map_window(c, window);
  xcb_flush(c);
  Sync(c);
  shmctl(id, IPC_RMID, nullptr);  // gone once both ends let go
  return {c, window, gc, screen->root_depth, segment, shared};
}

// Three frames of a turning ball's shades, made once.
std::array<std::array<std::uint8_t, kFrameBytes>, kFrames> MakeFrames() {
  std::array<std::array<std::uint8_t, kFrameBytes>, kFrames> frames{};
  for (std::size_t f = 0; f < kFrames; ++f) {
    for (std::size_t i = 0; i < kFrameBytes; i += 4) {
      const std::size_t x = (i / 4) % kSide;
      const std::size_t y = (i / 4) / kSide;
      frames[f][i] = static_cast<std::uint8_t>((x + f * 21) * 4);
      frames[f][i + 1] = static_cast<std::uint8_t>(y * 4);
      frames[f][i + 2] = static_cast<std::uint8_t>(128 + f * 40);
    }
  }
  return frames;
}

void PutFrame(const Screen& s, const std::array<std::uint8_t, kFrameBytes>& frame) {
  std::memcpy(s.shared, frame.data(), kFrameBytes);
  xcb_shm_put_image(s.c, s.window, s.gc, kSide, kSide, 0, 0, kSide, kSide, 5, 40, s.depth,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.segment, 0);
}

void PutTime(const Screen& s) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 16> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
  xcb_image_text_8(s.c, static_cast<std::uint8_t>(length), s.window, s.gc, 90, 60, text.data());
}

// Ticks at the quarter seconds of the wall clock.
int StartTicks() {
  const int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  itimerspec when{};
  when.it_interval.tv_nsec = kTickNs;
  when.it_value.tv_sec = now.tv_sec;
  when.it_value.tv_nsec = (now.tv_nsec / kTickNs + 1) * kTickNs;
  if (when.it_value.tv_nsec >= 1'000'000'000) {
    when.it_value.tv_sec += 1;
    when.it_value.tv_nsec -= 1'000'000'000;
  }
  timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr);
  return fd;
}

}  // namespace

int main() {
  const Screen s = Open();
  const auto frames = MakeFrames();
  const int ticks = StartTicks();
  std::array<pollfd, 2> fds{{{ticks, POLLIN, 0}, {xcb_get_file_descriptor(s.c), POLLIN, 0}}};
  for (std::size_t tick = 0;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    while (xcb_generic_event_t* event = xcb_poll_for_event(s.c)) free(event);  // NOLINT
    if (xcb_connection_has_error(s.c) != 0) return 0;
    std::uint64_t expired = 0;
    if ((fds[0].revents & POLLIN) == 0 || read(ticks, &expired, sizeof expired) < 0) continue;
    PutFrame(s, frames[tick % kFrames]);
    if (tick % kTicksPerSecond == 0) PutTime(s);
    xcb_flush(s.c);
    ++tick;
  }
}
