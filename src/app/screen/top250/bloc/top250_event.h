/*
 * Declares the ranking bloc's only event, a load request, held in a variant so that it fits the
 * Bloc event type.
 */
#pragma once

#include <variant>

struct Top250LoadEvent {};
using Top250Event = std::variant<Top250LoadEvent>;
