// The input row of a conversation against the seeded fake service: the
// length limit, Enter and its modifiers, a failed send that gives the text
// back (also once the row has gone), drafts (restored, written on a pause
// and when the row goes, kept through an edit), edit and reply modes with
// Escape, picked files with their limits and the caption, and the notices
// that stand in for the row when sending is blocked.
#include "core/models/message.h"
#include "core/storage/draft_storage.h"
#include "core/storage/preferences.h"
#include "features/messages/application/outgoing_sends.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/presentation/message_composer.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/screen_fixture.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;
using namespace std::chrono_literals;

namespace {

const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};
const QString kDraftKey = QStringLiteral("conv:1");
const QString kSendPath = QStringLiteral("/conversations/1/messages");

struct ComposerFixture : ScreenFixture {
    Handle<ThreadController> thread;
    QTemporaryDir files;

    ComposerFixture() : ScreenFixture(anna)
    {
        installSeededInbox(service, QStringLiteral("token-1"));
    }

    // The composer under conversation `id`, once its thread has loaded.
    bool openOn(qint64 id = 1, const QString &draftKey = kDraftKey)
    {
        if (!signIn())
            return false;
        thread = container().acquire(threadProvider, ThreadKey::conversation(id));
        if (!QTest::qWaitFor([this] { return thread->ready(); }))
            return false;
        return openComposer(draftKey);
    }
    // The composer over the thread held, as a screen opening it again
    // would make it.
    bool openComposer(const QString &draftKey = kDraftKey)
    {
        if (!open(QStringLiteral("MessageComposer.qml"),
                  {{QStringLiteral("thread"), QVariant::fromValue(thread.get())},
                   {QStringLiteral("draftKey"), draftKey}}))
            return false;
        screen->setHeight(screen->implicitHeight());
        return true;
    }

    ComposerModel *model() const { return qobject_cast<ComposerModel *>(find("composerModel")); }
    QQuickItem *field() const { return qobject_cast<QQuickItem *>(find("composerField")); }
    QString fieldText() const { return field()->property("text").toString(); }
    int cursor() const { return field()->property("cursorPosition").toInt(); }
    void typeText(const QString &text)
    {
        field()->forceActiveFocus();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &harness->window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&harness->window(), key, modifiers);
    }
    int sends() const { return service.count(QStringLiteral("POST"), kSendPath); }
    std::optional<QString> storedDraft(const QString &key = kDraftKey)
    {
        return container().read(preferencesProvider).getString(DraftStorage::keyPrefix + key);
    }
    void storeDraft(const QString &text, const QString &key = kDraftKey)
    {
        container().read(preferencesProvider).setString(DraftStorage::keyPrefix + key, text);
    }
    // The service answers sends to conversation 1 with `response` instead.
    void answerSends(FakeResponse response)
    {
        service.on(QStringLiteral("POST"), kSendPath, response);
    }
    // Sends go through, but only after `ms`.
    void slowSends(int ms)
    {
        const Handler real = service.handlerFor(QStringLiteral("POST"), kSendPath);
        service.on(QStringLiteral("POST"), kSendPath, [real, ms](const LoggedRequest &r) {
            FakeResponse answer = real(r);
            answer.delayMs = ms;
            return answer;
        });
    }
    // The thread's pages of conversation 1 carry the send block `code`.
    void blockWith(const QString &code)
    {
        const QString path = QStringLiteral("/conversations/1/messages");
        const Handler real = service.handlerFor(QStringLiteral("GET"), path);
        service.on(QStringLiteral("GET"), path, [real, code](const LoggedRequest &r) {
            FakeResponse answer = real(r);
            if (answer.json)
                (*answer.json)["meta"]["send_block"] = code.toStdString();
            return answer;
        });
    }
    // A message of the user's own with text, from the thread.
    Message ownMessage() const
    {
        for (const Message &m : thread->messages()) {
            if (m.isMine && m.body && !m.body->isEmpty())
                return m;
        }
        return {};
    }
    // A file of `size` bytes (sparse, so a big one costs nothing).
    QUrl fileOf(const QString &name, qint64 size)
    {
        QFile file(files.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            qFatal("cannot make %s", qPrintable(name));
        return QUrl::fromLocalFile(file.fileName());
    }
    void closeComposer()
    {
        delete screen;
        screen = nullptr;
    }
    // The conversation closes: its row goes, and the screen's hold on the
    // thread with it.
    void closeConversation()
    {
        closeComposer();
        thread.reset();
    }
};

