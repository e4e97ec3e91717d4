/*
 * Prints a reference of the registered types by asking a fresh instance of each about its fields.
 * DescribeType creates the instance, and Describe visits it twice: a Describer collects names and
 * kinds into a tree of FieldInfo, then WriteFields yields the instance's values as JSON, which are
 * the defaults. Print walks the tree and the JSON together. The registry must be filled first,
 * which RunSceneTypes does before its first lookup.
 */
#include "app/SceneTypes.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/Setup.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Registry.h"

namespace quib::app {

namespace {

// One node of the field tree. For a list, `kind` names the element's kind too, as in "list of
// float", and `fields` holds the members of one element when the elements are records.
struct FieldInfo {
  std::string name;
  std::string kind;
  std::vector<FieldInfo> fields;  // of a record, or of a list's records
};

// Notes each field's kind as a scene file writes it.
class Describer final : public engine::FieldVisitor {
 public:
  explicit Describer(std::vector<FieldInfo>& out) : out_(out) {}
  void Visit(const char* n, bool&) override { Add(n, "bool"); }
  void Visit(const char* n, int32_t&) override { Add(n, "int"); }
  void Visit(const char* n, float&) override { Add(n, "float"); }
  void Visit(const char* n, double&) override { Add(n, "double"); }
  void Visit(const char* n, std::string&) override { Add(n, "string"); }
  void Visit(const char* n, engine::NullableString&) override { Add(n, "string or null"); }
  void Visit(const char* n, engine::Vec2&) override { Add(n, "[x, y]"); }
  void Visit(const char* n, engine::Vec3&) override { Add(n, "[x, y, z]"); }
  void Visit(const char* n, engine::Vec4&) override { Add(n, "[x, y, z, w]"); }
  void Visit(const char* n, engine::Color&) override { Add(n, "colour [r, g, b, a]"); }
  void Visit(const char* n, engine::Rect&) override { Add(n, "rect [x, y, width, height]"); }
  // Joins the names with bars: Left, Right becomes "one of Left|Right".
  void VisitEnum(const char* n, int&, const engine::EnumNames& names) override {
    std::string kind = "one of ";
    for (int i = 0; i < names.count; ++i) kind += std::string(i ? "|" : "") + names.names[i];
    Add(n, kind);
  }
  void VisitRef(const char* n, engine::RefBase&) override { Add(n, "{\"ref\": id}"); }
  void VisitAsset(const char* n, engine::AssetSlot&) override { Add(n, "{\"asset\": \"path\"}"); }
  void VisitList(const char* n, engine::ListAccess& list) override {
    if (Seen(n)) return;
    // A fresh instance's list is usually empty: look at one element made for the purpose.
    const size_t size = list.Size();
    // Visiting an element needs one to exist. The list is emptied again below, because Describe
    // reads the defaults from this same instance afterwards and would otherwise show an element
    // that is not there by default.
    if (size == 0) list.Resize(1);
    std::vector<FieldInfo> element;
    Describer inner(element);
    list.VisitElement(inner, 0);
    if (size == 0) list.Resize(0);
    // An element that reports no field leaves its kind unknown, shown as "list of ?".
    FieldInfo info{n, "list of " + (element.empty() ? std::string("?") : element[0].kind), {}};
    if (!element.empty()) info.fields = std::move(element[0].fields);
    out_.push_back(std::move(info));
  }
  void VisitRecord(const char* n, engine::RecordAccess& record) override {
    if (Seen(n)) return;
    FieldInfo info{n, "record", {}};
    // The inner Describer writes straight into info.fields, so `info` may be moved away only after
    // the visit.
    Describer inner(info.fields);
    record.VisitFields(inner);
    out_.push_back(std::move(info));
  }

