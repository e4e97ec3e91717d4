#pragma once
// Ends the recording when the export song stops, once per visit of the export
// scene and only after the song has started (`isEverythingLoaded`), so a song
// still loading is not taken for one that ended.

#include "engine/core/Component.h"

namespace quib {

class OnVideoStopHandler : public engine::Component {
  QUIB_COMPONENT(OnVideoStopHandler)

 public:
  static engine::Ref<OnVideoStopHandler> instance;

  bool isRecordingON = true;
  bool isEverythingLoaded = false;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { instance = this; }
  void Update() override;

  void StopCapture();
};

}  // namespace quib
