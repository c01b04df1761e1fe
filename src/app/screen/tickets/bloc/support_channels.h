#pragma once

#include <QString>

// The support account on the messaging services, shown on the support page's two cards.
namespace SupportChannels {
inline const QString kHandle = QStringLiteral("@zelmora_support");
inline const QString kTelegram = QStringLiteral("https://t.me/zelmora_support");
inline const QString kBale = QStringLiteral("https://ble.ir/zelmora_support");
} // namespace SupportChannels
