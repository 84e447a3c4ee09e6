/*
 * Holds the pointer to the current front end without owning it.
 */
#include "platform/screen/front_end.h"

namespace screen {
namespace {

FrontEnd* active = nullptr;

}  // namespace

FrontEnd* ActiveFrontEnd() { return active; }
void UseFrontEnd(FrontEnd* frontEnd) { active = frontEnd; }

}  // namespace screen
