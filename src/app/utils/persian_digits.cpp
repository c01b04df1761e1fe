/*
 * Shifts each ASCII digit by its offset from '0' onto U+06F0, so '7' becomes U+06F7.
 */
#include "utils/persian_digits.h"

QString toPersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = QChar(char16_t(0x06F0 + (u - u'0')));
    }
    return out;
}

// Formats in ASCII first, minus sign included, then maps the digits.
QString toPersianDigits(qint64 number)
{
    return toPersianDigits(QString::number(number));
}
