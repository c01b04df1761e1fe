#include "screen/player/engine/mpv_video_item.h"

#include "screen/player/engine/mpv_media_engine.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtGui/qguiapplication_platform.h>
#include <QtQuick/qsgtexture_platform.h>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <atomic>
#include <cmath>
#include <mutex>

Q_LOGGING_CATEGORY(lcMpvItem, "zelmora.player.video", QtWarningMsg)

namespace mpv_detail {
// The render thread's way back to the item: the item may be destroyed on the UI thread while the
// renderer (and mpv's update callback) still run, so every use takes the lock.
struct ItemLink
{
    std::mutex mutex;
    MpvVideoItem *item = nullptr;
    // An update request is on its way to the item: mpv may ask several times per video frame,
    // and one request (one frame of the window) serves them all.
    std::atomic<bool> updateQueued{false};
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
    if (itemLink->updateQueued.exchange(true))
        return;
    std::lock_guard lock(itemLink->mutex);
    if (MpvVideoItem *item = itemLink->item) {
        QMetaObject::invokeMethod(
            item,
            [item, itemLink] {
                // Cleared before the window draws, so a request made meanwhile is queued again.
                itemLink->updateQueued.store(false);
                item->update();
            },
            Qt::QueuedConnection);
    } else {
        itemLink->updateQueued.store(false);
    }
}

} // namespace

// The mpv render context and what belongs to it; lives on the render thread, owned by whichever
// scene graph node shows the picture and handed on when the item changes its way of drawing
// (freeing the context would turn mpv's video off for good).
class MpvFrameRenderer
{
public:
    MpvFrameRenderer(MpvCorePtr core, std::shared_ptr<mpv_detail::ItemLink> link)
        : m_core(std::move(core)), m_link(std::move(link))
    {
    }
    ~MpvFrameRenderer()
    {
        // On the render thread with the GL context current; the core (shared) goes only after its
        // render context.
        if (m_context)
            mpv_render_context_free(m_context);
        m_context = nullptr;
        m_core.reset();
    }
    MpvFrameRenderer(const MpvFrameRenderer &) = delete;
    MpvFrameRenderer &operator=(const MpvFrameRenderer &) = delete;

    // Needs the GL context current.
    bool ensureContext()
    {
        if (m_context)
            return true;
        if (m_failed || !m_core)
            return false;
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
            return false;
        }
        mpv_render_context_set_update_callback(m_context, &onMpvUpdate, m_link.get());
        postToItem(&MpvVideoItem::onRenderContextCreated);
        return true;
    }

    // Whether mpv has a frame that was not drawn yet (a new picture, or the old one to be drawn
    // again after a change of options). Also takes in mpv's pending requests.
    bool hasNewFrame()
    {
        return m_context && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME);
    }

    // Draws the whole of framebuffer `fbo` (`size` pixels). `flipY` for a target whose rows run
    // bottom up, as a window's do.
    void render(GLuint fbo, QSize size, bool flipY)
    {
        if (!m_context || size.isEmpty())
            return;
        // Whether this render draws a decoded picture rather than an empty or repeated one.
        mpv_render_frame_info next{};
        mpv_render_param info{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
        const bool newPicture = mpv_render_context_get_info(m_context, info) >= 0
            && (next.flags & MPV_RENDER_FRAME_INFO_PRESENT) && !(next.flags & MPV_RENDER_FRAME_INFO_REDRAW);
        mpv_opengl_fbo target{static_cast<int>(fbo), size.width(), size.height(), 0};
        int flip = flipY ? 1 : 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        const int rendered = mpv_render_context_render(m_context, params);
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
        std::lock_guard lock(m_link->mutex);
        if (MpvVideoItem *item = m_link->item)
            QMetaObject::invokeMethod(item, method, Qt::QueuedConnection);
    }

    MpvCorePtr m_core;
    std::shared_ptr<mpv_detail::ItemLink> m_link;
    mpv_render_context *m_context = nullptr;
    bool m_failed = false;
    bool m_firstFrameSeen = false;
};

