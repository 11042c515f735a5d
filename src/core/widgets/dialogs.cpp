/*
 * Opens QML dialogs over the window of the item that asks and brings each result back to a C++ or
 * script callback. The named dialogs gather their properties and go through open(), which hangs a
 * relay on the new dialog to wait for its finished signal. The relay passes on one result at most,
 * and drops it if the asking item, its page or the callback's owner has gone. Closing a page takes
 * its dialogs along without a result.
 */
#include "core/widgets/dialogs.h"

#include "core/presentation/qml_files.h"
#include "core/widgets/focus_return.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace pelm {

namespace {

QUrl moduleFile(const QString &fileName)
{
    return qmlFileUrl(fileName);
}

} // namespace

// m_owned records that an owner was given, so deliver() can tell a call without one from a call
// whose owner has gone.
DialogResultRelay::DialogResultRelay(QQuickItem *context, const QObject *owner, Dialogs::Callback done,
                                     QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_page(Dialogs::pageOf(context))
    , m_owner(const_cast<QObject *>(owner))
    , m_owned(owner != nullptr)
    , m_done(std::move(done))
{
    // What the callback captured goes with its owner.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { m_done = {}; });
    // A page popped without a word from its stack (a stack view used on its
    // own) still takes its dialogs along when it is destroyed.
    if (m_page)
        connect(m_page, &QObject::destroyed, this, &DialogResultRelay::abandon);
}

void DialogResultRelay::abandon()
{
    // Cleared before the dialog is asked to close, so a finished signal sent on the way out finds
    // no callback, yet still has deliver() delete the dialog.
    m_done = {};
    if (!m_delivered && parent())
        QMetaObject::invokeMethod(parent(), "close");
}

void DialogResultRelay::deliver(const QVariant &result)
{
    if (m_delivered)
        return;
    // Set before the callback runs, so a second finished signal, even one sent from within it, is
    // ignored.
    m_delivered = true;
    // The dialog is done with; it goes once the signal has returned.
    if (parent())
        parent()->deleteLater();
    if (m_context && (!m_owned || m_owner) && m_done)
        m_done(result);
}

QVariantMap menuEntry(const QString &label, const char *icon, const char *key, MenuTone tone)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("icon"), QLatin1String(icon)},
            {QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("tone"), int(tone)}};
}

Dialogs::Dialogs(QObject *parent)
    : QObject(parent)
{
}

// Returns null, and does not call `done`, when the context is null or has no window or engine, or
// when the dialog cannot be created.
QObject *Dialogs::open(QQuickItem *context, const QString &fileName, const QVariantMap &properties,
                       const QObject *owner, Callback done)
{
    if (!context || !context->window())
        return nullptr;
    QQmlEngine *engine = qmlEngine(context);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, moduleFile(fileName));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(context->window()->contentItem()));
    QObject *dialog = component.createWithInitialProperties(initial, engine->rootContext());
    if (!dialog) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    // Keeps the script engine's garbage collector from deleting the dialog, which deliver()
    // disposes of.
    QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    // The window's content item owns the dialog until it has finished.
    dialog->setParent(context->window()->contentItem());
    // A child of the dialog: the relay reaches it as parent(), dies with it and is found through
    // it by closeFor().
    auto *relay = new DialogResultRelay(context, owner, std::move(done), dialog);
    // Connected by name, as the signal belongs to a type made in QML, and before the dialog opens,
    // so that an early result is not lost.
    connect(dialog, SIGNAL(finished(QVariant)), relay, SLOT(deliver(QVariant)));
    FocusReturn::install(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

// Walks up to the item placed directly in the nearest stack view, which may be `item` itself; null
// outside a stack view.
QQuickItem *Dialogs::pageOf(QQuickItem *item)
{
    for (QQuickItem *page = item; page; page = page->parentItem()) {
        QQuickItem *holder = page->parentItem();
        if (holder && holder->inherits("QQuickStackView"))
            return page;
    }
    return nullptr;
}

void Dialogs::closeFor(QQuickItem *page)
{
    if (!page || !page->window())
        return;
    const auto relays = page->window()->contentItem()->findChildren<DialogResultRelay *>();
    for (DialogResultRelay *relay : relays) {
        // The page noted at opening is the innermost one; the ancestor test also catches a dialog
        // asked for from a stack view nested within this page.
        if (relay->page() == page || (relay->context() && page->isAncestorOf(relay->context())))
            relay->abandon();
    }
}

Dialogs::Callback Dialogs::toCallback(QQuickItem *context, const QJSValue &callback)
{
    if (!callback.isCallable())
        return {};
    // Held weakly, since the item may go before the dialog finishes; the function is then not
    // called.
    QPointer<QQuickItem> guard(context);
    return [guard, callback](const QVariant &result) {
        if (!guard)
            return;
        QJSEngine *engine = qmlEngine(guard);
        if (!engine)
            return;
        QJSValue fn = callback;
        const QJSValue value = result.isValid() ? engine->toScriptValue(result) : QJSValue(QJSValue::UndefinedValue);
        const QJSValue outcome = fn.call({value});
        // call() hands back a script exception as an error value, which would pass unnoticed
        // unless logged.
        if (outcome.isError())
            qWarning().noquote() << outcome.toString();
    };
}

QObject *Dialogs::confirmDialog(QQuickItem *context, const QVariantMap &options, const QObject *owner, Callback done)
{
    return open(context, QStringLiteral("ConfirmDialog.qml"), options, owner, std::move(done));
}

QObject *Dialogs::confirm(QQuickItem *context, const QString &text, const QVariantMap &options, const QObject *owner,
                          Callback done)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("danger"), true);
    properties.insert(QStringLiteral("action"), options.value(QStringLiteral("action"), QStringLiteral("Удалить")));
    const QString message = options.value(QStringLiteral("message")).toString();
    // A lone text is the message; with a message in the options it becomes the title above it.
    // Options other than action and message are not passed on.
    if (message.isEmpty()) {
        properties.insert(QStringLiteral("message"), text);
    } else {
        properties.insert(QStringLiteral("title"), text);
        properties.insert(QStringLiteral("message"), message);
    }
    return open(context, QStringLiteral("ConfirmDialog.qml"), properties, owner, std::move(done));
}

QObject *Dialogs::promptSheet(QQuickItem *context, const QVariantMap &options, const QObject *owner, Callback done)
{
    return open(context, QStringLiteral("PromptSheet.qml"), options, owner, std::move(done));
}

QObject *Dialogs::showAppMenu(QQuickItem *context, const QVariantList &entries, const QObject *owner, Callback done)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("entries"), entries);
    return open(context, QStringLiteral("AppMenu.qml"), properties, owner, std::move(done));
}

QObject *Dialogs::confirmDialog(QQuickItem *context, const QVariantMap &options, const QJSValue &callback)
{
    // Without an owner, the callback lasts as long as the context item and its page do.
    return confirmDialog(context, options, nullptr, toCallback(context, callback));
}

QObject *Dialogs::confirm(QQuickItem *context, const QString &text, const QVariantMap &options,
                          const QJSValue &callback)
{
    return confirm(context, text, options, nullptr, toCallback(context, callback));
}

QObject *Dialogs::promptSheet(QQuickItem *context, const QVariantMap &options, const QJSValue &callback)
{
    return promptSheet(context, options, nullptr, toCallback(context, callback));
}

QObject *Dialogs::showAppMenu(QQuickItem *context, const QVariantList &entries, const QJSValue &callback)
{
    // If the callback is not a function, the menu still opens and its result is dropped.
    return showAppMenu(context, entries, nullptr, toCallback(context, callback));
}

} // namespace pelm
