#pragma once

#include <QPointer>
#include <QQuickItem>

#include <memory>

class MpvMediaEngine;

namespace mpv_detail {
struct ItemLink;
}

// The picture of an MpvMediaEngine made with `render` on, drawn through mpv's OpenGL render API.
// The window must use the OpenGL graphics API. When the item exactly covers the window (the
// player's case) mpv draws straight into the window's framebuffer, in the item's place in the
// stacking order; otherwise it draws into a framebuffer of the item's size that the scene graph
// then shows as a texture. The render context is created and freed on the render thread and
// survives a change between the two ways; until it exists the engine keeps the video off.
class MpvVideoItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(MpvMediaEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool renderContextReady READ hasRenderContext NOTIFY renderContextReady)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    MpvMediaEngine *engine() const { return m_engine; }
    // Set once, before the item is first rendered.
    void setEngine(MpvMediaEngine *engine);
    bool hasRenderContext() const { return m_contextReady; }

Q_SIGNALS:
    void engineChanged();
    void renderContextReady();
    // The first video frame of the render context has been drawn. Not told for a paused video whose
    // first frame the window drew too late: mpv then hands it over as one already shown.
    void firstFrameRendered();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    friend class MpvFrameRenderer;
    void onRenderContextCreated();
    void onFirstFrame();
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Whether mpv may draw over the whole render target: the item is the window's full, opaque,
    // unrotated and unclipped content.
    bool coversWindow() const;
    void watchWindow(QQuickWindow *win);

    QPointer<MpvMediaEngine> m_engine;
    std::shared_ptr<mpv_detail::ItemLink> m_link;
    QMetaObject::Connection m_windowWidth;
    QMetaObject::Connection m_windowHeight;
    bool m_contextReady = false;
};
