#pragma once
// The command line of every quib command: options declared once, each with
// its help line, so parsing, `--help` and the usage printed after a mistake
// never disagree. Numbers are read whole (no "5abc", no "0x10"), finite and
// inside the range the option documents; a mistake names the option.
//
// Exit statuses: 0 done, 1 the work failed, 2 the command line was wrong.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quib::app {

// A mistake in the arguments: reported with the command's usage, status 2.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// An inclusive range, or one open at the low end ("above 0"); an infinite
// `hi` bounds only the low end (the number must still be finite).
struct NumberRange {
  double lo;
  double hi;
  bool aboveLo = false;
  std::string Describe() const;  // "from 0 to 3600", "above 0 and at most 3600"
};

// The text as a number in `range`, or UsageError naming `what` (e.g. "--at").
double ParseNumber(const std::string& what, const std::string& text, const NumberRange& range);
// A whole number from lo to hi, decimal digits only.
int64_t ParseInteger(const std::string& what, const std::string& text, int64_t lo, int64_t hi);

class CommandLine {
 public:
  // `command` as the user typed it ("scene render"); `usage` the lines after
  // "usage: quib <command> " (one per form); `about` a paragraph for --help.
  CommandLine(std::string command, std::vector<std::string> usage, std::string about = {});

  void Flag(const std::string& name, const std::string& help, bool& target);
  void Text(const std::string& name, const std::string& value, const std::string& help, std::string& target);
  void Text(const std::string& name, const std::string& value, const std::string& help,
            std::optional<std::string>& target);
  void Number(const std::string& name, const std::string& value, const std::string& help, double& target,
              NumberRange range);
  void Number(const std::string& name, const std::string& value, const std::string& help, float& target,
              NumberRange range);
  void Number(const std::string& name, const std::string& value, const std::string& help,
              std::optional<float>& target, NumberRange range);
  // Repeatable: each use adds one number.
  void Numbers(const std::string& name, const std::string& value, const std::string& help,
               std::vector<double>& target, NumberRange range);
  void Integer(const std::string& name, const std::string& value, const std::string& help, uint32_t& target);
  void Choice(const std::string& name, const std::vector<std::string>& choices, const std::string& help,
              std::string& target);
  // A second spelling of an option already declared ("-y" for "--overwrite").
  void Alias(const std::string& alias, const std::string& name);
  // Arguments without a dash, in order; `required` ones must be given.
  void Positional(const std::string& name, std::string& target, bool required = true);

  // Reads `args`. Returns false when help was asked for (-h, --help) and has
  // been printed to `out`; throws UsageError on a mistake.
  bool Parse(const std::vector<std::string>& args, std::ostream& out);

  const std::string& Command() const { return command_; }
  void PrintUsage(std::ostream& out) const;  // the usage lines and where help is
  void PrintHelp(std::ostream& out) const;   // usage, about and every option

 private:
  struct Option {
    std::string name;
    std::string value;  // empty for a flag
    std::string help;
    std::function<void(const std::string&)> set;
  };
  struct Slot {
    std::string name;
    std::string* target;
    bool required;
  };
  Option* Find(const std::string& name);

  std::string command_;
  std::vector<std::string> usage_;
  std::string about_;
  std::vector<Option> options_;
  std::vector<std::pair<std::string, std::string>> aliases_;
  std::vector<Slot> positionals_;
};

// Runs a command's body and turns what escapes it into the command's one
// error line: "quib <command>: <message>". A UsageError adds the usage and
// returns 2; any other failure returns 1.
int RunCommand(const CommandLine& cli, std::ostream& err, const std::function<int()>& body);

// A command made of subcommands ("scene render", "lyrics convert"): the first
// argument names the subcommand, which gets the rest; otherwise `cli` (the
// group's own, with no options) prints its help or the group's mistake.
struct Subcommand {
  std::string name;
  std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> run;
};
int RunSubcommands(CommandLine& cli, const std::vector<Subcommand>& subcommands,
                   const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
