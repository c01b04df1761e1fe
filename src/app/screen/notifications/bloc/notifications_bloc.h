#pragma once

#include "core/paged_list_bloc.h"
#include "data/remote/model/app/department.h"

#include <QLoggingCategory>

#include <memory>

class AppRepository;
class TempDb;

Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

using NotificationsLoadEvent = PagedListLoad;
using NotificationsLoadMoreEvent = PagedListLoadMore;

// The user's messages from the service, page by page in the order they come. A first page that
// arrives clears the header's unread mark.
class NotificationsBloc : public PagedListBloc<Notification>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

public:
    // Its paging rules (PagedListRules).
    static constexpr PagedListRules kRules{0, PagedTrigger::OnScroll};

    NotificationsBloc(std::shared_ptr<AppRepository> app, std::shared_ptr<TempDb> tempDb, QObject *parent = nullptr);

    // How long ago, from the minutes the service counted: "همین الان", "5 دقیقه پیش", … "2 سال پیش".
    Q_INVOKABLE static QString formatDiffTime(int minutes);

protected:
    QCoro::Task<DataState<QList<Notification>>> fetchPage(int page) override;
    void pageArrived(const QList<Notification> &page, bool first) override;

private:
    std::shared_ptr<AppRepository> m_app;
    std::shared_ptr<TempDb> m_tempDb;
};