namespace {

// mpv draws over the whole current render target, in the node's place in the stacking order: no
// copy of the picture is made. Without DepthAwareRendering the scene graph draws every item in
// stacking order, so the items above the video are drawn after it.
class DirectVideoNode : public QSGRenderNode
{
public:
    explicit DirectVideoNode(std::unique_ptr<MpvFrameRenderer> renderer) : m_renderer(std::move(renderer)) {}

    MpvFrameRenderer *renderer() const { return m_renderer.get(); }
    std::unique_ptr<MpvFrameRenderer> takeRenderer() { return std::move(m_renderer); }
    void sync(const QRectF &rect, QSize targetSize)
    {
        m_rect = rect;
        m_targetSize = targetSize;
    }

    void render(const RenderState *) override
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        if (!m_renderer || !context)
            return;
        // Qt Quick has bound the window's framebuffer, or, for an effect that takes the item as its
        // source, a texture of the item's (and so the window's) size. The window's rows run bottom
        // up, a texture's top down.
        GLint fbo = 0;
        context->functions()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        const bool window = GLuint(fbo) == context->defaultFramebufferObject();
        // mpv expects OpenGL's defaults; the scene graph may have left depth testing or a scissor on.
        QQuickOpenGLUtils::resetOpenGLState();
        m_renderer->hasNewFrame();
        m_renderer->render(GLuint(fbo), m_targetSize, window);
    }
    StateFlags changedStates() const override
    {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState | ViewportState
            | RenderTargetState;
    }
    RenderingFlags flags() const override { return OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

private:
    std::unique_ptr<MpvFrameRenderer> m_renderer;
    QRectF m_rect;
    QSize m_targetSize;
};

// mpv draws into a framebuffer of the item's pixel size before the window's render pass; the
// scene graph shows it as a texture wherever the item is.
class TextureVideoNode : public QSGSimpleTextureNode
{
public:
    TextureVideoNode(QQuickWindow *window, std::unique_ptr<MpvFrameRenderer> renderer)
        : m_window(window), m_renderer(std::move(renderer))
    {
        setOwnsTexture(true);
        setFiltering(QSGTexture::Linear);
        // Drawn on the render thread just before the window's render pass.
        m_connection = QObject::connect(window, &QQuickWindow::beforeRendering, window,
                                        [this] { renderFrame(); }, Qt::DirectConnection);
    }
    ~TextureVideoNode() override { QObject::disconnect(m_connection); }

    MpvFrameRenderer *renderer() const { return m_renderer.get(); }
    std::unique_ptr<MpvFrameRenderer> takeRenderer() { return std::move(m_renderer); }

    // During the scene graph's sync, GL context current.
    void sync(const QRectF &rect, QSize pixelSize)
    {
        setRect(rect);
        if (!m_fbo || m_fbo->size() != pixelSize) {
            // The old texture (only a wrapper) goes before the framebuffer it wraps.
            auto fbo = std::make_unique<QOpenGLFramebufferObject>(pixelSize);
            setTexture(QNativeInterface::QSGOpenGLTexture::fromNative(fbo->texture(), m_window, pixelSize));
            m_fbo = std::move(fbo);
            m_mustDraw = true;
        }
        m_renderPending = true;
    }

private:
    void renderFrame()
    {
        if (!m_renderPending || !m_renderer || !m_fbo)
            return;
        m_renderPending = false;
        // A window redrawn for another reason keeps the picture already in the framebuffer.
        const bool newFrame = m_renderer->hasNewFrame();
        if (!newFrame && !m_mustDraw)
            return;
        m_mustDraw = false;
        m_window->beginExternalCommands();
        QQuickOpenGLUtils::resetOpenGLState();
        m_renderer->render(m_fbo->handle(), m_fbo->size(), false);
        QQuickOpenGLUtils::resetOpenGLState();
        m_window->endExternalCommands();
    }

