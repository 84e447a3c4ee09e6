// A short reason, for the operator, why a DOS file operation failed.
#pragma once

#include <string>

std::string DosErrorText(int error);
