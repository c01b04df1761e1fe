#include "screen/player/engine/mpv_video_item.h"

#include "screen/player/engine/mpv_media_engine.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QtGui/qguiapplication_platform.h>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <mutex>

Q_LOGGING_CATEGORY(lcMpvItem, "zelmora.player.video")

namespace mpv_detail {
// The render thread's way back to the item: the item may be destroyed on the UI thread while the
// renderer (and mpv's update callback) still run, so every use takes the lock.
struct ItemLink
{
    std::mutex mutex;
    MpvVideoItem *item = nullptr;
};
} // namespace mpv_detail

namespace {

void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

void onMpvUpdate(void *link)
{
    // Called on one of mpv's threads: only ask for a new frame.
    auto *itemLink = static_cast<mpv_detail::ItemLink *>(link);
    std::lock_guard lock(itemLink->mutex);
    if (MpvVideoItem *item = itemLink->item)
        QMetaObject::invokeMethod(item, [item] { item->update(); }, Qt::QueuedConnection);
}

} // namespace

// Lives on the render thread.
class MpvItemRenderer : public QQuickFramebufferObject::Renderer
{
public:
    ~MpvItemRenderer() override
    {
        // On the render thread; the core (shared) is released only after its render context.
        if (m_context)
            mpv_render_context_free(m_context);
        m_context = nullptr;
        m_core.reset();
    }

    void synchronize(QQuickFramebufferObject *item) override
    {
        // The UI thread is blocked here, so the item and its engine can be read.
        auto *video = static_cast<MpvVideoItem *>(item);
        m_link = video->m_link;
        if (!m_core && video->m_engine && video->m_engine->options().render)
            m_core = video->m_engine->core();
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        ensureContext();
        return Renderer::createFramebufferObject(size);
    }

    void render() override
    {
        ensureContext();
        if (!m_context)
            return;
        mpv_render_context_update(m_context);
        // Whether this render draws a decoded picture rather than an empty or repeated one.
        mpv_render_frame_info next{};
        mpv_render_param info{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
        const bool newPicture = mpv_render_context_get_info(m_context, info) >= 0
            && (next.flags & MPV_RENDER_FRAME_INFO_PRESENT) && !(next.flags & MPV_RENDER_FRAME_INFO_REDRAW);
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int rendered = mpv_render_context_render(m_context, params);
        QQuickOpenGLUtils::resetOpenGLState();
        if (rendered < 0) {
            qCWarning(lcMpvItem) << "mpv render failed:" << mpv_error_string(rendered);
            return;
        }
        if (!m_firstFrameSeen && newPicture) {
            m_firstFrameSeen = true;
            postToItem(&MpvVideoItem::onFirstFrame);
        }
    }

private:
    void postToItem(void (MpvVideoItem::*method)())
    {
        if (!m_link)
            return;
        std::lock_guard lock(m_link->mutex);
        if (MpvVideoItem *item = m_link->item)
            QMetaObject::invokeMethod(item, method, Qt::QueuedConnection);
    }

    void ensureContext()
    {
        if (m_context || !m_core || m_failed)
            return;
        mpv_opengl_init_params glInit{&getProcAddress, nullptr};
        mpv_render_param display{MPV_RENDER_PARAM_INVALID, nullptr};
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            display = {MPV_RENDER_PARAM_X11_DISPLAY, x11->display()};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            display,
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        const int created = mpv_render_context_create(&m_context, m_core->handle(), params);
        if (created < 0) {
            qCWarning(lcMpvItem) << "mpv render context failed:" << mpv_error_string(created);
            m_context = nullptr;
            m_failed = true;
            return;
        }
        mpv_render_context_set_update_callback(m_context, &onMpvUpdate, m_link.get());
        postToItem(&MpvVideoItem::onRenderContextCreated);
    }

    MpvCorePtr m_core;
    std::shared_ptr<mpv_detail::ItemLink> m_link;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
    bool m_firstFrameSeen = false;
};

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_link(std::make_shared<mpv_detail::ItemLink>())
{
    m_link->item = this;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &MpvVideoItem::onApplicationStateChanged);
}

MpvVideoItem::~MpvVideoItem()
{
    std::lock_guard lock(m_link->mutex);
    m_link->item = nullptr;
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new MpvItemRenderer;
}

void MpvVideoItem::setEngine(MpvMediaEngine *engine)
{
    if (m_engine == engine)
        return;
    if (m_engine) {
        // The render context stays bound to the first engine's core.
        qCWarning(lcMpvItem) << "the video item's engine cannot be replaced";
        return;
    }
    m_engine = engine;
    Q_EMIT engineChanged();
    update();
}

void MpvVideoItem::onRenderContextCreated()
{
    m_contextReady = true;
    if (m_engine)
        m_engine->renderContextCreated();
    Q_EMIT renderContextReady();
}

void MpvVideoItem::onFirstFrame()
{
    Q_EMIT firstFrameRendered();
}

void MpvVideoItem::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Sent to the background: pause and stay paused.
    if (m_engine && (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden))
        m_engine->pause();
}
