#pragma once

namespace game {
class DefaultAssetLibrary;
}

namespace qvtest {

// Polls the platform's asset registry until the default library (the game's) has delivered every load
// it was asked for, waiting for its worker meanwhile, then once more so that its worker is told to end.
// False when they do not all arrive within `timeoutMs`.
bool settleAssetLoads(int timeoutMs = 60000);

// Polls `library` itself, as the stage does between frames, until it has delivered every load it was
// asked for. Its worker is left running: the next poll that finds nothing pending tells it to end.
// False when they do not all arrive within `timeoutMs`.
bool settleAssetLoads(game::DefaultAssetLibrary& library, int timeoutMs = 60000);

} // namespace qvtest
