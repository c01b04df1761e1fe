#pragma once

#include "core/bootstrap.h"

// The program's start sequence: the media engine, the locator, the download-completion notifier and
// the deep-link handler.
BootstrapSteps defaultStartSteps();
