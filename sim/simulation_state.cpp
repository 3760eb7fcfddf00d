/*
 * Defines the global record through which the simulation code shares its values.
 */
#include "sim/simulation_state.h"

TSimulationState SimulationState;
