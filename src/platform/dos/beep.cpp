// Beeps: a square wave on ALSA's default device (PipeWire and PulseAudio route it). The stream
// stays open from one beep of a tune to the next and is closed once the tune has played, so the
// device is free for other programs between tunes. Without a device, or when it fails mid-tune,
// the call waits out the duration in silence.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/threads.h"
#include "platform/testing/dos_seams.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kSampleRate = 48000;
constexpr unsigned kLatencyMicroseconds = 50000;
constexpr std::int16_t kAmplitude = 6000;
constexpr snd_pcm_uframes_t kChunkFrames = 1024;
constexpr const char* kDefaultDevice = "default";
// A missing or failed device is not asked again on every beep of a tune.
constexpr auto kReopenDelay = std::chrono::seconds(10);
// Silence after the last tone before the stream is closed; the next beep of a tune comes at once.
constexpr auto kIdleBeforeClose = std::chrono::milliseconds(250);

// ALSA reports its troubles on stderr; the program carries on without sound instead.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class SquareWave {
 public:
  explicit SquareWave(ULONG freq)
      : step_(freq > 0 && freq < kSampleRate / 2 ? static_cast<double>(freq) / kSampleRate : 0) {}
  void Fill(std::vector<std::int16_t>& samples) {
    for (std::int16_t& sample : samples) {
      sample =
          step_ == 0 ? 0 : (phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude));
      phase_ = std::fmod(phase_ + step_, 1.0);
    }
  }

 private:
  double step_;
  double phase_ = 0;
};

class Speaker {
 public:
  Speaker() { snd_lib_error_set_handler(IgnoreAlsaError); }

  // Plays the tone; returns how much of it the device still holds (none when there is no
  // device or it failed).
  std::chrono::microseconds Play(ULONG freq, ULONG dur) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pcm_ == nullptr && !Open()) return {};
    SquareWave wave(freq);
    std::vector<std::int16_t> samples(kChunkFrames);
    auto frames = static_cast<snd_pcm_uframes_t>(std::uint64_t{kSampleRate} * dur / 1000);
    while (frames > 0) {
      samples.resize(std::min(frames, kChunkFrames));
      wave.Fill(samples);
      if (!WriteChunk(samples)) {
        Close();
        return {};
      }
      frames -= samples.size();
    }
    const std::chrono::microseconds held = Held();
    closeAt_ = Clock::now() + held + kIdleBeforeClose;
    return held;
  }

  void SetDevice(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Close();
    device_ = name.empty() ? kDefaultDevice : name;
    nextOpen_ = Clock::time_point();
    toldNoDevice_ = false;
    idle_.notify_all();
  }

 private:
  bool Open() {
    if (Clock::now() < nextOpen_) return false;
    if (const int error = OpenStream(); error < 0) return OpenFailed(error);
    closeAt_ = Clock::now() + kIdleBeforeClose;
    std::thread([this] { CloseWhenIdle(); }).detach();
    return true;
  }

  // 0, or ALSA's error code with no stream left open.
  int OpenStream() {
    int error = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) {
      pcm_ = nullptr;
      return error;
    }
    error = snd_pcm_nonblock(pcm_, 0);
    if (error == 0) {
      error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 kSampleRate, 1, kLatencyMicroseconds);
    }
    if (error < 0) Close();
    return error;
  }

  // Said once a run: the tunes go on in silence.
  bool OpenFailed(int error) {
    nextOpen_ = Clock::now() + kReopenDelay;
    if (!toldNoDevice_) {
      std::fprintf(stderr,
                   "zyloran: no sound device could be opened (%s: %s); alarm tunes are silent\n",
                   device_.c_str(), snd_strerror(error));
      toldNoDevice_ = true;
    }
    return false;
  }

  // Runs beside the open stream and closes it once no beep has come for a while after the last
  // tone played; every beep moves the moment on.
  void CloseWhenIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (pcm_ != nullptr && Clock::now() < closeAt_) idle_.wait_until(lock, closeAt_);
    if (pcm_ != nullptr) snd_pcm_drain(pcm_);
    Close();
  }

  std::chrono::microseconds Held() {
    snd_pcm_sframes_t frames = 0;
    if (snd_pcm_delay(pcm_, &frames) < 0 || frames < 0) return {};
    return std::chrono::microseconds(std::int64_t{frames} * 1'000'000 / kSampleRate);
  }

  void Close() {
    if (pcm_ != nullptr) snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }

  // Blocking writes; an underrun (the stream ran dry between beeps) is recovered from.
  bool WriteChunk(const std::vector<std::int16_t>& samples) {
    const std::int16_t* data = samples.data();
    auto left = static_cast<snd_pcm_uframes_t>(samples.size());
    while (left > 0) {
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, data, left);
      if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1) == 0 ? 0 : -1;
      if (written < 0) return false;
      data += written;
      left -= static_cast<snd_pcm_uframes_t>(written);
    }
    return true;
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::string device_ = kDefaultDevice;
  snd_pcm_t* pcm_ = nullptr;
  Clock::time_point nextOpen_;
  Clock::time_point closeAt_;
  bool toldNoDevice_ = false;
};

// Never destroyed: a worker may still be beeping while the process ends.
Speaker& TheSpeaker() {
  static auto* speaker = new Speaker;
  return *speaker;
}

std::mutex recorderMutex;
std::function<void(ULONG, ULONG)> beepRecorder;

std::function<void(ULONG, ULONG)> Recorder() {
  std::lock_guard<std::mutex> lock(recorderMutex);
  return beepRecorder;
}

}  // namespace

APIRET DosBeep(ULONG freq, ULONG dur) {
  if (const std::function<void(ULONG, ULONG)> recorder = Recorder()) {
    recorder(freq, dur);
    return NO_ERROR;
  }
  zyl::dos::RunWillWait();
  const Clock::time_point start = Clock::now();
  // What the device still holds plays on while the next tone is written, so a tune stays whole.
  const std::chrono::microseconds held = TheSpeaker().Play(freq, dur);
  std::this_thread::sleep_until(start + std::chrono::milliseconds(dur) - held);
  return NO_ERROR;
}

namespace zyl::testing {

void SetBeepRecorder(std::function<void(ULONG freq, ULONG dur)> recorder) {
  std::lock_guard<std::mutex> lock(recorderMutex);
  beepRecorder = std::move(recorder);
}

void SetBeepDevice(const std::string& name) { TheSpeaker().SetDevice(name); }

}  // namespace zyl::testing
