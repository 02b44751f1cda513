#pragma once

#include <complex>

namespace instrument_sim {

// The winding the simulated instrument measures: eight sections of series R-L with a shunt C,
// fed from a 50 ohm source and ended by a 50 ohm load. The response is the load voltage over the
// source's open-circuit voltage.
std::complex<double> ladderResponse(double frequency);

} // namespace instrument_sim
