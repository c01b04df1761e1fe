#include "core/bloc.h"
