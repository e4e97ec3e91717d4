#pragma once
// The ad manager's entry point: which ad network serves requests. Survives
// scene changes; a later copy destroys itself so the first keeps its choice.

#include "engine/core/Component.h"
#include "shell/AdNetwork.h"

namespace quib {

enum class ADType { Google = 0, Facebook = 1 };

}  // namespace quib

template <>
struct engine::EnumTraits<quib::ADType> {
  static EnumNames Names() {
    static const char* const names[] = {"Google", "Facebook"};
    return {names, 2};
  }
};

namespace quib {

class ADManager : public engine::Component, public AdNetwork {
  QUIB_COMPONENT(ADManager)

 public:
  static engine::Ref<ADManager> Instance;
  ADType aDType = ADType::Google;

  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "aDType", aDType); }
  void Awake() override;
  bool WantsUpdate() const override { return false; }

  std::string AdTypeName() const override;
  void UseGoogle() override { aDType = ADType::Google; }
};

const char* ADTypeName(ADType t);

void RegisterAdsTypes();

}  // namespace quib

