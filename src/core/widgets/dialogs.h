#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;

namespace pelm {

// The tone of a menu entry: a danger entry draws its label and icon in the
// danger colour.
enum class MenuTone { normal, danger };

// The tones for QML, as `MenuTone.normal` and `MenuTone.danger`.
class MenuToneValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuTone)
    QML_SINGLETON
    Q_PROPERTY(int normal READ normal CONSTANT)
    Q_PROPERTY(int danger READ danger CONSTANT)
public:
    using QObject::QObject;
    static int normal() { return int(MenuTone::normal); }
    static int danger() { return int(MenuTone::danger); }
};

// One entry of showAppMenu.
QVariantMap menuEntry(const QString &label, const char *icon, const char *key, MenuTone tone = MenuTone::normal);

// Opens the modal dialogs and sheets over the window of a view and hands
// their result to a callback once they close. Every callback is tied to an
// owner (as a rule the screen model that asked): it is dropped, with what it
// captured, when the owner goes, and skipped when the view that asked has
// gone meanwhile. A callback therefore needs no guard of its own.
//
// A dialog belongs to the page that opened it (the page of a stack view that
// holds the asking view): when that page goes, the dialog closes with it and
// nobody is called back. A view outside any stack view keeps its dialog
// until it is answered.
//
// Results: confirmDialog gives true only when the action button was pressed
// (false for "Отмена", a tap outside and Escape); promptSheet gives the
// trimmed text, or nothing (undefined) when dismissed; showAppMenu gives
// the chosen entry's key, or nothing when dismissed.
class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Callback = std::function<void(const QVariant &result)>;

    explicit Dialogs(QObject *parent = nullptr);

    // Each returns the opened dialog or sheet, null when `context` is not
    // shown in a window.

    // options: action (the button's label), message, title (optional),
    // danger (true by default: trash icon and red button, else lock icon and
    // accent button).
    static QObject *confirmDialog(QQuickItem *context, const QVariantMap &options, const QObject *owner, Callback done);
    // The deletion question: the danger dialog with the action "Удалить"
    // unless options.action names another. Without options.message, `text`
    // is the message and there is no title; with it, `text` is the title.
    static QObject *confirm(QQuickItem *context, const QString &text, const QVariantMap &options,
                            const QObject *owner, Callback done);
    // options: maxLength, title, action ("Сохранить"), allowEmpty (false),
    // capitalization, danger (false), hint, initial (""), label, maxLines (1).
    static QObject *promptSheet(QQuickItem *context, const QVariantMap &options, const QObject *owner, Callback done);
    // entries: maps {label, icon, key, tone, enabled, action, checked,
    // subtitle} or {divider: true}; `checked` marks the current one of a
    // choice, `subtitle` is a muted second line.
    static QObject *showAppMenu(QQuickItem *context, const QVariantList &entries, const QObject *owner, Callback done);

    Q_INVOKABLE QObject *confirmDialog(QQuickItem *context, const QVariantMap &options, const QJSValue &callback);
    Q_INVOKABLE QObject *confirm(QQuickItem *context, const QString &text, const QVariantMap &options,
                                 const QJSValue &callback);
    Q_INVOKABLE QObject *promptSheet(QQuickItem *context, const QVariantMap &options, const QJSValue &callback);
    Q_INVOKABLE QObject *showAppMenu(QQuickItem *context, const QVariantList &entries, const QJSValue &callback);

    // Opens any dialog or sheet of the module by its file name: a Popup with
    // a `finished(var result)` signal, made with `properties` over the
    // window of `context` and kept to the same rules as the ones above.
    static QObject *open(QQuickItem *context, const QString &fileName, const QVariantMap &properties,
                         const QObject *owner, Callback done);

    // Closes, without a callback, every dialog opened from `page` or a view
    // inside it. The page stacks call it as a page starts to leave, so its
    // dialogs do not outlive its exit slide.
    Q_INVOKABLE static void closeFor(QQuickItem *page);
    // The page that `item` stands on: its ancestor (or itself) placed in a
    // stack view; null outside one.
    static QQuickItem *pageOf(QQuickItem *item);

private:
    static Callback toCallback(QQuickItem *context, const QJSValue &callback);
};

// Relays the `finished(var)` signal of a QML dialog to a C++ callback once.
class DialogResultRelay : public QObject {
    Q_OBJECT
public:
    DialogResultRelay(QQuickItem *context, const QObject *owner, Dialogs::Callback done, QObject *parent);

    QQuickItem *context() const { return m_context; }
    QQuickItem *page() const { return m_page; }
    // Closes the dialog without calling back: its page has gone.
    void abandon();

public slots:
    void deliver(const QVariant &result);

private:
    QPointer<QQuickItem> m_context;
    QPointer<QQuickItem> m_page;
    QPointer<QObject> m_owner;
    bool m_owned = false;
    Dialogs::Callback m_done;
    bool m_delivered = false;
};

} // namespace pelm
