#pragma once
// UI scenes built in code for the drawing goldens and the tap tests: an
// overlay canvas on the small screen with the effects module, boxes,
// pictures made from synthetic images.

#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/fx/register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/assets/TextureAsset.h"
#include "engine/ui/UiImage.h"
#include "tests/support/Pictures.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {

inline std::shared_ptr<SpriteAsset> SpriteOf(Image picture, Sprite::Border border = {}, const char* name = "picture") {
  Sprite s = Sprite::Whole(Texture::FromImage(name, std::move(picture)));
  s.border = border;
  return std::make_shared<SpriteAsset>(std::move(s));
}

class UiScene : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterFxTypes();
    AddFxSystems(*engine);
  }
  // An overlay canvas scaled from the 720 x 1280 reference.
  GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    auto* o = Ui(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    o->AddComponent<CanvasScaler>();
    return o;
  }
  // A rectangle centred at `at` (canvas units from the parent's centre).
  GameObject* Box(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    auto* o = Ui(name, &parent->transform());
    o->rectTransform()->anchoredPosition = at;
    o->rectTransform()->sizeDelta = size;
    return o;
  }
  UiImage* Panel(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Color c) {
    auto* img = Box(name, parent, at, size)->AddComponent<UiImage>();
    img->color = c;
    return img;
  }
  // Stretched over the parent.
  GameObject* Fill(const std::string& name, GameObject* parent) {
    auto* o = Ui(name, &parent->transform());
    o->rectTransform()->anchorMin = {0, 0};
    o->rectTransform()->anchorMax = {1, 1};
    o->rectTransform()->sizeDelta = {0, 0};
    return o;
  }
  const Image& Frame() {
    engine->Frame();
    return render->Screen();
  }
};

}  // namespace engine::test
