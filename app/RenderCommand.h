#pragma once
// `quib render`: one video from a template, a song, photos and lyrics, made
// the way the app makes it. It plays the host app and the user over the host
// protocol only: opens the editor, hands over the catalogue and the user's
// choices, presses export once the preview plays, answers the saved video,
// declines the rate-us prompt, and moves the shared video to OUT.

#include <iosfwd>
#include <string>
#include <vector>

namespace quib::app {

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quib::app
