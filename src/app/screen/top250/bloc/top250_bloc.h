/*
 * Exposes the ranking bloc to QML: its state, the model of titles and whether it shows series. The
 * type is given at construction and never changes, so every load asks for the same ranking. load()
 * queues the only event, and the handler fills the model and moves the state through Loading to
 * Success or Error.
 */
#pragma once

#include "core/bloc.h"
#include "core/item_list_model.h"
#include "core/route_extras.h"
#include "data/remote/model/videos/post.h"
#include "screen/top250/bloc/top250_event.h"
#include "screen/top250/bloc/top250_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoRepository;

// The 250 best films or series, in one answer, in the service's order.
class Top250Bloc : public Bloc<Top250State, Top250Event>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(Top250State state READ state NOTIFY stateChanged)
    Q_PROPERTY(ListModelBase *items READ itemModel CONSTANT)
    Q_PROPERTY(bool series READ isSeries CONSTANT)

public:
    Top250Bloc(std::shared_ptr<VideoRepository> videos, RouteExtras::Top250Type type, QObject *parent = nullptr);

    RouteExtras::Top250Type type() const { return m_type; }
    // Declared CONSTANT to QML because m_type is set only in the constructor.
    bool isSeries() const { return m_type == RouteExtras::Top250Type::series; }
    // Gives C++ read-only access to the same model that itemModel hands to QML as a ListModelBase.
    const ItemListModel<Post> &model() const { return m_items; }
    ListModelBase *itemModel() { return &m_items; }

    Q_INVOKABLE void load() { add(Top250LoadEvent{}); }

protected:
    void dispatch(Top250Event event) override;
    BlocTask<> on(Top250LoadEvent);

private:
    std::shared_ptr<VideoRepository> m_videos;
    RouteExtras::Top250Type m_type;
    // Has this bloc as its QObject parent and is replaced as a whole on each successful load.
    ItemListModel<Post> m_items;
};