    QQuickWindow *m_window;
    std::unique_ptr<MpvFrameRenderer> m_renderer;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QMetaObject::Connection m_connection;
    bool m_renderPending = false;
    bool m_mustDraw = true;
};

bool isDirect(const QSGNode *node)
{
    return node && node->type() == QSGNode::RenderNodeType;
}

MpvFrameRenderer *rendererOf(QSGNode *node)
{
    if (!node)
        return nullptr;
    return isDirect(node) ? static_cast<DirectVideoNode *>(node)->renderer()
                          : static_cast<TextureVideoNode *>(node)->renderer();
}

std::unique_ptr<MpvFrameRenderer> takeRenderer(QSGNode *node)
{
    return isDirect(node) ? static_cast<DirectVideoNode *>(node)->takeRenderer()
                          : static_cast<TextureVideoNode *>(node)->takeRenderer();
}

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickItem(parent), m_link(std::make_shared<mpv_detail::ItemLink>())
{
    setFlag(ItemHasContents, true);
    m_link->item = this;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &MpvVideoItem::onApplicationStateChanged);
    // Made with a parent already in a window: itemChange() was not ours yet when it was told.
    watchWindow(window());
}

MpvVideoItem::~MpvVideoItem()
{
    std::lock_guard lock(m_link->mutex);
    m_link->item = nullptr;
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

bool MpvVideoItem::coversWindow() const
{
    QQuickWindow *win = window();
    if (!win || width() <= 0 || height() <= 0)
        return false;
    const QRectF windowRect(QPointF(0, 0), QSizeF(win->size()));
    const auto same = [](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5;
    };
    // Three corners pin down position, size and any rotation or mirroring.
    if (!same(mapToScene(QPointF(0, 0)), windowRect.topLeft())
        || !same(mapToScene(QPointF(width(), 0)), windowRect.topRight())
        || !same(mapToScene(QPointF(0, height())), windowRect.bottomLeft()))
        return false;
    for (const QQuickItem *item = this; item; item = item->parentItem()) {
        if (item->opacity() < 1.0)
            return false;
        if (item != this && item->clip() && !item->mapRectToScene(item->boundingRect()).contains(windowRect))
            return false;
    }
    return true;
}

QSGNode *MpvVideoItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // On the render thread with the GL context current; the UI thread waits meanwhile.
    QQuickWindow *win = window();
    const bool direct = coversWindow();
    QSGNode *node = oldNode;
    if (node && isDirect(node) != direct) {
        // Another way of drawing: the render context moves to the new node.
        std::unique_ptr<MpvFrameRenderer> renderer = takeRenderer(node);
        delete node;
        node = direct ? static_cast<QSGNode *>(new DirectVideoNode(std::move(renderer)))
                      : new TextureVideoNode(win, std::move(renderer));
    }
    if (!node) {
        if (!m_engine || !m_engine->options().render || !m_engine->core())
            return nullptr;
        auto renderer = std::make_unique<MpvFrameRenderer>(m_engine->core(), m_link);
        node = direct ? static_cast<QSGNode *>(new DirectVideoNode(std::move(renderer)))
                      : new TextureVideoNode(win, std::move(renderer));
    }
    if (MpvFrameRenderer *renderer = rendererOf(node))
        renderer->ensureContext();

    const QRectF rect = boundingRect();
    const qreal ratio = win->effectiveDevicePixelRatio();
    const QSize pixels(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
    // The item covers the window exactly when drawn straight, so its pixel size is the target's.
    if (direct)
        static_cast<DirectVideoNode *>(node)->sync(rect, pixels);
    else
        static_cast<TextureVideoNode *>(node)->sync(rect, pixels);
    // Makes the window draw a frame even when nothing else changed.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move can change whether the item covers the window.
    update();
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
}

void MpvVideoItem::watchWindow(QQuickWindow *win)
{
    // A resized window can start or stop being covered by the item.
    disconnect(m_windowWidth);
    disconnect(m_windowHeight);
    if (win) {
        m_windowWidth = connect(win, &QWindow::widthChanged, this, [this] { update(); });
        m_windowHeight = connect(win, &QWindow::heightChanged, this, [this] { update(); });
    }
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
