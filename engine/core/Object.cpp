#include "engine/core/Object.h"

#include <unordered_map>

namespace engine {
namespace {

// Ids grow forever, so a stale id can never resolve to a newer object.
struct Db {
  ObjectId next = 1;
  std::unordered_map<ObjectId, Object*> live;
};

Db& TheDb() {
  static Db db;
  return db;
}

}  // namespace

Object::Object() {
  auto& db = TheDb();
  id_ = db.next++;
  db.live.emplace(id_, this);
}

Object::~Object() { TheDb().live.erase(id_); }

namespace objectdb {
Object* Find(ObjectId id) {
  if (id == 0) return nullptr;
  auto& live = TheDb().live;
  auto it = live.find(id);
  return it == live.end() ? nullptr : it->second;
}
size_t LiveCount() { return TheDb().live.size(); }
}  // namespace objectdb

}  // namespace engine
