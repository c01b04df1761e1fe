#pragma once

#include "core/bloc.h"
#include "screen/post_details/media_access_guard.h"
#include "screen/post_details/source_chooser.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class TempDb;

// Which popup a question of the title page's pieces takes; QML names it PostQuestionKind.
namespace PostQuestionKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(PostQuestionKind)
enum Kind {
    MediaAccess,    // the access guard's yes-or-no: `message`, and `yesText` on the way to what is missing
    Menu,           // the choosers' dark bottom menu: one row per entry of `choices`
    DownloadOrCopy, // download an item or copy its link
};
Q_ENUM_NS(Kind)
} // namespace PostQuestionKinds

// A question a piece of the title page puts to its view (in a Ask effect's `extra`).
struct PostQuestion
{
    Q_GADGET
    QML_VALUE_TYPE(postQuestion)
    Q_PROPERTY(PostQuestionKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString yesText MEMBER yesText)
    Q_PROPERTY(QList<ChooserMenuChoice> choices MEMBER choices)
public:
    PostQuestionKinds::Kind kind = PostQuestionKinds::MediaAccess;
    QString message;
    QString yesText;
    QList<ChooserMenuChoice> choices;
    bool operator==(const PostQuestion &) const = default;
};

// A piece of the title page whose steps ask the user: the launcher and the choosers. A question is
// an Ask effect, shown by the page in a popup it declares; the view answers with `answer`. A step
// waiting for an answer ends at that wait once the piece is closed, like every wait of a bloc.
class PostPiece : public BlocBase
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    // The access guard reads `tempDb`.
    PostPiece(const QLoggingCategory &category, std::shared_ptr<const TempDb> tempDb, QObject *parent = nullptr);

    // The view's answer to the question numbered `question`: the yes-or-no as a bool, the chosen
    // row's value, the chosen action's number; undefined when the popup was closed otherwise. Taken
    // after close too, so that the waiting step unwinds.
    Q_INVOKABLE void answer(qint64 question, const QVariant &value);

    // The check every media action of the title page runs first. Allowed at once when the user may
    // go on. Otherwise the view is asked what is missing; the answer is then not allowed, whatever
    // the user chose, and names the page to go to when the user took the way to it.
    BlocTask<MediaAccessAnswer> ensureMediaAccess(QString action);

Q_SIGNALS:
    void questionAnswered(qint64 question, const QVariant &value);

protected:
    // Puts `question` to the view and waits for its answer; none when it was dismissed.
    BlocTask<std::optional<QVariant>> ask(PostQuestion question);
    // The chosen entry's value of the dark menu; none when the menu was closed otherwise.
    BlocTask<std::optional<QString>> chooseFromMenu(QList<ChooserMenuChoice> choices);
    // The two pills' menus of a chooser; a choice changes `chooser`, which the piece owns.
    BlocTask<> pickSeasonOf(SourceChooser &chooser);
    BlocTask<> pickQualityOf(SourceChooser &chooser);

    std::shared_ptr<const TempDb> m_tempDb;

private:
    qint64 m_lastQuestion = 0;
};