Message replyTarget(bool withSender, bool mine)
{
    Message m;
    m.id = 77;
    m.body = QStringLiteral("Цитата");
    m.isMine = mine;
    if (withSender) {
        User sender;
        sender.id = 101;
        sender.name = QStringLiteral("Мария Иванова");
        m.sender = sender;
    }
    return m;
}

} // namespace

class TestMessageComposer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // ---- sending text

    // The limit counts UTF-16 units of the trimmed text: what is over it
    // stays in the field with a toast and nothing is sent.
    void lengthLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("5000") << QString(5000, QLatin1Char('a')) << true;
        QTest::newRow("5000 inside spaces") << QStringLiteral("  ") + QString(5000, QLatin1Char('a')) + QStringLiteral("\n ")
                                            << true;
        QTest::newRow("5001") << QString(5001, QLatin1Char('a')) << false;
        QTest::newRow("2500 emoji") << emoji.repeated(2500) << true;
        QTest::newRow("2500 emoji and a letter") << emoji.repeated(2500) + QLatin1Char('a') << false;
    }
    void lengthLimit()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.model()->setText(text);
        f.click("sendButton");
        if (sent) {
            QTRY_COMPARE(f.sends(), 1);
            QCOMPARE(f.service.last("POST", kSendPath)->field("body"), text.trimmed());
            QCOMPARE(f.fieldText(), QString());
        } else {
            QTest::qWait(200);
            QCOMPARE(f.sends(), 0);
            QCOMPARE(f.lastToast(), ComposerModel::tooLongText);
            QCOMPARE(f.fieldText(), text);
        }
    }

    // Enter sends, the keypad's too; with Shift it starts a new line, with
    // Control or Alt it is the field's; blank text never goes.
    void enterKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("left");
        QTest::newRow("Enter") << "привет" << int(Qt::Key_Return) << 0 << 1 << "";
        QTest::newRow("keypad Enter") << "привет" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << "";
        QTest::newRow("Shift+Enter") << "привет" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << "привет\n";
        QTest::newRow("Control+Enter") << "привет" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << "";
        QTest::newRow("Alt+Enter") << "привет" << int(Qt::Key_Return) << int(Qt::AltModifier) << 0 << "";
        QTest::newRow("blank Enter") << "   " << int(Qt::Key_Return) << 0 << 0 << "   ";
    }
    void enterKey()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, sends);
        QFETCH(QString, left);
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.typeText(typed);
        QCOMPARE(f.fieldText(), typed);
        QCOMPARE(f.prop("sendButton", "enabled").toBool(), !typed.trimmed().isEmpty());
        f.press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(300);
        QCOMPARE(f.sends(), sends);
        if (sends)
            QCOMPARE(f.service.last("POST", kSendPath)->field("body"), typed);
        // What the field does with Control and Alt is its own affair; the
        // text is not sent and not lost.
        if (modifiers == Qt::ControlModifier || modifiers == Qt::AltModifier)
            QVERIFY(f.fieldText().startsWith(typed));
        else
            QCOMPARE(f.fieldText(), left);
    }

    // While a send is under way Enter does nothing: what was typed next
    // stays, and only one message goes.
    void enterWhileSending()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.slowSends(600);
        f.typeText(QStringLiteral("раз"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.model()->sending());
        QVERIFY(f.shown("sendingSpinner"));
        QVERIFY(!f.shown("sendButton"));
        f.typeText(QStringLiteral("два"));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(!f.model()->sending());
        QCOMPARE(f.sends(), 1);
        QCOMPARE(f.fieldText(), QStringLiteral("два"));
    }

    // A refused send puts the text back with the caret at its end and the
    // focus in the field, shows the service's words and keeps the text as
    // the draft again.
    void failedSendGivesTextBack()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.model()->setDraftDelay(50ms);
        f.answerSends(FakeResponse::withStatus(500, Json{{"message", "Сервер устал."}}));
        f.typeText(QStringLiteral("  важное  "));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.fieldText(), QStringLiteral("важное"));
        QCOMPARE(f.lastToast(), QStringLiteral("Сервер устал."));
        QCOMPARE(f.cursor(), 6);
        QVERIFY(f.field()->hasActiveFocus());
        QTRY_COMPARE(f.storedDraft(), std::optional<QString>(QStringLiteral("важное")));
    }

    // A send still on its way when the conversation closes is seen to its
    // end: refused, its text goes back to the conversation's draft (into the
    // field of a composer of that draft opened meanwhile) and a toast says
    // so wherever the user is; sent, it leaves nothing behind.
    void sendOutlivesTheComposer_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("openedAgain");
        QTest::newRow("refused") << true << false;
        QTest::newRow("refused, opened again meanwhile") << true << true;
        QTest::newRow("sent") << false << false;
    }
    void sendOutlivesTheComposer()
    {
        QFETCH(bool, refused);
        QFETCH(bool, openedAgain);
        ComposerFixture f;
        QVERIFY(f.openOn());
        if (refused) {
            FakeResponse answer = FakeResponse::withStatus(500, Json{{"message", "Сервер устал."}});
            answer.delayMs = 400;
            f.answerSends(answer);
        } else {
            f.slowSends(400);
        }
        f.typeText(QStringLiteral("  важное  "));
        f.press(Qt::Key_Return);
        QTRY_VERIFY(f.thread->sending());
        f.closeConversation();
        QVERIFY(!f.storedDraft());

        if (openedAgain) {
            QVERIFY(f.container().exists(threadProvider, ThreadKey::conversation(1)));
            f.thread = f.container().acquire(threadProvider, ThreadKey::conversation(1));
            QVERIFY(f.openComposer());
            QVERIFY(f.model()->sending());
        }
        if (refused) {
            QTRY_COMPARE(f.storedDraft(), std::optional<QString>(QStringLiteral("важное")));
            QCOMPARE(f.lastToast(), OutgoingSends::failedText + QStringLiteral(" Сервер устал."));
            if (openedAgain) {
                QCOMPARE(f.fieldText(), QStringLiteral("важное"));
                QVERIFY(!f.model()->sending());
            }
        } else {
            QTRY_COMPARE(f.sends(), 1);
            QTRY_VERIFY(!f.container().exists(threadProvider, ThreadKey::conversation(1)));
            QVERIFY(!f.storedDraft());
            QCOMPARE(f.lastToast(), QString());
        }
    }

    // The text that comes back goes in front of a draft typed since,
    // unless the draft is that very text.
    void returnedTextJoinsTheDraft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("draft");
        QTest::newRow("no draft") << "важное" << "" << "важное";
        QTest::newRow("blank draft") << "важное" << "  " << "важное";
        QTest::newRow("another draft") << "важное" << "новое" << "важное\nновое";
        QTest::newRow("the same text") << "важное" << " важное " << " важное ";
        QTest::newRow("a draft that holds it among more") << "важное" << "важное, и ещё" << "важное\nважное, и ещё";
        QTest::newRow("a short text inside a word") << "ок" << "около пяти" << "ок\nоколо пяти";
    }
    void returnedTextJoinsTheDraft()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, draft);
        QCOMPARE(OutgoingSends::merged(text, stored), draft);
    }

    // ---- drafts

    // A stored draft fills an empty field, caret at its end; a field the
    // user has typed into keeps its text.
    void draftRestore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typedFirst");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty field") << "черновик" << "" << "черновик";
        QTest::newRow("typed meanwhile") << "черновик" << "моё" << "моё";
        QTest::newRow("no draft") << "" << "" << "";
    }
    void draftRestore()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typedFirst);
        QFETCH(QString, shown);
        ComposerFixture f;
        QVERIFY(f.signIn());
        if (!stored.isEmpty())
            f.storeDraft(stored);
        ComposerModel model;
        model.setDraftKey(kDraftKey);
        model.setText(typedFirst);
        model.start();
        QTRY_COMPARE(model.text(), shown);
        QTest::qWait(50);
        QCOMPARE(model.text(), shown);
    }

    void draftRestoredIntoTheView()
    {
        ComposerFixture f;
        QVERIFY(f.signIn());
        f.storeDraft(QStringLiteral("до завтра"));
        QVERIFY(f.openOn());
        QTRY_COMPARE(f.fieldText(), QStringLiteral("до завтра"));
        QCOMPARE(f.cursor(), 9);
    }

    // Typing is written once it pauses for 400 ms, or at once when the row
    // goes before that; a row that goes while editing writes nothing.
    void draftWrites_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("stored");
        QTest::newRow("closed at once") << 0 << false << "недописанное";
        QTest::newRow("closed after 200 ms") << 200 << false << "недописанное";
        QTest::newRow("after the pause") << 600 << false << "недописанное";
        QTest::newRow("closed while editing") << 0 << true << "старое";
    }
    void draftWrites()
    {
        QFETCH(int, waitMs);
        QFETCH(bool, editing);
        QFETCH(QString, stored);
        ComposerFixture f;
        QVERIFY(f.signIn());
        f.storeDraft(QStringLiteral("старое"));
        QVERIFY(f.openOn());
        QTRY_COMPARE(f.fieldText(), QStringLiteral("старое"));
        if (editing)
            f.thread->setEditing(f.ownMessage());
        f.model()->setText(QStringLiteral("недописанное"));
        QTest::qWait(waitMs);
        if (waitMs > 400)
            QCOMPARE(f.storedDraft(), std::optional<QString>(stored));
        f.closeComposer();
        QCOMPARE(f.storedDraft(), std::optional<QString>(stored));
    }

    // A sent message leaves no draft behind.
    void sendClearsDraft()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.model()->setDraftDelay(50ms);
        f.typeText(QStringLiteral("уйдёт"));
        QTRY_VERIFY(f.storedDraft().has_value());
        f.press(Qt::Key_Return);
        QVERIFY(!f.storedDraft().has_value());
        QTRY_COMPARE(f.sends(), 1);
        QTest::qWait(150);
        QVERIFY(!f.storedDraft().has_value());
    }

    // ---- edit and reply

    // Taking a message up fills the field with its text, caret at the end;
    // typing then writes no draft; saving sends the edit and gives the field
    // back what was typed before; cancelling does too.
    void editMode()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.model()->setDraftDelay(50ms);
        f.typeText(QStringLiteral("набранное"));
        QTRY_COMPARE(f.storedDraft(), std::optional<QString>(QStringLiteral("набранное")));
        const Message own = f.ownMessage();
        QVERIFY(own.id > 0);

        f.thread->setEditing(own);
        QCOMPARE(f.fieldText(), own.bodyOrEmpty());
        QCOMPARE(f.cursor(), own.bodyOrEmpty().size());
        QVERIFY(f.field()->hasActiveFocus());
        QCOMPARE(f.prop("composerField", "placeholderText").toString(), QStringLiteral("Изменить сообщение…"));
        QCOMPARE(f.prop("sendButton", "icon").toString(), QStringLiteral("check"));
        QCOMPARE(f.prop("sendButton", "tooltip").toString(), QStringLiteral("Сохранить"));
        QCOMPARE(f.prop("composerBarTitle", "text").toString(), QStringLiteral("Редактирование"));
        QVERIFY(!f.prop("attachButton", "enabled").toBool());

        f.typeText(QStringLiteral(" (исправлено)"));
        QTest::qWait(150);
        QCOMPARE(f.storedDraft(), std::optional<QString>(QStringLiteral("набранное")));

        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.service.count("PATCH", QStringLiteral("/messages/%1").arg(own.id)), 1);
        const Json saved = *f.service.last("PATCH", QStringLiteral("/messages/%1").arg(own.id))->json;
        QCOMPARE(QString::fromStdString(saved.at("body").get<std::string>()),
                 own.bodyOrEmpty() + QStringLiteral(" (исправлено)"));
        QTRY_VERIFY(!f.thread->editing());
        QCOMPARE(f.fieldText(), QStringLiteral("набранное"));
        QCOMPARE(f.sends(), 0);

        f.thread->setEditing(own);
        QCOMPARE(f.fieldText(), own.bodyOrEmpty());
        f.click("composerBarClose");
        QVERIFY(!f.thread->editing());
        QCOMPARE(f.fieldText(), QStringLiteral("набранное"));
    }

    // However the edit ends, the text typed before it is back in the field
    // (caret at its end) and stays the stored draft, also when the edit began
    // before that text was written.
    void editKeepsTheDraft_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("writtenFirst");
        for (const char *end : {"saved", "closed", "Escape"}) {
            QTest::newRow(QByteArray(end).append(", draft written").constData()) << QString::fromLatin1(end) << true;
            QTest::newRow(QByteArray(end).append(", typing pending").constData()) << QString::fromLatin1(end) << false;
        }
    }
    void editKeepsTheDraft()
    {
        QFETCH(QString, end);
        QFETCH(bool, writtenFirst);
        const QString typed = QStringLiteral("набранное");
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.model()->setDraftDelay(50ms);
        f.typeText(typed);
        if (writtenFirst)
            QTRY_COMPARE(f.storedDraft(), std::optional<QString>(typed));
        const Message own = f.ownMessage();
        f.thread->setEditing(own);
        QCOMPARE(f.fieldText(), own.bodyOrEmpty());
        QTest::qWait(150);
        QCOMPARE(f.storedDraft(), std::optional<QString>(typed));

        if (end == QLatin1String("saved"))
            f.press(Qt::Key_Return);
        else if (end == QLatin1String("closed"))
            f.click("composerBarClose");
        else
            f.press(Qt::Key_Escape);
        QTRY_VERIFY(!f.thread->editing());
        QCOMPARE(f.fieldText(), typed);
        QCOMPARE(f.cursor(), typed.size());
        QTest::qWait(150);
        QCOMPARE(f.storedDraft(), std::optional<QString>(typed));
    }

    // A refused edit keeps the text and stays in edit mode.
    void failedEditKeepsText()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        const Message own = f.ownMessage();
        f.service.on("PATCH", QStringLiteral("/messages/%1").arg(own.id),
                     FakeResponse::withStatus(403, Json{{"message", "Время на правку вышло."}}));
        f.thread->setEditing(own);
        f.typeText(QStringLiteral("!"));
        f.press(Qt::Key_Return);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Время на правку вышло."));
        QCOMPARE(f.fieldText(), own.bodyOrEmpty() + QStringLiteral("!"));
        QVERIFY(f.thread->editing());
    }

    // Escape leaves edit mode (the field as it was before), else reply mode;
    // with neither it is not taken.
    void escape()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        const Message own = f.ownMessage();
        f.thread->setEditing(own);
        f.field()->forceActiveFocus();
        f.press(Qt::Key_Escape);
        QVERIFY(!f.thread->editing());
        QCOMPARE(f.fieldText(), QString());

        f.thread->setReplyTo(own);
        QVERIFY(f.field()->hasActiveFocus());
        f.typeText(QStringLiteral("ответ"));
        f.press(Qt::Key_Escape);
        QVERIFY(!f.thread->replyTo());
        QCOMPARE(f.fieldText(), QStringLiteral("ответ"));
        QVERIFY(!f.model()->escapePressed());
    }

    // The reply bar names the sender, else "Вы" or "Ответ", over the
    // message's one line.
    void replyBar_data()
    {
        QTest::addColumn<bool>("withSender");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<QString>("title");
        QTest::newRow("sender") << true << false << "Мария Иванова";
        QTest::newRow("own, no sender") << false << true << "Вы";
        QTest::newRow("other's, no sender") << false << false << "Ответ";
    }
    void replyBar()
    {
        QFETCH(bool, withSender);
        QFETCH(bool, mine);
        QFETCH(QString, title);
        ComposerFixture f;
        QVERIFY(f.openOn());
        QVERIFY(!f.shown("composerBar"));
        f.thread->setReplyTo(replyTarget(withSender, mine));
        QVERIFY(f.shown("composerBar"));
        QCOMPARE(f.prop("composerBarTitle", "text").toString(), title);
        QCOMPARE(f.prop("composerBarText", "text").toString(), QStringLiteral("Цитата"));
        f.click("composerBarClose");
        QVERIFY(!f.thread->replyTo());
        QVERIFY(!f.shown("composerBar"));
    }

    // ---- files

    // Checked before anything is read or sent: the count, then each size
    // (the first file over names itself), then that the files are there.
    void pickedFiles_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("toast");
        QTest::newRow("eleven") << QList<qint64>(11, 10) << false << ComposerModel::tooManyFilesText;
        QTest::newRow("ten") << QList<qint64>(10, 10) << false << "";
        QTest::newRow("exactly 10 MB") << QList<qint64>{10485760} << false << "";
        QTest::newRow("a byte over") << QList<qint64>{100, 10485761, 10485762} << false
                                     << "Файл «file1.bin» больше 10 МБ.";
        QTest::newRow("gone") << QList<qint64>{100} << true << ComposerModel::pickFailedText;
    }
    void pickedFiles()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(bool, missing);
        QFETCH(QString, toast);
        ComposerFixture f;
        QVERIFY(f.openOn());
        QList<QUrl> urls;
        for (int i = 0; i < sizes.size(); ++i)
            urls << f.fileOf(QStringLiteral("file%1.bin").arg(i), sizes.at(i));
        if (missing)
            QFile::remove(urls.first().toLocalFile());
        f.model()->sendFiles(urls);
        if (toast.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(f.sends(), 1, 15000);
            int attached = 0;
            const std::optional<LoggedRequest> sent = f.service.last("POST", kSendPath);
            QVERIFY(sent);
            for (const MultipartPart &part : sent->parts)
                attached += part.name == QLatin1String("attachments[]") ? 1 : 0;
            QCOMPARE(attached, sizes.size());
        } else {
            QTRY_COMPARE(f.lastToast(), toast);
            QTest::qWait(100);
            QCOMPARE(f.sends(), 0);
        }
    }

    // The typed text goes as the files' caption: the field empties and the
    // draft goes; a refusal puts the text back.
    void caption_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("sent") << false;
        QTest::newRow("refused") << true;
    }
    void caption()
    {
        QFETCH(bool, refused);
        ComposerFixture f;
        QVERIFY(f.openOn());
        f.model()->setDraftDelay(50ms);
        f.typeText(QStringLiteral("подпись"));
        QTRY_VERIFY(f.storedDraft().has_value());
        if (refused)
            f.answerSends(FakeResponse::withStatus(422, Json{{"message", "Файл не принят."}}));
        f.model()->sendFiles({f.fileOf(QStringLiteral("фото.png"), 2048)});
        QTRY_COMPARE(f.sends(), 1);
        const LoggedRequest sent = *f.service.last("POST", kSendPath);
        QCOMPARE(sent.field("body"), QStringLiteral("подпись"));
        QCOMPARE(sent.parts.last().fileName, QStringLiteral("фото.png"));
        if (refused) {
            QTRY_COMPARE(f.fieldText(), QStringLiteral("подпись"));
            QCOMPARE(f.lastToast(), QStringLiteral("Файл не принят."));
        } else {
            QTRY_VERIFY(!f.model()->sending());
            QCOMPARE(f.fieldText(), QString());
            QTest::qWait(150);
            QVERIFY(!f.storedDraft().has_value());
        }
    }

    // The attach button asks photo or file; the file entry tells the limits.
    void attachSheet()
    {
        ComposerFixture f;
        QVERIFY(f.openOn());
        // The platform's dialog has no place in an offscreen run: the view
        // stops listening, and the request is only counted.
        QVERIFY(f.find("composerRequests")->setProperty("enabled", false));
        QSignalSpy picks(f.model(), &ComposerModel::pickRequested);
        f.click("attachButton");
        QQuickItem *menu = f.waitForPopup("appMenu");
        QVERIFY(menu);
        QVariantList entries;
        for (QObject *sheet : findAll(f.harness->window().contentItem(), QStringLiteral("appMenu"))) {
            if (sheet->property("opened").toBool())
                entries = sheet->property("entries").toList();
        }
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toMap().value("label").toString(), QStringLiteral("Фото"));
        QCOMPARE(entries.at(0).toMap().value("icon").toString(), QStringLiteral("images"));
        QCOMPARE(entries.at(1).toMap().value("subtitle").toString(), QStringLiteral("До 10 МБ, до 10 штук"));
        QVERIFY(QMetaObject::invokeMethod(findItem(menu, QStringLiteral("menuItem_file")), "clicked"));
        QTRY_COMPARE(picks.size(), 1);
        QCOMPARE(picks.first().first().toString(), QStringLiteral("file"));
    }

    // A pick makes the platform's open dialog for its kind; none exists
    // before, and a closed one goes.
    void pickMakesTheDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("photo") << "photo" << "Фото";
        QTest::newRow("file") << "file" << "Файл";
    }
    void pickMakesTheDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        ComposerFixture f;
        QVERIFY(f.openOn());
        const auto dialogs = [&] {
            QList<QObject *> out;
            for (QObject *o : f.screen->findChildren<QObject *>()) {
                if (o->inherits("QQuickFileDialog"))
                    out << o;
            }
            return out;
        };
        QVERIFY(dialogs().isEmpty());
        emit f.model()->pickRequested(kind);
        QTRY_COMPARE(dialogs().size(), 1);
        QObject *dialog = dialogs().first();
        QCOMPARE(dialog->property("title").toString(), title);
        QCOMPARE(dialog->property("nameFilters").toStringList(),
                 kind == QLatin1String("photo") ? ComposerModel::photoFilters() : ComposerModel::fileFilters());
        QVERIFY(dialog->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(dialogs().isEmpty());
    }

    // ---- blocks

    // A block replaces the whole row by its notice; only the user's own
    // block can be lifted from here.
    void blockNotices_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unblock");
        QTest::newRow("blocked by me") << "blocked_by_me" << "Вы заблокировали этого пользователя." << true;
        QTest::newRow("blocked by them") << "blocked_by_them" << "Пользователь ограничил общение." << false;
        QTest::newRow("restricted") << "messages_restricted" << "Пользователь ограничил, кто может ему писать." << false;
        QTest::newRow("muted") << "muted" << "Администрация временно ограничила вам отправку сообщений." << false;
    }
    void blockNotices()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, unblock);
        ComposerFixture f;
        f.blockWith(code);
        QVERIFY(f.openOn());
        f.thread->setReplyTo(replyTarget(true, false));
        QVERIFY(f.shown("blockNotice"));
        QCOMPARE(f.prop("blockText", "text").toString(), text);
        QCOMPARE(f.shown("unblockButton"), unblock);
        QVERIFY(!f.shown("composerFrame"));
        QVERIFY(!f.shown("composerBar"));
        if (unblock) {
            QSignalSpy asked(f.screen, SIGNAL(unblockRequested()));
            f.click("unblockButton");
            QCOMPARE(asked.size(), 1);
        }
    }
};

QTEST_MAIN(TestMessageComposer)
#include "tst_message_composer.moc"
