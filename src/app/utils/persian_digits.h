#pragma once

#include <QString>

// Replaces the ASCII digits 0-9 with the Persian ones (U+06F0..U+06F9); other characters stay.
QString toPersianDigits(const QString &text);
QString toPersianDigits(qint64 number);
