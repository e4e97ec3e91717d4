/*
 * Parses a command's arguments from a table of declared options and prints usage and help from the
 * same table. Each declaring method stores an Option whose closure checks the text and writes it
 * to the caller's variable, so those variables must outlive Parse, and everything must be declared
 * before it. Parse finds the option and calls that closure; mistakes travel as UsageError up to
 * RunCommand, which turns them into an error line and an exit status. RunSubcommands sits above
 * this and hands the remaining arguments to the chosen subcommand.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace quib::app {

namespace {

// Ten significant digits without trailing zeros, so 3600.0 reads "3600" and 0.5 reads "0.5".
std::string NumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// A lone "-" is not an option and goes to the positionals, while "-5" does count as one.
bool IsOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

}  // namespace

// The infinite case comes first so that "inf" is never printed: a low end of 0 gives "above 0"
// when open and "of at least 0" when closed.
std::string NumberRange::Describe() const {
  if (std::isinf(hi)) return (aboveLo ? "above " : "of at least ") + NumberText(lo);
  if (aboveLo) return "above " + NumberText(lo) + " and at most " + NumberText(hi);
  return "from " + NumberText(lo) + " to " + NumberText(hi);
}

double ParseNumber(const std::string& what, const std::string& text, const NumberRange& range) {
  double v = 0;
  // from_chars takes no sign, space, hex prefix or locale: the text is the number or it is not.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // For "5abc" the parse succeeds but `end` stops after the 5, so the text is not whole.
  const bool whole = ec == std::errc() && end == text.data() + text.size() && !text.empty();
  // The finite test is needed besides the range: from_chars reads "inf", which would pass an
  // infinite `hi`.
  const bool inside = whole && std::isfinite(v) && (range.aboveLo ? v > range.lo : v >= range.lo) && v <= range.hi;
  if (!inside)
    throw UsageError(what + " takes a " + (std::isinf(range.hi) ? "finite " : "") + "number " + range.Describe() +
                     ", not '" + text + "'");
  return v;
}

// Parsed unsigned, after a check that each character is a digit. With a top of 4294967295,
// "4294967296" parses and fails the bound, while a number too long for 64 bits is caught through
// `ec`. `hi` must not be negative, since the cast would make it a huge bound.
int64_t ParseInteger(const std::string& what, const std::string& text, int64_t lo, int64_t hi) {
  uint64_t v = 0;
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (!digits || ec != std::errc() || end != text.data() + text.size() || v < static_cast<uint64_t>(std::max<int64_t>(lo, 0)) ||
      v > static_cast<uint64_t>(hi))
    throw UsageError(what + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not '" + text + "'");
  return static_cast<int64_t>(v);
}

CommandLine::CommandLine(std::string command, std::vector<std::string> usage, std::string about)
    : command_(std::move(command)), usage_(std::move(usage)), about_(std::move(about)) {}

void CommandLine::Flag(const std::string& name, const std::string& help, bool& target) {
  // The empty value text is what marks a flag for Parse and the help. A flag can only switch its
  // target on.
  options_.push_back({name, "", help, [&target](const std::string&) { target = true; }});
}

void CommandLine::Text(const std::string& name, const std::string& value, const std::string& help,
                       std::string& target) {
  // A repeated option overwrites the earlier value, so the last one wins. "--name=" stores an
  // empty text.
  options_.push_back({name, value, help, [&target](const std::string& v) { target = v; }});
}

void CommandLine::Text(const std::string& name, const std::string& value, const std::string& help,
                       std::optional<std::string>& target) {
  // The target stays empty when the option is not given, so the caller can tell that from an empty
  // text.
  options_.push_back({name, value, help, [&target](const std::string& v) { target = v; }});
}

void CommandLine::Number(const std::string& name, const std::string& value, const std::string& help,
                         double& target, NumberRange range) {
  // The name and range are copied into the closure because it runs later, in Parse, when the
  // arguments of this call may be gone; only the target is held by reference.
  options_.push_back({name, value, help, [&target, name, range](const std::string& v) {
                        target = ParseNumber(name, v, range);
                      }});
}

void CommandLine::Number(const std::string& name, const std::string& value, const std::string& help,
                         float& target, NumberRange range) {
  options_.push_back({name, value, help, [&target, name, range](const std::string& v) {
                        // The range is checked in double precision, before the value is narrowed.
                        target = static_cast<float>(ParseNumber(name, v, range));
                      }});
}

void CommandLine::Number(const std::string& name, const std::string& value, const std::string& help,
                         std::optional<float>& target, NumberRange range) {
  options_.push_back({name, value, help, [&target, name, range](const std::string& v) {
                        target = static_cast<float>(ParseNumber(name, v, range));
                      }});
}

void CommandLine::Numbers(const std::string& name, const std::string& value, const std::string& help,
                          std::vector<double>& target, NumberRange range) {
  options_.push_back({name, value, help, [&target, name, range](const std::string& v) {
                        target.push_back(ParseNumber(name, v, range));
                      }});
}

void CommandLine::Integer(const std::string& name, const std::string& value, const std::string& help,
                          uint32_t& target) {
  options_.push_back({name, value, help, [&target, name](const std::string& v) {
                        // The upper bound makes the cast lossless.
                        target = static_cast<uint32_t>(ParseInteger(name, v, 0, UINT32_MAX));
                      }});
}

// The joined text, such as "band|onset|pulse", serves as the value shown in the help and in the
// error. The choices must not be empty, or Parse would take the option for a flag. The target's
// initial value stands when the option is not given.
void CommandLine::Choice(const std::string& name, const std::vector<std::string>& choices, const std::string& help,
                         std::string& target) {
  std::string value;
  for (const auto& c : choices) value += (value.empty() ? "" : "|") + c;
  options_.push_back({name, value, help, [&target, name, choices, value](const std::string& v) {
                        if (std::find(choices.begin(), choices.end(), v) == choices.end())
                          throw UsageError(name + " takes " + value + ", not '" + v + "'");
                        target = v;
                      }});
}

void CommandLine::Alias(const std::string& alias, const std::string& name) { aliases_.emplace_back(alias, name); }

void CommandLine::Positional(const std::string& name, std::string& target, bool required) {
  positionals_.push_back({name, &target, required});
}

// Aliases are resolved one step only: an alias must name the real option, not another alias. The
// pointer goes into `options_`, so declaring another option may invalidate it.
CommandLine::Option* CommandLine::Find(const std::string& name) {
  std::string wanted = name;
  for (const auto& [alias, real] : aliases_)
    if (alias == name) wanted = real;
  for (auto& o : options_)
    if (o.name == wanted) return &o;
  return nullptr;
}

// Works from left to right and sets each target at once, so targets may already have changed when
// a later argument throws.
bool CommandLine::Parse(const std::vector<std::string>& args, std::ostream& out) {
  size_t nextPositional = 0;
  bool optionsEnded = false;
  auto positional = [&](const std::string& a) {
    if (nextPositional >= positionals_.size()) throw UsageError("unexpected argument '" + a + "'");
    *positionals_[nextPositional++].target = a;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || !IsOption(a)) {
      positional(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Help ends the parse here: later arguments are not looked at and missing positionals are not
    // reported, but a mistake earlier in the line has already thrown.
    if (a == "-h" || a == "--help") {
      PrintHelp(out);
      return false;
    }
    // Split at the first '=' only, so "--out=a=b" gives the value "a=b". Without one, substr takes
    // the whole argument as the name.
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    Option* o = Find(name);
    if (!o) throw UsageError("unknown option " + name);
    if (o->value.empty()) {
      if (eq != std::string::npos) throw UsageError(name + " takes no value");
      o->set("");
    } else if (eq != std::string::npos) {
      o->set(a.substr(eq + 1));
    } else {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value (" + o->value + ")");
      // The next argument is taken as it is, even with a leading dash: "--bias --csv" hands
      // "--csv" to the number check, which refuses it.
      o->set(args[++i]);
    }
  }
  // The positionals before `nextPositional` have been filled, so only the rest can be missing.
  for (size_t p = nextPositional; p < positionals_.size(); ++p)
    if (positionals_[p].required) throw UsageError("give " + positionals_[p].name);
  return true;
}

void CommandLine::PrintUsage(std::ostream& out) const {
  for (size_t i = 0; i < usage_.size(); ++i)
    out << (i == 0 ? "usage: " : "       ") << "quib " << command_ << (usage_[i].empty() ? "" : " ") << usage_[i]
        << "\n";
  out << "('quib " << command_ << " --help' lists the options)\n";
}

void CommandLine::PrintHelp(std::ostream& out) const {
  for (size_t i = 0; i < usage_.size(); ++i)
    out << (i == 0 ? "usage: " : "       ") << "quib " << command_ << (usage_[i].empty() ? "" : " ") << usage_[i]
        << "\n";
  if (!about_.empty()) out << "\n" << about_ << "\n";
  out << "\noptions:\n";
  // Puts the aliases before the name, as in "-y, --overwrite FILE".
  auto spelled = [&](const Option& o) {
    std::string s;
    for (const auto& [alias, real] : aliases_)
      if (real == o.name) s += alias + ", ";
    s += o.name;
    if (!o.value.empty()) s += " " + o.value;
    return s;
  };
  // Starts from the help entry, which is not in `options_`. The width must cover each left column,
  // because the padding below is an unsigned subtraction that would wrap.
  size_t width = std::string("-h, --help").size();
  for (const auto& o : options_) width = std::max(width, spelled(o).size());
  auto line = [&](const std::string& left, const std::string& help) {
    out << "  " << left << std::string(width - left.size() + 2, ' ') << help << "\n";
  };
  for (const auto& o : options_) line(spelled(o), o.help);
  line("-h, --help", "print this help and exit");
}

int RunCommand(const CommandLine& cli, std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    err << "quib " << cli.Command() << ": " << e.what() << "\n";
    cli.PrintUsage(err);
    return 2;
  } catch (const std::exception& e) {
    err << "quib " << cli.Command() << ": " << e.what() << "\n";
    return 1;
  }
}

int RunSubcommands(CommandLine& cli, const std::vector<Subcommand>& subcommands,
                   const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    for (const Subcommand& sub : subcommands) {
      // The subcommand runs outside RunCommand, so it reports its own failures and returns its own
      // status.
      if (args[0] == sub.name) return sub.run({args.begin() + 1, args.end()}, out, err);
    }
  }
  return RunCommand(cli, err, [&] {
    // Checked before Parse, which would call the word an unexpected argument instead of an unknown
    // subcommand.
    if (!args.empty() && !args[0].starts_with("-")) throw UsageError("unknown subcommand '" + args[0] + "'");
    if (!cli.Parse(args, out)) return 0;
    // Reached with no arguments, or with ones that parse but name no subcommand; ends as status 2
    // with the usage.
    throw UsageError("give a subcommand");
  });
}

}  // namespace quib::app
