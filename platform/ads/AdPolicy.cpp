/*
 * Turns the short texts that choose an ad's behaviour into an AdPolicy, and keys such as A.banner
 * into a network and format. A policy splits at its first comma into how the load goes and what
 * happens once shown, except that nofill takes all that follows as frames and message. Text that
 * fits neither form throws std::invalid_argument quoting it.
 */
#include "platform/ads/AdPolicy.h"

#include <cctype>
#include <stdexcept>

namespace platform::ads {

const char* NetworkName(Network n) { return n == Network::A ? "A" : "B"; }

const char* FormatName(Format f) {
  switch (f) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
  }
  return "?";
}

namespace {

bool AllDigits(const std::string& s) {
  // At most six digits, so std::stoi in Frames cannot overflow; a longer run does not count as a
  // number.
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

int Frames(const std::string& s, const std::string& text) {
  int k = std::stoi(s);
  // AllDigits lets 0 through, so it is refused here.
  if (k < 1) throw std::invalid_argument("ad policy '" + text + "': frames start at 1");
  return k;
}

}  // namespace

AdPolicy ParseAdPolicy(Network network, const std::string& text) {
  AdPolicy p;
  auto bad = [&](const std::string& why) { return std::invalid_argument("ad policy '" + text + "': " + why); };
  if (text.rfind("nofill", 0) == 0) {
    p.fill = false;
    std::string rest = text.substr(6);
    if (rest.empty()) return p;
    if (rest[0] != ':') throw bad("nofill takes :FRAMES, :MESSAGE or :FRAMES:MESSAGE");
    rest = rest.substr(1);
    // The message is the rest of the text, commas included.
    auto colon = rest.find(':');
    std::string head = rest.substr(0, colon);
    // A first part that is not a number belongs to the message: "nofill:Busy: wait" keeps "Busy:
    // wait" and the default frames, while "nofill:2:No fill" gives 2 frames and "No fill". With no
    // message left, the default one stays.
    if (AllDigits(head)) {
      p.frames = Frames(head, text);
      rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    if (!rest.empty()) p.message = rest;
    return p;
  }
  std::string load = text, show;
  if (auto comma = text.find(','); comma != std::string::npos) {
    load = text.substr(0, comma);
    show = text.substr(comma + 1);
  }
  if (load == "fill") {
  } else if (load.rfind("fill:", 0) == 0 && AllDigits(load.substr(5))) {
    p.frames = Frames(load.substr(5), text);
  } else {
    throw bad("starts with fill, fill:FRAMES or nofill");
  }
  // Plain "fill" and a trailing comma both leave this empty, which means watched.
  if (show.empty() || show == "watched") p.show = ShowOutcome::Watched;
  else if (show == "late-reward") p.show = ShowOutcome::LateReward;
  else if (show == "closed") p.show = ShowOutcome::ClosedEarly;
  else if (show == "destroyed") p.show = ShowOutcome::Destroyed;
  else if (show == "showfail") p.show = ShowOutcome::ShowFailure;
  else if (show == "manual") p.show = ShowOutcome::Manual;
  else throw bad("when shown: watched, late-reward, closed, destroyed, showfail or manual");
  if (p.show == ShowOutcome::Destroyed && network == Network::A) throw bad("only network B's ad screen is destroyed");
  return p;
}

void ParseAdKey(const std::string& key, Network& network, Format& format) {
  auto bad = [&] {
    return std::invalid_argument("ad policy key '" + key + "': A.banner, A.interstitial, A.rewarded, B.banner or B.interstitial");
  };
  // The length test comes first so that both characters exist when read. An unknown format throws
  // only after network has been assigned.
  if (key.size() < 3 || key[1] != '.' || (key[0] != 'A' && key[0] != 'B')) throw bad();
  network = key[0] == 'A' ? Network::A : Network::B;
  std::string f = key.substr(2);
  if (f == "banner") format = Format::Banner;
  else if (f == "interstitial") format = Format::Interstitial;
  else if (f == "rewarded" && network == Network::A) format = Format::Rewarded;
  else throw bad();
}

}  // namespace platform::ads
