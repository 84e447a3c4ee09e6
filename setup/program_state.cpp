/*
 * Defines the variables the header declares extern, with their starting values.
 */
#include "setup/program_state.h"

ConfigRecord Config{};
char NodeDigit = 'x';
std::string RejectListText;
