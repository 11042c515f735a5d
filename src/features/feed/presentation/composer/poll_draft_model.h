#pragma once

#include "posts/data/posts_repository.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The poll of a post being written: open or closed (closing keeps what it
// holds), the question, 2 to 10 answers, the kind of vote, a background and
// a closing time.
class PollDraftModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The poll draft comes with the composer's page.")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY optionsChanged)
    Q_PROPERTY(int optionCount READ optionCount NOTIFY optionsChanged)
    Q_PROPERTY(bool canAddOption READ canAddOption NOTIFY optionsChanged)
    Q_PROPERTY(bool canRemoveOption READ canRemoveOption NOTIFY optionsChanged)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY multipleChanged)
    Q_PROPERTY(bool anonymous READ anonymous WRITE setAnonymous NOTIFY anonymousChanged)
    // A background's key, "" for none.
    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY backgroundChanged)
    // The backgrounds on offer: {key, label, lightColors, darkColors}.
    Q_PROPERTY(QVariantList backgrounds READ backgrounds CONSTANT)
    Q_PROPERTY(bool hasClosesAt READ hasClosesAt NOTIFY closesAtChanged)
    // "Дата закрытия", or "До 5 мая в 14:00".
    Q_PROPERTY(QString closesLabel READ closesLabel NOTIFY closesAtChanged)
    Q_PROPERTY(int maxQuestionLength READ maxQuestionLength CONSTANT)
    Q_PROPERTY(int maxOptionLength READ maxOptionLength CONSTANT)

public:
    static constexpr int minOptions = 2;
    static constexpr int maxOptions = 10;

    using QObject::QObject;

    bool isOpen() const { return m_open; }
    QString question() const { return m_question; }
    // Kept to the longest question the service takes.
    void setQuestion(const QString &text);
    QStringList options() const { return m_options; }
    int optionCount() const { return int(m_options.size()); }
    bool canAddOption() const { return m_options.size() < maxOptions; }
    bool canRemoveOption() const { return m_options.size() > minOptions; }
    bool multiple() const { return m_multiple; }
    void setMultiple(bool value);
    bool anonymous() const { return m_anonymous; }
    void setAnonymous(bool value);
    QString background() const { return m_background; }
    // Only a key of the backgrounds on offer, or "".
    void setBackground(const QString &key);
    static QVariantList backgrounds();
    bool hasClosesAt() const { return m_closesAt.isValid(); }
    QDateTime closesAt() const { return m_closesAt; }
    QString closesLabel() const;
    // What the picker offers first: the closing time chosen, else a day from
    // now.
    QDateTime closesOffer() const;
    void setClosesAt(const QDateTime &when);
    static int maxQuestionLength() { return 255; }
    static int maxOptionLength() { return 120; }

    // The answers typed, trimmed, the empty ones left out.
    QStringList filledOptions() const;
    // Open, with a question and at least two answers.
    bool isComplete() const;
    // What is sent: nothing while the poll is closed.
    std::optional<PollDraft> draft() const;

    // Opens the poll, or closes it keeping what it holds.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void setOption(int index, const QString &text);
    Q_INVOKABLE void addOption();
    Q_INVOKABLE void removeOption(int index);
    Q_INVOKABLE void clearClosesAt();

signals:
    void openChanged();
    void questionChanged();
    void optionsChanged();
    void multipleChanged();
    void anonymousChanged();
    void backgroundChanged();
    void closesAtChanged();

private:
    bool m_open = false;
    QString m_question;
    QStringList m_options{QString(), QString()};
    bool m_multiple = false;
    bool m_anonymous = false;
    QString m_background;
    QDateTime m_closesAt;
};

} // namespace pelm
