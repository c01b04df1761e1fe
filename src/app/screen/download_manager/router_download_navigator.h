#pragma once

#include "screen/download_manager/download_navigator.h"

#include <QObject>
#include <QPointer>

// The downloads' navigator over the application's router: plays a file through "/player" and shows
// its snack bars through the messenger nearest to the view that asked.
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
