#pragma once

#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class PostDetailsBloc;
class TempDb;

// The hero's play actions: resume the held progress row, or choose a source online; either way the
// player is pushed and, when it closes while the page is still there, the page re-reads its
// continue-watching row.
class PostPlayLauncher : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(PostDetailsBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)
    // Where the guard's dialog and the chooser show.
    Q_PROPERTY(QQuickItem *context READ context WRITE setContext NOTIFY contextChanged)

public:
    // The online-play chooser: the source the user picked (it applies the access guard itself),
    // or none when dismissed or refused. Record none while the title is not loaded.
    using OnlinePlayChooser =
        std::function<QCoro::Task<std::optional<PlayerArgs>>(QQuickItem *context, std::optional<PostDetails> record)>;

    // Reads the locator's TempDb for the access guard.
    explicit PostPlayLauncher(QObject *parent = nullptr);

    PostDetailsBloc *bloc() const { return m_bloc.data(); }
    void setBloc(PostDetailsBloc *bloc);
    QQuickItem *context() const { return m_context.data(); }
    void setContext(QQuickItem *context);

    // The chooser the online-play action opens; the built-in one is the online-play panel
    // (showPostOnlinePlayOverlay).
    static void setOnlinePlayChooser(OnlinePlayChooser chooser);
    // Called once per page, a moment after it shows: readies the player so that play only loads.
    // Until then nothing of the player is opened, not even its library. None by default.
    static void setPlayerWarmUp(std::function<void()> warmUp);
    static constexpr int kWarmUpDelayMs = 1000;
    static QCoro::Task<std::optional<PlayerArgs>> defaultSource(QQuickItem *context, std::optional<PostDetails> record);

    // The primary button: resume when the page can, else the online chooser. `canContinue` is the
    // decision the button was drawn with.
    Q_INVOKABLE void primaryAction(bool canContinue);
    Q_INVOKABLE void openOnlinePlay();
    // The download chooser over the page; it guards each request itself.
    Q_INVOKABLE void openDownload();

    QCoro::Task<void> continueWatch();
    QCoro::Task<void> onlinePlay();

Q_SIGNALS:
    void blocChanged();
    void contextChanged();
    // The player this launcher pushed has closed.
    void playerClosed();

private:
    bool pageAlive() const;
    QCoro::Task<void> play(PlayerArgs args);

    QPointer<PostDetailsBloc> m_bloc;
    QPointer<QQuickItem> m_context;
    std::shared_ptr<const TempDb> m_tempDb;
    bool m_warmUpScheduled = false;
};
