#pragma once

namespace qvtest {

// Polls the platform's asset registry until the default library (the game's) has delivered every load
// it was asked for, waiting for its worker meanwhile, then once more so that its worker is told to end.
// False when they do not all arrive within `timeoutMs`.
bool settleAssetLoads(int timeoutMs = 60000);

} // namespace qvtest
