/*
 * Keeps a list model of comment threads in step with a bloc's state. setBloc subscribes to state
 * changes, follow pulls the current comment list, group builds threads from it, and setComments
 * edits the rows in place. ComposerAccount separately re-announces the signed-in user's picture
 * and initial whenever TempDb's values change.
 */
#include "screen/post_details/comments/comment_threads.h"

#include "data/local/temp_db.h"
#include "utils/grapheme.h"
#include "utils/locator.h"

#include <QHash>

QList<CommentThread> CommentThread::group(const QList<Comment> &comments)
{
    // Replies are bucketed by parent id as they appear, so each thread's replies keep the list's
    // order.
    QHash<int, QList<Comment>> replies;
    for (const Comment &comment : comments) {
        if (comment.parentId != 0)
            replies[comment.parentId].append(comment);
    }
    QList<CommentThread> out;
    for (const Comment &comment : comments) {
        if (comment.parentId == 0)
            out.append(CommentThread{comment, replies.value(comment.id)});
    }
    return out;
}

CommentThreadModel::CommentThreadModel(QObject *parent) : ListModelBase(parent) {}

int CommentThreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommentThreadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= m_rows.size())
        return {};
    const CommentThread &row = m_rows.at(index.row());
    if (role == ItemRole)
        return QVariant::fromValue(row);
    if (role == ItemIdRole)
        return QVariant::fromValue(recordId(row));
    return {};
}

void CommentThreadModel::setBloc(PostDetailsBloc *bloc)
{
    if (bloc == m_bloc)
        return;
    // The old subscription is dropped before the new one is made, so only the current bloc drives
    // the rows.
    QObject::disconnect(m_following);
    m_bloc = bloc;
    if (bloc)
        m_following = connect(bloc, &BlocBase::stateChanged, this, &CommentThreadModel::follow);
    // Runs at once so the rows match the new bloc without waiting for its next change; a null bloc
    // empties them.
    follow();
    Q_EMIT blocChanged();
}

void CommentThreadModel::follow()
{
    const PostDetailsState *state = m_bloc ? &m_bloc->state() : nullptr;
    setComments(state && state->view ? state->view->comments : QList<Comment>());
}

void CommentThreadModel::setComments(const QList<Comment> &comments)
{
    // An equal list changes nothing and emits nothing.
    if (comments == m_comments)
        return;
    m_comments = comments;
    const QList<CommentThread> next = CommentThread::group(comments);

    // Row by row: a row already holding the wanted comment is updated in place, a row further down
    // holding it is moved up, otherwise a row is inserted; what is left below the new list goes.
    for (int row = 0; row < next.size(); ++row) {
        const CommentThread &wanted = next.at(row);
        int found = -1;
        // The search starts at `row`, so the rows above are settled and a found row is never above
        // its target, which keeps beginMoveRows' destination equal to `row`. Example: old ids
        // [1,2,3], new [2,4,1]. Id 2 moves up, giving [2,1,3]. Id 4 is inserted at 1, giving
        // [2,4,1,3]. Id 1 is already at 2, and the trailing 3 is removed.
        for (int at = row; at < m_rows.size(); ++at) {
            if (m_rows.at(at).comment.id == wanted.comment.id) {
                found = at;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows({}, row, row);
            m_rows.insert(row, wanted);
            endInsertRows();
            continue;
        }
        if (found != row) {
            beginMoveRows({}, found, found, {}, row);
            m_rows.move(found, row);
            endMoveRows();
        }
        if (!(m_rows.at(row) == wanted)) {
            m_rows[row] = wanted;
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
    if (m_rows.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(m_rows.size()) - 1);
        m_rows.resize(next.size());
        endRemoveRows();
    }
}

ComposerAccount::ComposerAccount(QObject *parent) : ComposerAccount(locator().getShared<TempDb>(), parent) {}

ComposerAccount::ComposerAccount(std::shared_ptr<TempDb> tempDb, QObject *parent)
    : QObject(parent), m_tempDb(std::move(tempDb))
{
    // The listener ids are kept so the destructor can remove both callbacks, which capture `this`.
    m_usernameListener = m_tempDb->username.listen([this](const QString &) { Q_EMIT changed(); });
    m_avatarListener = m_tempDb->avatar.listen([this](const QString &) { Q_EMIT changed(); });
}

ComposerAccount::~ComposerAccount()
{
    m_tempDb->username.unlisten(m_usernameListener);
    m_tempDb->avatar.unlisten(m_avatarListener);
}

QString ComposerAccount::avatar() const { return m_tempDb->avatar.value(); }

QString ComposerAccount::initial() const { return initialOf(m_tempDb->username.value()); }

QString ComposerAccount::initialOf(const QString &username)
{
    const QString first = firstGrapheme(username);
    return first.isEmpty() ? QStringLiteral("ک") : first;
}
