#pragma once
// What the 2D renderer keeps from frame to frame: the shader registry, global
// shader floats, the lights of the scene, and the cache of derived images
// (pre-scaled copies, effected copies, particle sprites). One Renderer2D
// serves every camera and render target; a Painter draws into one target with
// it. Main thread only. Call EndFrame once per rendered frame so unused cache
// entries age out.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/BandPool.h"
#include "engine/render/Effects.h"
#include "engine/render/Image.h"
#include "engine/render/ImageCache.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/util/Math.h"

namespace engine {

struct Light {
  Color color = Color::White();
  float intensity = 1;
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: falls on what layer n draws
  bool Lights(int layer) const { return layer < 0 || (layer < 32 && (cullingMask >> layer & 1) != 0); }
};

class Renderer2D {
 public:
  explicit Renderer2D(LogSink log = {});

  ShaderRegistry& Shaders() { return shaders_; }
  const ShaderRegistry& Shaders() const { return shaders_; }
  void SetLogSink(LogSink log);

  void SetGlobalFloat(const std::string& name, float value) { globals_[name] = value; }
  float GlobalFloat(const std::string& name, float fallback = 0) const;

  // The lights that brighten images drawn with a "Light" shader material.
  void SetLights(std::vector<Light> lights) { lights_ = std::move(lights); }
  const std::vector<Light>& Lights() const { return lights_; }
  // Sum of colour × intensity over the lights that fall on `layer` (< 0:
  // every light): the gain of the light shader.
  Color LightGain(int layer = -1) const;

  // Effected copies, cached by source identity and parameters: an unchanged
  // effect costs a lookup. A disabled effect returns the source itself.
  ImagePtr Gradient(const ImagePtr& source, const GradientEffect& effect);
  ImagePtr Tone(const ImagePtr& source, const ToneEffect& effect);
  ImagePtr Lit(const ImagePtr& source, Color gain);
  ImagePtr Cropped(const ImagePtr& source, int x, int y, int w, int h);
  // Half the size, each pixel the mean of the 2 x 2 it covers (an odd last
  // row or column repeats itself): what a strongly reduced turned picture is
  // sampled from, as a mipmap level would be.
  ImagePtr Halved(const ImagePtr& source);
  // Whether every pixel of the image is opaque, and whether every pixel is
  // zero (nothing to draw, whatever the blend): one scan per image.
  bool Opaque(const ImagePtr& source);
  bool Blank(const ImagePtr& source);

  // Large passes are split into bands over this many threads (1: none).
  // The pixels come out the same either way.
  void SetThreads(int threads);
  int Threads() const { return bands_ ? bands_->Threads() : 1; }
  BandPool* Bands() { return bands_.get(); }

  ImageCache& Cache() { return cache_; }
  // A w x h picture for one draw, its pixels left as they were: the same
  // buffer comes back once its last user has let go, so copies made again
  // for each draw do not allocate a picture each time.
  std::shared_ptr<Image> Scratch(int w, int h);
  void EndFrame() { cache_.EndFrame(); }

 private:
  ShaderRegistry shaders_;
  std::map<std::string, float> globals_;
  std::vector<Light> lights_;
  // Tone, light and crops keep every alpha, so their results need no scan.
  void InheritOpacity(const ImagePtr& from, const ImagePtr& to);
  const ImagePtr& Coverage(const ImagePtr& source);

  ImageCache cache_;
  std::shared_ptr<Image> scratch_;
  std::unique_ptr<BandPool> bands_;
};

}  // namespace engine
