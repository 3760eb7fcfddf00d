// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/simulation_state.h"

// Static storage: values persist from one Start to the next.
TSimulationState SimulationState;
