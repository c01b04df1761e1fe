/*
 * Declares the saved-titles list, whose only override is fetchPage, so everything else about
 * paging follows PagedListBloc and kRules.
 */
#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/videos/post.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoRepository;

// The saved titles, page by page.
class SavedTitlesBloc : public PagedListBloc<Post>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // A page size of 0 with NearEnd loading; the fields left out keep PagedListRules' defaults.
    static constexpr PagedListRules kRules{0, PagedTrigger::NearEnd};

    explicit SavedTitlesBloc(std::shared_ptr<VideoRepository> videos, QObject *parent = nullptr);

protected:
    QCoro::Task<DataState<QList<Post>>> fetchPage(int page) override;

private:
    // Held shared, so the repository lives at least as long as this bloc.
    std::shared_ptr<VideoRepository> m_videos;
};
