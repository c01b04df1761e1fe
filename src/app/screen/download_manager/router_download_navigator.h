#pragma once

#include "screen/download_manager/download_navigator.h"

#include <QObject>
#include <QPointer>

// The navigator of a view that plays a download: made by that view (never by a bloc), it opens
// "/player" over it and shows its snack bars through the messenger nearest to it.
class RouterDownloadNavigator : public DownloadNavigator
{
public:
    explicit RouterDownloadNavigator(QObject *view) : m_view(view) {}

    bool isViewPresent() const override { return !m_view.isNull(); }
    void openLocalFile(const QString &filePath, const QString &posterUrl, const QString &title) override;
    void showPlainSnackBar(const QString &text, std::chrono::milliseconds duration) override;

private:
    QPointer<QObject> m_view;
};
