#pragma once

#include "core/item_list_model.h"
#include "data/remote/model/comment/comment.h"
#include "screen/post_details/bloc/post_details_bloc.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class TempDb;

// A top-level comment with the replies shown under it, in list order.
struct CommentThread
{
    Q_GADGET
    QML_VALUE_TYPE(commentThread)
    Q_PROPERTY(Comment comment MEMBER comment)
    Q_PROPERTY(QList<Comment> replies MEMBER replies)
    Q_PROPERTY(int replyCount READ replyCount)
    Q_PROPERTY(bool likeHighlighted READ likeHighlighted)

public:
    Comment comment;
    QList<Comment> replies;

    int replyCount() const { return int(replies.size()); }
    // The like pill stands out only when the likes outnumber the dislikes.
    bool likeHighlighted() const { return comment.likeInfo.likes > comment.likeInfo.dislikes; }

    // The top-level comments (parent 0) in list order, each with the comments that answer it. A reply
    // to a reply, or to a comment not loaded, belongs to no thread and is left out.
    static QList<CommentThread> group(const QList<Comment> &comments);

    bool operator==(const CommentThread &) const = default;
};

inline qint64 recordId(const CommentThread &thread) { return thread.comment.id; }

// The comment threads of a title page as rows (`model.item`, `model.itemId`). A new comment list
// changes only the rows it changes, keyed by comment id, so a card keeps its own view state (an
// uncovered spoiler) across redraws, reloads and further pages.
class CommentThreadModel : public ListModelBase
{
    Q_OBJECT
    QML_ELEMENT
    // The page bloc whose comments the rows follow.
    Q_PROPERTY(PostDetailsBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)

public:
    explicit CommentThreadModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<CommentThread> &items() const { return m_rows; }

    PostDetailsBloc *bloc() const { return m_bloc; }
    void setBloc(PostDetailsBloc *bloc);

    const QList<Comment> &comments() const { return m_comments; }
    void setComments(const QList<Comment> &comments);

Q_SIGNALS:
    void blocChanged();

private:
    void follow();

    QPointer<PostDetailsBloc> m_bloc;
    QMetaObject::Connection m_following;
    QList<Comment> m_comments;
    QList<CommentThread> m_rows;
};

// The composer's avatar: the signed-in user's picture and initial, following the account values.
class ComposerAccount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)

public:
    // QML's: over the locator's TempDb.
    explicit ComposerAccount(QObject *parent = nullptr);
    explicit ComposerAccount(std::shared_ptr<TempDb> tempDb, QObject *parent = nullptr);
    ~ComposerAccount() override;

    QString avatar() const;
    QString initial() const;

    // The name's first grapheme; "ک" for an empty name.
    static QString initialOf(const QString &username);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<TempDb> m_tempDb;
    int m_usernameListener = 0;
    int m_avatarListener = 0;
};
