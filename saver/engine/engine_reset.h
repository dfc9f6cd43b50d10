// Puts every value the engine keeps for the process back to its start value:
// effect, colour and cycle settings, hue wheel and band, filter, canvas, run
// settings, template state and the playlist. For tests and for drivers that
// need a clean engine; the start-up does not call it.
#ifndef NERX_ENGINE_ENGINE_RESET_H
#define NERX_ENGINE_ENGINE_RESET_H

namespace nerx {

void ResetEngineState();

}  // namespace nerx

#endif
