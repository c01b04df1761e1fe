/*
 * Implements the asking steps of the title page's pieces. Each question gets a fresh number and
 * goes out as an Ask effect, and its step waits on questionAnswered until an answer with that
 * number arrives. ensureMediaAccess and chooseFromMenu build a PostQuestion of their kind on top
 * of ask. The two pill helpers feed a chooser's menu through chooseFromMenu and apply the chosen
 * value back to that chooser.
 */
#include "screen/post_details/post_piece.h"

#include "data/local/temp_db.h"

#include <QCoro/QCoroSignal>

#include <tuple>

PostPiece::PostPiece(const QLoggingCategory &category, std::shared_ptr<const TempDb> tempDb, QObject *parent)
    : BlocBase(category, parent), m_tempDb(std::move(tempDb))
{
}

void PostPiece::answer(qint64 question, const QVariant &value)
{
    Q_EMIT questionAnswered(question, value);
}

BlocTask<std::optional<QVariant>> PostPiece::ask(PostQuestion question)
{
    // Numbers start at 1 and grow per piece, so an answer to another question of the same piece is
    // told apart.
    const qint64 id = ++m_lastQuestion;
    bool asked = false;
    for (;;) {
        // Listening before the question goes out: a view may answer at once.
        QCoro::Task<std::tuple<qint64, QVariant>> next = qCoro(this, &PostPiece::questionAnswered);
        // Only the first pass emits the question; later passes just listen again after an answer
        // numbered for another question.
        if (!asked) {
            asked = true;
            emitEffect(BlocEffect::ask(id, QVariant::fromValue(question)));
        }
        const std::tuple<qint64, QVariant> got = co_await next;
        if (std::get<0>(got) != id)
            continue;
        const QVariant value = std::get<1>(got);
        // An invalid QVariant is the view's dismissal and maps to none.
        if (!value.isValid())
            co_return std::nullopt;
        co_return value;
    }
}

BlocTask<MediaAccessAnswer> PostPiece::ensureMediaAccess(QString action)
{
    MediaAccessAnswer answer;
    const MediaAccess access = mediaAccessNow(*m_tempDb);
    if (access == MediaAccess::Allowed) {
        answer.allowed = true;
        co_return answer;
    }
    PostQuestion question;
    question.kind = PostQuestionKinds::MediaAccess;
    question.message = mediaAccessText(access, action);
    question.yesText = mediaAccessConfirmText(access);
    const std::optional<QVariant> reply = co_await ask(question);
    // A dismissal or a false reply leaves `leaveFor` empty; `allowed` stays false either way.
    if (reply && reply->toBool())
        answer.leaveFor = mediaAccessRoute(access);
    co_return answer;
}

BlocTask<std::optional<QString>> PostPiece::chooseFromMenu(QList<ChooserMenuChoice> choices)
{
    PostQuestion question;
    question.kind = PostQuestionKinds::Menu;
    question.choices = std::move(choices);
    const std::optional<QVariant> reply = co_await ask(question);
    if (!reply)
        co_return std::nullopt;
    co_return reply->toString();
}

BlocTask<> PostPiece::pickSeasonOf(SourceChooser &chooser)
{
    if (chooser.sources().seasons.isEmpty())
        co_return;
    const std::optional<QString> chosen = co_await chooseFromMenu(chooser.seasonMenu());
    if (chosen)
        chooser.selectSeason(chosen->toInt());
}

BlocTask<> PostPiece::pickQualityOf(SourceChooser &chooser)
{
    const std::optional<QString> chosen = co_await chooseFromMenu(chooser.qualityMenu());
    if (chosen)
        chooser.chooseQuality(*chosen);
}
