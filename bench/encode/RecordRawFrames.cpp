// Encodes raw BGRA frames and raw float sound from files through the recorder
// with the fixed clock, as offline export does, and prints the wall time and
// peak memory. A COUNT beyond the files' length starts them over, so a long
// recording can be measured from a short file.
//   quib_bench_encode_recorder [--threads N] FRAMES.bgra AUDIO.f32 COUNT OUT_DIR [WIDTH HEIGHT]
// --threads sets the encoder's thread count instead of the recorder's choice.
//   quib_bench_encode_recorder --print-threads
// prints the thread count the recorder chooses here (affinity included).

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool ReadWrapping(std::ifstream& in, void* data, size_t bytes) {
  if (in.read(static_cast<char*>(data), static_cast<std::streamsize>(bytes))) return true;
  in.clear();
  in.seekg(0);
  return static_cast<bool>(in.read(static_cast<char*>(data), static_cast<std::streamsize>(bytes)));
}

}  // namespace

#include "platform/recorder/FixedClock.h"
#include "platform/recorder/Mp4Recorder.h"

int main(int argc, char** argv) {
  platform::RecorderSettings settings;
  if (argc == 2 && std::string(argv[1]) == "--print-threads") {
    std::printf("%d\n", settings.EncoderThreads());
    return 0;
  }
  if (argc > 2 && std::string(argv[1]) == "--threads") {
    settings.encoderThreads = std::atoi(argv[2]);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc != 5 && argc != 7) {
    std::cerr << "usage: " << argv[0] << " [--threads N] FRAMES.bgra AUDIO.f32 COUNT OUT_DIR [WIDTH HEIGHT]\n";
    return 2;
  }
  settings.cacheDir = argv[4];
  settings.fileName = "recorder.mp4";
  if (argc == 7) {
    settings.width = std::atoi(argv[5]);
    settings.height = std::atoi(argv[6]);
  }
  const int count = std::atoi(argv[3]);
  std::ifstream frames(argv[1], std::ios::binary);
  std::ifstream audio(argv[2], std::ios::binary);
  if (!frames || !audio) {
    std::cerr << "cannot open the input files\n";
    return 1;
  }

  try {
    const auto start = std::chrono::steady_clock::now();
    platform::Mp4Recorder recorder(settings, std::make_shared<platform::FixedClock>());
    engine::Image image(settings.width, settings.height);
    const int samplesPerFrame = settings.sampleRate / settings.frameRate;
    std::vector<float> samples(static_cast<size_t>(samplesPerFrame) * settings.channels);
    for (int k = 0; k < count; ++k) {
      if (!ReadWrapping(frames, image.pixels.data(), image.pixels.size())) {
        std::cerr << "the frames file holds no whole frame\n";
        return 1;
      }
      recorder.CommitFrame(image);
      if (ReadWrapping(audio, samples.data(), samples.size() * sizeof(float))) recorder.CommitSamples(samples);
    }
    const std::string path = recorder.FinishAsync().get();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s frames=%d threads=%d seconds=%.3f fps=%.1f maxrss_mb=%.1f\n", path.c_str(), count,
                settings.EncoderThreads(), seconds, count / seconds, usage.ru_maxrss / 1024.0);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
