#pragma once
// A material: a name, the name of the shader it draws with and the shader's
// properties (floats, colours, textures), looked up by property name. Scene
// code shares materials through MaterialPtr, so a property set on the material
// an image is drawn with reaches every image that uses it.

#include <map>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/util/Math.h"

namespace engine {

class Material {
 public:
  Material() = default;
  Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  void SetColor(const std::string& property, Color value) { colors_[property] = value; }
  void SetTexture(const std::string& property, ImagePtr value) { textures_[property] = std::move(value); }

  bool HasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
  float GetFloat(const std::string& property, float fallback = 0) const;
  Color GetColor(const std::string& property, Color fallback = Color::White()) const;
  ImagePtr GetTexture(const std::string& property) const;

 private:
  std::string name_;
  std::string shader_ = "default";
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, ImagePtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
