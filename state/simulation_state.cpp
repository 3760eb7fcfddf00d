#include "state/simulation_state.h"

TSimulationState SimulationState;
