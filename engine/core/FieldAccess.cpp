/*
 * Reads or writes one string field by name, by running a visitor over a component's or record's
 * declared fields. Both entry points share that visitor: a non-null write pointer makes it store,
 * a null one makes it only read, and whether anything was found tells the caller if the field
 * exists.
 */
#include "engine/core/FieldAccess.h"

namespace engine {
namespace {

// Visits top-level fields only; everything but the named string is left alone.
class StringField final : public FieldVisitor {
 public:
  StringField(const std::string& name, const std::string* write) : name_(name), write_(write) {}
  std::optional<std::string> found;

  void Visit(const char* n, std::string& v) override {
    if (name_ != n) return;
    if (write_) v = *write_;
    found = v;
  }
  // A null string is reported as "", so an empty optional from GetStringField means only that no
  // string field has that name.
  void Visit(const char* n, NullableString& v) override {
    if (name_ != n) return;
    if (write_) v = *write_;
    found = v.value_or(std::string());
  }
  void Visit(const char*, bool&) override {}
  void Visit(const char*, int32_t&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, double&) override {}
  void Visit(const char*, Vec2&) override {}
  void Visit(const char*, Vec3&) override {}
  void Visit(const char*, Vec4&) override {}
  void Visit(const char*, Color&) override {}
  void Visit(const char*, Rect&) override {}
  void VisitEnum(const char*, int&, const EnumNames&) override {}
  void VisitRef(const char*, RefBase&) override {}
  void VisitAsset(const char*, AssetSlot&) override {}
  void VisitList(const char*, ListAccess&) override {}
  void VisitRecord(const char*, RecordAccess&) override {}

 private:
  const std::string& name_;
  const std::string* write_;
};

}  // namespace

bool SetStringField(const std::function<void(FieldVisitor&)>& visit, const std::string& name, const std::string& value) {
  StringField f(name, &value);
  visit(f);
  // Set only when a name matched, so storing "" still counts as success.
  return f.found.has_value();
}

std::optional<std::string> GetStringField(const std::function<void(FieldVisitor&)>& visit, const std::string& name) {
  StringField f(name, nullptr);
  visit(f);
  return f.found;
}

}  // namespace engine
