#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What a one-off effect of a bloc asks the view to do; QML names it EffectKind.
namespace BlocEffectKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(EffectKind)
enum Kind {
    Message,          // show `text` in the snack bar, as a failure when `isError`
    Navigate,         // open the page at `route`; `id` and `argument` (or `extra`) are its parameters when it takes any
    Done,             // the page's action went through (a form or a reply sent); `text` confirms it, if anything
    OpenAddress,      // an address outside the application (`text`) to hand to the desktop
    AddressNotOpened, // the desktop did not open the address `text`: the view offers it to copy
    Ask,              // a question for the view to put to the user: `extra` is the question (a record of the
                      // bloc's own type), `id` numbers it; the view sends the answer back with that number
    Leave,            // the page is done: the view leaves it, when it is still the top page
};
Q_ENUM_NS(Kind)
} // namespace BlocEffectKinds
using BlocEffectKind = BlocEffectKinds::Kind;

// One one-off effect of a bloc: emitted once by the handler that decides it, acted on once by the
// view (and read by tests), never kept in the state.
class BlocEffect
{
    Q_GADGET
    QML_VALUE_TYPE(blocEffect)
    Q_PROPERTY(BlocEffectKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool isError MEMBER isError)
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString argument MEMBER argument)
    // A page's argument of its own type (a record the route reads), handed on as it is.
    Q_PROPERTY(QVariant extra MEMBER extra)

public:
    BlocEffectKind kind = BlocEffectKinds::Message;
    QString text;
    bool isError = false;
    QString route;
    qint64 id = 0;
    QString argument;
    QVariant extra;

    static BlocEffect message(QString text, bool isError)
    {
        BlocEffect effect;
        effect.text = std::move(text);
        effect.isError = isError;
        return effect;
    }
    static BlocEffect navigate(QString route, qint64 id = 0, QString argument = {})
    {
        BlocEffect effect;
        effect.kind = BlocEffectKinds::Navigate;
        effect.route = std::move(route);
        effect.id = id;
        effect.argument = std::move(argument);
        return effect;
    }
    // Opens the page at `route` with a route argument of its own type.
    static BlocEffect navigateWith(QString route, QVariant extra)
    {
        BlocEffect effect = navigate(std::move(route));
        effect.extra = std::move(extra);
        return effect;
    }
    static BlocEffect done(QString text = {})
    {
        BlocEffect effect;
        effect.kind = BlocEffectKinds::Done;
        effect.text = std::move(text);
        return effect;
    }
    static BlocEffect address(BlocEffectKind kind, QString address)
    {
        BlocEffect effect;
        effect.kind = kind;
        effect.text = std::move(address);
        return effect;
    }

    static BlocEffect leave()
    {
        BlocEffect effect;
        effect.kind = BlocEffectKinds::Leave;
        return effect;
    }

    // A question the bloc waits on; `question` is a record of its own type.
    static BlocEffect ask(qint64 id, QVariant question)
    {
        BlocEffect effect;
        effect.kind = BlocEffectKinds::Ask;
        effect.id = id;
        effect.extra = std::move(question);
        return effect;
    }

    bool operator==(const BlocEffect &) const = default;
};
