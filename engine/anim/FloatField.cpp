/*
 * Finds one number in a component by a dotted name and reads or writes it. `Get` and `Set` each
 * build an `Access` visitor and pass it to the component's `Fields`, which presents the declared
 * fields to it one after another. The field that matches is applied and sets `found`, which makes
 * the visitor ignore the rest. Reading and writing share this walk, so a name that can be read can
 * also be written.
 */
#include "engine/anim/FloatField.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Walks the declared fields once, stopping its work at the first match.
class Access final : public FieldVisitor {
 public:
  Access(const std::string& path, bool write, float value) : write_(write), value_(value) { Split(path); }

  bool found = false;
  float result = 0;

  void Visit(const char* name, bool& v) override {
    if (Whole(name)) Apply(v);
  }
  void Visit(const char* name, int32_t& v) override {
    if (Whole(name)) Apply(v);
  }
  void Visit(const char* name, float& v) override {
    if (Whole(name)) Apply(v);
  }
  void Visit(const char* name, double& v) override {
    if (Whole(name)) Apply(v);
  }
  // Strings, enums, references, assets and lists are not offered as numbers, so a name that leads
  // to one ends as not found.
  void Visit(const char*, std::string&) override {}
  void Visit(const char*, NullableString&) override {}
  void Visit(const char* name, Vec2& v) override { Part(name, {{"x", &v.x}, {"y", &v.y}}); }
  void Visit(const char* name, Vec3& v) override { Part(name, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}); }
  void Visit(const char* name, Vec4& v) override {
    Part(name, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
  }
  void Visit(const char* name, Color& v) override {
    Part(name, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}});
  }
  void Visit(const char* name, Rect& v) override {
    Part(name, {{"x", &v.x}, {"y", &v.y}, {"width", &v.width}, {"height", &v.height}});
  }
  void VisitEnum(const char*, int&, const EnumNames&) override {}
  void VisitRef(const char*, RefBase&) override {}
  void VisitAsset(const char*, AssetSlot&) override {}
  void VisitList(const char*, ListAccess&) override {}
  // A record is entered only when something follows its name. A fresh visitor then searches it for
  // the remainder: "main.simulationSpeed" enters `main` and looks there for "simulationSpeed".
  // Deeper records repeat the same step.
  void VisitRecord(const char* name, RecordAccess& r) override {
    if (found || rest_.empty() || head_ != name) return;
    Access inner(rest_, write_, value_);
    r.VisitFields(inner);
    found = inner.found;
    result = inner.result;
  }

 private:
  struct Slot {
    const char* part;
    float* value;
  };

  void Split(const std::string& path) {
    // Only the first dot splits the name, so "a.b.c" becomes "a" and "b.c". Without a dot the
    // whole name is the head and the rest stays empty.
    const size_t dot = path.find('.');
    head_ = path.substr(0, dot);
    if (dot != std::string::npos) rest_ = path.substr(dot + 1);
  }
  // A plain number takes no remainder: "alpha.x" does not match a float called "alpha".
  bool Whole(const char* name) const { return !found && rest_.empty() && head_ == name; }

  template <class T>
  void Apply(T& v) {
    found = true;
    if constexpr (std::is_same_v<T, bool>) {
      if (write_) v = value_ >= 0.5f;
      result = v ? 1.0f : 0.0f;
    } else if constexpr (std::is_same_v<T, int32_t>) {
      // Rounds to the nearest integer with halves away from zero, so 2.5 stores 3 and -2.5 stores
      // -3. The result is taken after the write and reports what was stored.
      if (write_) v = static_cast<int32_t>(std::lround(value_));
      result = static_cast<float>(v);
    } else {
      if (write_) v = static_cast<T>(value_);
      result = static_cast<float>(v);
    }
  }
  // The remainder must name one of the parts: "color.a" reaches the slot "a", while "color" alone
  // fits no slot and is not found.
  void Part(const char* name, std::initializer_list<Slot> slots) {
    if (found || head_ != name) return;
    for (const Slot& s : slots)
      if (rest_ == s.part) Apply(*s.value);
  }

  std::string head_, rest_;
  bool write_;
  float value_;
};

}  // namespace

std::optional<float> FloatField::Get(Component& component, const std::string& name) {
  // The 0 only fills the parameter; with `write` false it is not stored.
  Access a(name, false, 0);
  component.Fields(a);
  if (!a.found) return std::nullopt;
  return a.result;
}

bool FloatField::Set(Component& component, const std::string& name, float value) {
  Access a(name, true, value);
  component.Fields(a);
  return a.found;
}

}  // namespace engine
