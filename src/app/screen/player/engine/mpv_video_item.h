#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>

class MpvMediaEngine;

namespace mpv_detail {
struct ItemLink;
}

// The picture of an MpvMediaEngine made with `render` on, drawn through mpv's OpenGL render API
// into the item's framebuffer. The window must use the OpenGL graphics API. The render context is
// created and freed on the render thread; until it exists the engine holds back any load.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    Q_PROPERTY(MpvMediaEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool renderContextReady READ hasRenderContext NOTIFY renderContextReady)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    Renderer *createRenderer() const override;

    MpvMediaEngine *engine() const { return m_engine; }
    // Set once, before the item is first rendered.
    void setEngine(MpvMediaEngine *engine);
    bool hasRenderContext() const { return m_contextReady; }

Q_SIGNALS:
    void engineChanged();
    void renderContextReady();
    // The first video frame of the render context has been drawn.
    void firstFrameRendered();

private:
    friend class MpvItemRenderer;
    void onRenderContextCreated();
    void onFirstFrame();
    void onApplicationStateChanged(Qt::ApplicationState state);

    QPointer<MpvMediaEngine> m_engine;
    std::shared_ptr<mpv_detail::ItemLink> m_link;
    bool m_contextReady = false;
};
