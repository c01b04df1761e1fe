#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Keeps the display awake through the desktop's screen saver service (org.freedesktop.ScreenSaver on
// the session bus) while asked to. A desktop without the service simply keeps its own timing.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *service = "org.freedesktop.ScreenSaver";
    static constexpr const char *path = "/org/freedesktop/ScreenSaver";

    explicit ScreenSaverInhibitor(QObject *parent = nullptr);
    // Releases a hold it still has, also one whose answer is still on its way.
    ~ScreenSaverInhibitor() override;

    // Asks for the hold, or gives it back. Asking again while held does nothing.
    void setInhibited(bool inhibited);
    bool isInhibited() const;
    // The service's cookie of the hold in force, if any.
    std::optional<uint> cookie() const;

Q_SIGNALS:
    // A hold was taken or given back.
    void holdChanged();
    // The service answered a request for a hold (or the request failed, as without a service).
    void answered();

public:
    struct State;

private:
    void requestHold();
    std::shared_ptr<State> m_state;
};
