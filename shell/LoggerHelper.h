#pragma once
// The system's one switchable log. Everything ordinary is written through
// LoggerHelper::instance->PrintLog, which writes to the engine log only while
// the configuration's isLogEnabled is set; the in-app log viewer exists only
// then. Survives scene changes.

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "shell/APPMANAGER.h"

namespace quib {

class LoggerHelper : public engine::Component {
  QUIB_COMPONENT(LoggerHelper)

 public:
  static engine::Ref<LoggerHelper> instance;

  engine::AssetPtr<APPMANAGER> appManager;
  engine::AssetPtr<engine::PrefabAsset> reporter;  // the in-app log viewer

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void PrintLog(const std::string& text) const;
  void PrintLog(int32_t number) const;
  void PrintLog(float number) const;
  void _ShowAndroidToastMessage(const std::string& message);

  bool Enabled() const { return appManager && appManager->isLogEnabled; }
};

// Logs through the live logger; nothing when there is none (tests of single parts).
void PrintLog(const std::string& text);

}  // namespace quib
