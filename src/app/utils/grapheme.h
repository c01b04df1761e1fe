#pragma once

#include <QString>

// The first user-perceived character (grapheme cluster) of text: never half of a surrogate pair nor
// a base letter without its combining marks. Empty for empty text.
QString firstGrapheme(const QString &text);
