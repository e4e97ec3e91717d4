#pragma once
// Fields are declared once per component and record, by their exact names:
//
//   void Fields(FieldVisitor& v) override {
//     Field(v, "bias", bias);
//     Field(v, "timeStep", timeStep);
//   }
//
// The one declaration serves scene and template files, JSON records, placing a
// copy of an object tree (references inside the copy are remapped), and the
// inspector. Defaults live only in the member initialisers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// A string that can also be null, where the system tells null from "".
using NullableString = std::optional<std::string>;

class Asset;

// Names of an enumeration's values, in value order starting at `first`.
struct EnumNames {
  const char* const* names;
  int count;
  int first = 0;
};

// Specialise for enumerations that appear in fields:
//   template <> struct EnumTraits<Axis> { static EnumNames Names(); };
template <class E>
struct EnumTraits;

class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(class FieldVisitor& v, size_t i) = 0;
};

class RecordAccess {
 public:
  virtual ~RecordAccess() = default;
  virtual void VisitFields(class FieldVisitor& v) = 0;
};

// The asset behind an asset field, loaded by path through the asset database.
class AssetSlot {
 public:
  virtual ~AssetSlot() = default;
  virtual std::shared_ptr<Asset> GetAsset() const = 0;
  // Sets from a loaded asset; false when it has the wrong type.
  virtual bool SetAsset(const std::shared_ptr<Asset>& a) = 0;
  // Loads `path` as this slot's asset type; throws on failure.
  virtual std::shared_ptr<Asset> Load(const std::string& path) = 0;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // An empty name addresses the current value itself (a list element).
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int32_t& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, NullableString& v) = 0;
  virtual void Visit(const char* name, Vec2& v) = 0;
  virtual void Visit(const char* name, Vec3& v) = 0;
  virtual void Visit(const char* name, Vec4& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  virtual void Visit(const char* name, Rect& v) = 0;
  virtual void VisitEnum(const char* name, int& v, const EnumNames& names) = 0;
  virtual void VisitRef(const char* name, RefBase& r) = 0;
  virtual void VisitAsset(const char* name, AssetSlot& a) = 0;
  virtual void VisitList(const char* name, ListAccess& l) = 0;
  virtual void VisitRecord(const char* name, RecordAccess& r) = 0;
};

// A plain data record with declared fields.
struct Record {
  virtual ~Record() = default;
  virtual void Fields(FieldVisitor& v) = 0;
};

template <class T>
class AssetPtr;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetPtr : std::false_type {};
template <class T>
struct IsAssetPtr<AssetPtr<T>> : std::true_type {};
template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<FieldVisitor&>()))>>
    : std::true_type {};
}  // namespace detail

template <class T>
void Field(FieldVisitor& v, const char* name, T& value);

template <class T>
class VectorAccess final : public ListAccess {
 public:
  explicit VectorAccess(std::vector<T>& vec) : vec_(vec) {}
  size_t Size() const override { return vec_.size(); }
  void Resize(size_t n) override { vec_.resize(n); }
  void VisitElement(FieldVisitor& v, size_t i) override { Field(v, "", vec_[i]); }

 private:
  std::vector<T>& vec_;
};

template <class T>
class MemberRecordAccess final : public RecordAccess {
 public:
  explicit MemberRecordAccess(T& rec) : rec_(rec) {}
  void VisitFields(FieldVisitor& v) override { rec_.Fields(v); }

 private:
  T& rec_;
};

template <class T>
void Field(FieldVisitor& v, const char* name, T& value) {
  if constexpr (std::is_enum_v<T>) {
    int i = static_cast<int>(value);
    v.VisitEnum(name, i, EnumTraits<T>::Names());
    value = static_cast<T>(i);
  } else if constexpr (detail::IsVector<T>::value) {
    VectorAccess<typename T::value_type> access(value);
    v.VisitList(name, access);
  } else if constexpr (detail::IsRef<T>::value) {
    v.VisitRef(name, value);
  } else if constexpr (detail::IsAssetPtr<T>::value) {
    auto slot = value.Slot();
    v.VisitAsset(name, slot);
  } else if constexpr (detail::HasFields<T>::value) {
    MemberRecordAccess<T> access(value);
    v.VisitRecord(name, access);
  } else {
    v.Visit(name, value);
  }
}

}  // namespace engine
