/*
 * Watches one Flickable's scroll position and one item model, and decides when to ask the model
 * for more rows. A scroll runs check() at once. Gaining a window, and inserted, removed or reset
 * rows, schedule it after the next frame, so positions are read after the view has laid out its
 * new content. Each setter drops the connections it made for the previous object before it
 * connects the new one, so a replaced flickable or model no longer causes checks.
 */
#include "core/widgets/load_more_trigger.h"

#include "core/bootstrap.h"
#include "core/item_list_model.h"

#include <QQuickWindow>

namespace {

// A property the object lacks reads as 0.
qreal number(const QObject *object, const char *name)
{
    return object->property(name).toReal();
}

} // namespace

LoadMoreTrigger::LoadMoreTrigger(QObject *parent) : QObject(parent) {}

void LoadMoreTrigger::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable)
        return;
    for (const auto &connection : std::as_const(m_flickableConnections))
        disconnect(connection);
    m_flickableConnections.clear();
    m_flickable = flickable;
    if (flickable) {
        // A Flickable's scroll position; its class is not public API, its property is.
        m_flickableConnections.append(connect(flickable, SIGNAL(contentYChanged()), this, SLOT(onScrolled())));
        if (flickable->window()) {
            checkAfterNextFrame();
        } else {
            // Shared so the lambda can disconnect itself once a window arrives. It is also kept in
            // the list, so replacing the flickable before then removes it too.
            auto waiting = std::make_shared<QMetaObject::Connection>();
            *waiting = connect(flickable, &QQuickItem::windowChanged, this, [this, waiting](QQuickWindow *window) {
                // Losing a window keeps the wait going.
                if (!window)
                    return;
                disconnect(*waiting);
                checkAfterNextFrame();
            });
            m_flickableConnections.append(*waiting);
        }
    }
    Q_EMIT flickableChanged();
}

void LoadMoreTrigger::setModel(QAbstractItemModel *model)
{
    if (m_model == model)
        return;
    for (const auto &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model;
    if (model) {
        const auto countChanged = [this] { checkAfterNextFrame(); };
        m_modelConnections.append(connect(model, &QAbstractItemModel::rowsInserted, this, countChanged));
        m_modelConnections.append(connect(model, &QAbstractItemModel::rowsRemoved, this, countChanged));
        m_modelConnections.append(connect(model, &QAbstractItemModel::modelReset, this, countChanged));
    }
    Q_EMIT modelChanged();
}

void LoadMoreTrigger::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
}

void LoadMoreTrigger::onScrolled()
{
    check();
}

void LoadMoreTrigger::checkAfterNextFrame()
{
    // Only the near-end kind looks again after a frame; the other waits for the user to scroll.
    if (m_kind != NearEnd || !m_flickable || !m_flickable->window())
        return;
    afterNextFrame(m_flickable->window(), this, [this] { check(); });
}

void LoadMoreTrigger::check()
{
    if (!m_flickable || !m_model)
        return;
    if (m_kind == NearEnd && !m_model->canFetchMore({}))
        return;
    const QQuickItem *f = m_flickable;
    const qreal topMargin = number(f, "topMargin");
    // Distance scrolled from the top edge, margins included. Example: contentHeight 1000, no
    // margins, height 600 gives maxExtent 400. NearEnd is then due once pixels reach 0, which is
    // at once, and OnScroll once pixels reach 160.
    const qreal pixels = number(f, "contentY") - number(f, "originY") + topMargin;
    const qreal maxExtent = number(f, "contentHeight") + topMargin + number(f, "bottomMargin") - f->height();
    // maxExtent <= 0 means the content is no taller than the view, so NearEnd loads without any
    // scrolling.
    const bool due = m_kind == NearEnd ? (maxExtent <= 0 || pixels >= maxExtent - kNearEndDistance)
                                       : pixels >= maxExtent - kOnScrollDistance;
    if (!due)
        return;
    // OnScroll goes through requestMore when the model is a ListModelBase; otherwise it calls
    // fetchMore, with no canFetchMore check for that kind.
    auto *list = qobject_cast<ListModelBase *>(m_model.data());
    if (m_kind == OnScroll && list)
        list->requestMore();
    else
        m_model->fetchMore({});
}
