#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

namespace engine {
namespace {

// How long a write waits for another connection (another process on the
// same file) before it gives up with an error.
constexpr int kBusyTimeoutMs = 5000;

// These numbers are stored in the kind column and listed in the table's CHECK, so renumbering them
// would misread existing files.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// Binds text by its length, so embedded NULs survive. SQLite binds a null
// pointer as NULL even with length 0, hence the "" for an empty view.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLite takes the length as an int, and a negative one would mean "read up to the first NUL".
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  // SQLITE_STATIC makes no copy, so the caller's bytes must stay alive until ResetOnExit clears
  // the binding.
  return sqlite3_bind_text(stmt, index, text.data() ? text.data() : "",
                           static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets a statement on every path out of a call, so no read keeps a
// snapshot open and no bound text outlives its call.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() {
    // The result is ignored because a reset only repeats the last step's failure. It also keeps
    // the bindings, hence the separate clear.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

struct Stored {
  Kind kind;
  int valueType;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL ...
  sqlite3_int64 integer = 0;
  double real = 0.0;
  std::string text;
};

// A value whose storage does not match its kind (only a hand-edited file
// could hold one) reads as the fallback.
std::int32_t IntOf(const Stored& stored, std::int32_t fallback) {
  // An out-of-range integer is refused rather than wrapped: 2147483648 gives the fallback, not
  // -2147483648.
  if (stored.valueType != SQLITE_INTEGER ||
      stored.integer < std::numeric_limits<std::int32_t>::min() ||
      stored.integer > std::numeric_limits<std::int32_t>::max()) {
    return fallback;
  }
  return static_cast<std::int32_t>(stored.integer);
}

float FloatOf(const Stored& stored, float fallback) {
  switch (stored.valueType) {
    case SQLITE_FLOAT:
      // SetFloat widened the value to double exactly, so narrowing it returns the same float.
      return static_cast<float>(stored.real);
    case SQLITE_INTEGER:
      return static_cast<float>(stored.integer);
    case SQLITE_NULL:
      // SQLite stores a bound NaN as NULL.
      return std::numeric_limits<float>::quiet_NaN();
    default:
      return fallback;
  }
}

std::string TextOf(Stored&& stored, std::string_view fallback) {
  if (stored.valueType != SQLITE_TEXT) return std::string(fallback);
  return std::move(stored.text);
}

}  // namespace

// The connection, its statements and the mutex that guards them. The connection is opened with
// SQLITE_OPEN_NOMUTEX, so Read, Write and direct statement use rely on the caller holding this
// lock.
struct PreferenceStore::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::mutex mutex;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  // Also runs when the store's constructor throws halfway. Finalizing a null statement is a no-op,
  // and the statements go before the connection they belong to.
  ~Impl() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_finalize(remove);
    sqlite3_close_v2(db);
  }

  [[noreturn]] void Throw(std::string_view action, std::string_view reason) const {
    throw PreferenceError("Preferences: " + std::string(action) + " in " + file.string() +
                          " failed: " + std::string(reason));
  }

  // A code that never reached the connection, such as the SQLITE_TOOBIG returned by BindText
  // itself, gets SQLite's generic text instead of the message of some earlier error.
  [[noreturn]] void Fail(std::string_view action, int code) const {
    // The connection's message is more precise, when it is about this failure.
    bool current = db && sqlite3_extended_errcode(db) == code;
    Throw(action, current ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  }

  // The message is built only on failure: reads are frequent.
  [[noreturn]] void FailOnKey(std::string_view verb, std::string_view key, int code) const {
    Fail(std::string(verb) + " \"" + std::string(key) + "\"", code);
  }

  void Execute(const char* sql, std::string_view action) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      // Copied first, because the message is SQLite's allocation and must be freed before Throw
      // leaves the function.
      std::string reason = message ? message : sqlite3_errstr(rc);
      sqlite3_free(message);
      Throw(action, reason);
    }
  }

  void Prepare(sqlite3_stmt*& statement, const char* sql) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) Fail("preparing the store", rc);
  }

  // Returns nullopt when the key has no row. The key is the primary key, so a single step finds
  // the only possible match.
  std::optional<Stored> Read(std::string_view key) {
    ResetOnExit reset(get);
    int rc = BindText(get, 1, key);
    if (rc != SQLITE_OK) FailOnKey("reading", key, rc);
    rc = sqlite3_step(get);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) FailOnKey("reading", key, rc);
    // The type is taken before any column getter runs, since a getter may convert the value and
    // leave its type undefined.
    Stored stored{static_cast<Kind>(sqlite3_column_int(get, 0)), sqlite3_column_type(get, 1)};
    switch (stored.valueType) {
      case SQLITE_INTEGER:
        stored.integer = sqlite3_column_int64(get, 1);
        break;
      case SQLITE_FLOAT:
        stored.real = sqlite3_column_double(get, 1);
        break;
      case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(get, 1);
        // The byte count is asked for after the text, so it describes the UTF-8 form and keeps
        // embedded NULs. The copy is needed because the pointer dies with the reset.
        int bytes = sqlite3_column_bytes(get, 1);
        if (text) stored.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
        break;
      }
      default:
        break;
    }
    return stored;
  }

  // bindValue fills parameter 3 and returns an SQLite code. The first failed bind skips the rest,
  // so the statement never runs with a missing parameter.
  template <typename BindValue>
  void Write(std::string_view key, Kind kind, BindValue bindValue) {
    ResetOnExit reset(set);
    int rc = BindText(set, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(set, 2, static_cast<int>(kind));
    if (rc == SQLITE_OK) rc = bindValue(set);
    if (rc != SQLITE_OK) FailOnKey("writing", key, rc);
    rc = sqlite3_step(set);
    if (rc != SQLITE_DONE) FailOnKey("writing", key, rc);
  }
};