 private:
  // A type may visit a field twice (to learn whether a file gave it); it is one field.
  bool Seen(const char* name) const {
    // An empty name never counts as seen, since it identifies no field.
    return *name && std::any_of(out_.begin(), out_.end(), [&](const FieldInfo& f) { return f.name == name; });
  }
  void Add(const char* name, std::string kind) {
    if (!Seen(name)) out_.push_back({name, std::move(kind), {}});
  }
  // The caller's vector, which must outlive the visitor.
  std::vector<FieldInfo>& out_;
};

// Appends one line per field in three columns: name, kind, default. Each column is as wide as its
// longest entry at this level plus two spaces. With fields id (int) and speed (float), "id" is
// followed by 5 spaces and "int" by 4, so both lines align. Members of records follow, indented
// two further.
void Print(std::string& text, const std::vector<FieldInfo>& fields, const engine::Json& defaults, int indent) {
  size_t width = 0;
  for (const auto& f : fields) width = std::max(width, f.name.size());
  size_t kindWidth = 0;
  for (const auto& f : fields) kindWidth = std::max(kindWidth, f.kind.size());
  for (const auto& f : fields) {
    const std::string name = f.name.empty() ? "(element)" : f.name;
    text += std::string(indent, ' ') + name + std::string(width - f.name.size() + 2, ' ') + f.kind;
    // A record with members shows no default on its own line; its JSON object is handed down, and
    // each member shows its part. A list of records keeps its whole default on its line, and its
    // members are printed without any.
    const bool nested = f.kind == "record" && !f.fields.empty();
    if (!nested && defaults.is_object() && defaults.contains(f.name))
      text += std::string(kindWidth - f.kind.size() + 2, ' ') + defaults[f.name].dump();
    text += "\n";
    if (!f.fields.empty())
      Print(text, f.fields, nested && defaults.is_object() ? defaults.value(f.name, engine::Json()) : engine::Json(),
            indent + 2);
  }
}

// `visit` must reach the same instance on both calls, as the kinds come from the first and the
// defaults from the second.
std::string Describe(const std::string& type, const char* what, const std::function<void(engine::FieldVisitor&)>& visit) {
  std::vector<FieldInfo> fields;
  Describer describer(fields);
  visit(describer);
  const engine::Json defaults = engine::WriteFields(visit, {});
  std::string text = type + " (" + what + ")\n";
  if (fields.empty()) text += "  (no fields)\n";
  Print(text, fields, defaults, 2);
  return text;
}

}  // namespace

// Components are looked up first, so a name registered as both is described as a component. The
// instance lives until Describe returns, which the lambda's reference relies on.
std::string DescribeType(const std::string& type) {
  if (auto c = engine::TypeRegistry::CreateComponent(type))
    return Describe(type, "component", [&](engine::FieldVisitor& v) { c->Fields(v); });
  if (auto r = engine::TypeRegistry::CreateRecord(type))
    return Describe(type, "record", [&](engine::FieldVisitor& v) { r->Fields(v); });
  throw std::runtime_error("no component or record type named '" + type + "' ('quib scene types' lists them)");
}

int RunSceneTypes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string type;
  CommandLine cli("scene types", {"[TYPE]"},
                  "Lists every component and record type a scene or record file may name, with each\n"
                  "field's name, kind and default as the file writes them; with TYPE, only that one.\n"
                  "A member a file leaves out keeps the default (docs/architecture.md, the field rule).");
  cli.Positional("TYPE", type, false);
  return RunCommand(cli, err, [&] {
    if (!cli.Parse(args, out)) return 0;
    RegisterAllTypes();
    if (!type.empty()) {
      out << DescribeType(type);
      return 0;
    }
    std::vector<std::string> types = engine::TypeRegistry::ComponentTypes();
    for (const auto& r : engine::TypeRegistry::RecordTypes()) types.push_back(r);
    // The blank line goes before each type but the first, so the text neither starts nor ends with
    // one.
    for (size_t i = 0; i < types.size(); ++i) out << (i ? "\n" : "") << DescribeType(types[i]);
    return 0;
  });
}

}  // namespace quib::app
