/*
 * Builds the first view state of a page and derives what the page draws, preferring the loaded
 * record and falling back to the entry the page was opened with. The continue-watching decision
 * goes to ContinueWatch with the record, the held row and the series flag. Genre names are looked
 * up in the shared temp database on each call.
 */
#include "screen/post_details/bloc/post_details_state.h"

#include "data/local/temp_db.h"
#include "screen/post_details/bloc/continue_watch.h"

#include <QHash>

PostDetailsViewState PostDetailsViewState::opened(Post entry, std::shared_ptr<const TempDb> tempDb)
{
    PostDetailsViewState s;
    s.post = std::move(entry);
    s.tempDb = std::move(tempDb);
    s.isDetailsLoading = true;
    s.isCommentsLoading = true;
    s.commentsPage = 0;
    s.hasMoreComments = false;
    return s;
}

bool PostDetailsViewState::canContinueWatch() const
{
    return ContinueWatch::canContinueWatch(details.get(), continueWatchData, isSeries());
}

QString PostDetailsViewState::heroUrl() const
{
    // Prefers the record's background, then the entry's background, then the entry's thumbnail,
    // which may itself be empty.
    if (details && !details->bgThumbnail.isEmpty())
        return details->bgThumbnail;
    return post.bgThumbnail.isEmpty() ? post.thumbnail : post.bgThumbnail;
}

QString PostDetailsViewState::posterUrl() const
{
    // Uses the entry's thumbnail, or the hero image when the entry has no thumbnail.
    return post.thumbnail.isEmpty() ? heroUrl() : post.thumbnail;
}

QString PostDetailsViewState::mainTitle() const
{
    const QString title = details ? details->title : post.title;
    // Falls back to the entry's faTitle when the chosen title is empty, even if a record is
    // loaded.
    return title.isEmpty() ? post.faTitle : title;
}

QString PostDetailsViewState::subTitle() const
{
    const QString second = details ? details->faTitle : post.faTitle;
    // Empty when it would repeat the main title. For example, with an empty record title,
    // mainTitle becomes post.faTitle, and a record faTitle equal to it gives no subtitle.
    return second.isEmpty() || second == mainTitle() ? QString() : second;
}

QList<Genre> PostDetailsViewState::genres() const
{
    // Takes the record's ids unless that list is empty.
    const QList<int> ids = details && !details->genresId.isEmpty() ? details->genresId : post.genresId;
    if (ids.isEmpty() || !tempDb || tempDb->genres.isEmpty())
        return {};
    QHash<int, QString> names;
    for (const Genre &genre : tempDb->genres)
        names.insert(genre.id, genre.name); // a later genre with the same id wins
    QList<Genre> out;
    for (const int id : ids) {
        const QString name = names.value(id);
        // Ids with no known name are skipped and do not count toward the four. For example, with
        // ids [3, 9, 5, 7, 2] and 9 unknown, the chips are 3, 5, 7 and 2.
        if (name.isEmpty())
            continue;
        Genre chip;
        chip.id = id;
        chip.name = name;
        out.append(chip);
        if (out.size() == 4)
            break;
    }
    return out;
}