PreferenceStore PreferenceStore::OpenInFolder(const std::filesystem::path& dataFolder) {
  std::error_code error;
  std::filesystem::create_directories(dataFolder, error);
  // A folder that already exists sets no error.
  if (error) {
    throw PreferenceError("Preferences: cannot create the data folder " + dataFolder.string() +
                          ": " + error.message());
  }
  return PreferenceStore(dataFolder / kFileName);
}

PreferenceStore::PreferenceStore(const std::filesystem::path& file)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.file = file;
  int rc = sqlite3_open_v2(file.c_str(), &s.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  // Throwing here still destroys impl_, which closes the handle SQLite may have allocated despite
  // the failure.
  if (rc != SQLITE_OK) s.Fail("opening the store", rc);
  sqlite3_extended_result_codes(s.db, 1);
  // Set ahead of the statements below, which may themselves have to wait for another process's
  // lock.
  sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
  // The first statement reads the header, so a file that is not a database
  // fails here rather than on the first key.
  s.Execute("PRAGMA journal_mode=WAL", "opening the store");
  // In WAL mode FULL syncs the log at each commit; NORMAL could lose the latest commits on a power
  // failure.
  s.Execute("PRAGMA synchronous=FULL", "opening the store");
  // No type on value: SQLite keeps each value as bound (integer, real, text).
  s.Execute(
      "CREATE TABLE IF NOT EXISTS prefs ("
      " key TEXT PRIMARY KEY NOT NULL,"
      " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
      " value"
      ") WITHOUT ROWID",
      "creating the store");
  // Prepared after the table exists, because SQLite resolves table and column names while
  // preparing.
  s.Prepare(s.get, "SELECT kind, value FROM prefs WHERE key = ?1");
  // Replacing the whole row changes kind and value together, so neither is left over from an
  // earlier Set.
  s.Prepare(s.set, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
  s.Prepare(s.remove, "DELETE FROM prefs WHERE key = ?1");
}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept = default;

// A moved-from store has a null impl_. This check comes before locking because the mutex lives
// inside Impl.
PreferenceStore::Impl& PreferenceStore::Checked() const {
  if (!impl_) throw PreferenceError("Preferences: the store was moved away and is closed");
  return *impl_;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  return s.Read(key).has_value();
}

std::optional<PreferenceValue> PreferenceStore::Find(std::string_view key) const {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  std::optional<Stored> stored = s.Read(key);
  if (!stored) return std::nullopt;
  switch (stored->kind) {
    case Kind::Int:
      // The alternative index equals the Kind number. A row tagged Int whose value is text gives
      // the int 0, not nullopt.
      return PreferenceValue(std::in_place_index<0>, IntOf(*stored, 0));
    case Kind::Float:
      return PreferenceValue(std::in_place_index<1>, FloatOf(*stored, 0.0f));
    case Kind::String:
      return PreferenceValue(std::in_place_index<2>, TextOf(std::move(*stored), {}));
  }
  // Reached only by a kind outside 0 to 2, which the CHECK keeps out of a table created here.
  return std::nullopt;
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  std::optional<Stored> stored = s.Read(key);
  // Kinds are not converted: after SetFloat("a", 3), GetInt("a", 7) returns 7.
  if (!stored || stored->kind != Kind::Int) return defaultValue;
  return IntOf(*stored, defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  std::optional<Stored> stored = s.Read(key);
  if (!stored || stored->kind != Kind::Float) return defaultValue;
  // A stored NaN comes back as NaN here, not as the default.
  return FloatOf(*stored, defaultValue);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  std::optional<Stored> stored = s.Read(key);
  if (!stored || stored->kind != Kind::String) return std::string(defaultValue);
  return TextOf(std::move(*stored), defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  s.Write(key, Kind::Int, [value](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 3, value); });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  s.Write(key, Kind::Float, [value](sqlite3_stmt* stmt) {
    // NaN is bound as NULL explicitly. The row still exists with kind Float, so HasKey stays true
    // and FloatOf can restore it.
    return std::isnan(value) ? sqlite3_bind_null(stmt, 3)
                             : sqlite3_bind_double(stmt, 3, static_cast<double>(value));
  });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  // The lambda captures only the view; the caller's string outlives the Write that binds, steps
  // and resets.
  s.Write(key, Kind::String, [value](sqlite3_stmt* stmt) { return BindText(stmt, 3, value); });
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  // Declared after the lock, so the statement is reset before the mutex is released.
  ResetOnExit reset(s.remove);
  int rc = BindText(s.remove, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(s.remove);
  // One test covers both steps: a failed bind leaves its own code in rc, and a delete that matched
  // no row still ends in SQLITE_DONE.
  if (rc != SQLITE_DONE) s.FailOnKey("deleting", key, rc);
}

void PreferenceStore::Save() {
  Impl& s = Checked();
  std::lock_guard lock(s.mutex);
  // PASSIVE copies what it can without waiting for readers or writers in other connections.
  int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // BUSY only means readers kept part of the log; the data is safe either way.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) s.Fail("saving", rc);
}

// Takes no lock, since the path is set only during construction. The reference lasts as long as
// the Impl that holds it.
const std::filesystem::path& PreferenceStore::File() const { return Checked().file; }

}  // namespace engine
