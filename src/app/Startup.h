// Startup: the parts of the program's start that the title screen runs again from inside the
// window: a round set up and begun once the window exists.
#pragma once

#include <memory>
#include <string>

#include "play/round/Bests.h"

struct Session;

// The folder a course's or a named hole's pictures and sounds come from: its own folder, or
// the installed game's when that holds none of them (said once).
std::string chooseAssetFolder(const std::string& folder);
// The best scores, from their default file; null (said on the error stream) without one.
std::unique_ptr<Bests> openBests(const std::string& program);
// The round set up in the session played in the world: the club's pictures from the asset
// folder, the hooks filled, hole 1 begun.
void beginRound(Session& session);
