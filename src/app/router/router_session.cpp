/*
 * Copies the session's status into the router once at binding and again on each change signal.
 */
#include "app/router/router_session.h"

#include "app/router/app_router.h"
#include "core/providers/session.h"

#include <QPointer>

namespace pelm {

void bindRouterToSession(AppRouter &router, Session &session)
{
    QPointer<Session> source(&session);
    auto follow = [&router, source] {
        if (source)
            router.setAuthStatus(source->status());
    };
    QObject::connect(&session, &Session::changed, &router, follow);
    // The signal reports only later changes, so the present status is handed over here.
    follow();
}

} // namespace pelm
