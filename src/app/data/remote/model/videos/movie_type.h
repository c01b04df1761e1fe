#pragma once

#include <QString>

// The kind of a source. The order is the index used by the choosers; the name is what the local
// progress rows store.
enum class MovieType { dubbed = 0, subtitle = 1, native_ = 2, screen = 3 };

QString movieTypeName(MovieType type);
// A name that matches no value reads back as subtitle.
MovieType movieTypeFromName(const QString &name);
// An index outside 0..3 reads back as subtitle.
MovieType movieTypeFromIndex(int index);
