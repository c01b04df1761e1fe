#pragma once

#include <QString>

// Latin runs inside Persian lines. A size such as "2.1 GB" put in a right-to-left line reorders
// under the bidirectional algorithm and reads "GB 2.1"; wrapped in a left-to-right isolate
// (U+2066 ... U+2069) it keeps its order wherever it stands.
namespace BidiText {

// The whole text as one left-to-right isolate; empty stays empty.
QString isolated(const QString &text);

// Each run of Latin letters and digits that holds a digit ("1080p", "x265", "2.1 GB", "45%",
// "1.5MB/s"), with the size or rate unit that follows a number after one space ("950 MB"), as its own
// isolate; the rest of the text is kept. Runs already inside an isolate are left as they are, so
// applying it twice changes nothing.
QString isolateLatinRuns(const QString &text);

} // namespace BidiText
