#pragma once

#include "core/screen_registration.h"

#include <vector>

// Every screen folder's registration, in the order of the folders' modules. Written by the build
// (src/app/CMakeLists.txt) from the folders under screen/ that hold a `<folder>_registration.cpp`.
std::vector<ScreenRegistration> screenRegistrations();
