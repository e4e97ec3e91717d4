// One small scene per feature, run with the fixed clock and compared with
// committed frames. Rewrite them with QUIB_UPDATE_GOLDEN=1 after a deliberate
// change, and look at every one.

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/MaterialAsset.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UiImage.h"
#include "engine/view/SceneSnapshot.h"
#include "engine/view/ShaderGlobals.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/Golden.h"

namespace engine {
namespace {

using namespace engine::test;

// A full-screen filter as content writes one: the camera's picture copied
// through a material.
class TestWaveFilter : public Component, public CameraFilter {
  QUIB_COMPONENT(TestWaveFilter)
 public:
  MaterialAssetPtr mat;
  void OnRenderImage(const Image& source, Painter& destination) override { destination.CopyThrough(source, mat.get()); }
};

struct GoldenCase {
  const char* golden;
  const char* scene;
  double at;
  std::function<void(SceneSnapshot&)> setup;
};

TEST(UiGolden, FeatureScenes) {
  Log::SetStderr(false);
  const GoldenCase cases[] = {
      {"fill_methods", "fill_methods", 0, nullptr},
      {"effects", "effects", 0,
       [](SceneSnapshot& s) {
         // The grey-scale material comes from the built-in resources, as content loads it.
         auto grey = Resources::Load<MaterialAsset>("Materials/GrayscaleEffect");
         ASSERT_TRUE(grey);
         grey->SetFloat("_EffectAmount", 0.8f);
         s.engine().Find("Canvas/GreyMaterial")->GetComponent<UiImage>()->material = grey;
       }},
      {"canvas_group", "canvas_group", 0, nullptr},
      {"render_texture", "render_texture", 0, nullptr},
      {"camera_clear", "camera_clear", 0, nullptr},
      {"text_scripts", "text_scripts", 1.0, nullptr},
      {"wave_filter", "render_texture", 0,
       [](SceneSnapshot& s) {
         auto* f = s.engine().Find("WorldCam")->AddComponent<TestWaveFilter>();
         f->mat = std::make_shared<MaterialAsset>("Wave", "WaveFilter");
         f->mat->SetFloat("_Phase", 0.25f);
         Shader::SetGlobalFloat("_waveLength", 6);
         Shader::SetGlobalFloat("_waveNumber", 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    SmallScreen();
    Shader::ClearGlobals();
    {
      SceneSnapshot s(kUiFixtures + c.scene + ".scene.json");
      if (c.setup) c.setup(s);
      EXPECT_TRUE(quib::test::MatchesGolden(s.At(c.at), kUiFixtures + c.golden + ".png"));
    }
  }
  Shader::ClearGlobals();
  Run::Current().screen.width = 720;
  Run::Current().screen.height = 1280;
}

}  // namespace
}  // namespace engine
