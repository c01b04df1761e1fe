/*
 * Collects the effects a bloc emits into an ordered list that a test can read whole, filter by
 * kind or clear between steps, and gives QCOMPARE a readable form of one effect. The log only
 * listens while it exists; nothing it holds is shared with the bloc.
 */
#pragma once

#include "core/bloc.h"

#include <QList>
#include <QMetaEnum>
#include <QObject>
#include <QTest>

#include <memory>

// The effects a bloc emitted since the log was made, in order; the log stops listening when it goes.
class EffectLog
{
public:
    explicit EffectLog(BlocBase *bloc) : m_receiver(std::make_unique<QObject>())
    {
        // The connection goes through m_receiver, not a bare lambda: when the log is destroyed its
        // receiver goes with it and Qt drops the connection, so a later effect never reaches the
        // captured this.
        QObject::connect(bloc, &BlocBase::effect, m_receiver.get(), [this](const BlocEffect &effect) {
            m_effects.append(effect);
        });
    }

    const QList<BlocEffect> &all() const { return m_effects; }
    // Copies the matching effects in emission order; an empty list when none matched. messages()
    // and count() are built on it.
    QList<BlocEffect> of(BlocEffectKind kind) const
    {
        QList<BlocEffect> found;
        for (const BlocEffect &effect : m_effects) {
            if (effect.kind == kind)
                found.append(effect);
        }
        return found;
    }
    QList<BlocEffect> messages() const { return of(BlocEffectKinds::Message); }
    qsizetype count(BlocEffectKind kind) const { return of(kind).size(); }
    void clear() { m_effects.clear(); }

private:
    std::unique_ptr<QObject> m_receiver;
    QList<BlocEffect> m_effects;
};

// How QCOMPARE prints an effect.
inline char *toString(const BlocEffect &effect)
{
    // valueToKey gives null for a kind with no enumerator name, printed as "?"; QTest::toString
    // hands back a new[] buffer that QCOMPARE frees after printing.
    const char *kind = QMetaEnum::fromType<BlocEffectKind>().valueToKey(effect.kind);
    return QTest::toString(QStringLiteral("%1(text \"%2\", error %3, route \"%4\", id %5, argument \"%6\")")
                               .arg(QString::fromLatin1(kind ? kind : "?"), effect.text)
                               .arg(effect.isError)
                               .arg(effect.route)
                               .arg(effect.id)
                               .arg(effect.argument));
}
