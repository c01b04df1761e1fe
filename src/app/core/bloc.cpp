#include "core/bloc.h"

Q_LOGGING_CATEGORY(lcBloc, "zelmora.bloc", QtWarningMsg)

namespace bloc_detail {

std::shared_ptr<Life> lifeOf(const BlocBase &bloc)
{
    return bloc.m_life;
}

void logEscaped(const Life &life, std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const BlocClosed &) {
        // The bloc closed during a wait: nothing went wrong.
    } catch (const std::exception &e) {
        qCWarning(*life.category).noquote() << "handler failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(*life.category) << "handler failed with an exception of unknown type";
    }
}

} // namespace bloc_detail

BlocBase::BlocBase(QObject *parent) : BlocBase(lcBloc(), parent) {}

BlocBase::BlocBase(const QLoggingCategory &category, QObject *parent)
    : QObject(parent), m_life(std::make_shared<bloc_detail::Life>(bloc_detail::Life{false, &category}))
{
}

BlocBase::~BlocBase()
{
    // Coroutines still waiting stop when their wait ends; they never come back here.
    m_life->closed = true;
}

void BlocBase::close()
{
    if (m_life->closed)
        return;
    m_life->closed = true;
    Q_EMIT closed();
}

void BlocBase::logEscaped(std::exception_ptr error) const
{
    bloc_detail::logEscaped(*m_life, std::move(error));
}
