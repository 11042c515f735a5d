#pragma once

#include "theme/app_colors.h"
#include "theme/ink_colors.h"
#include "theme/theme_palette.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;
class QVariantAnimation;

namespace pelm {

class ThemeModeStore;

// The text styles of the type scale, all in the Manrope family; views use
// them as `font: Theme.text.titleLarge`.
class TextStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it through Theme.text")
    Q_PROPERTY(QFont displaySmall MEMBER m_displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineSmall MEMBER m_headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge MEMBER m_titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium MEMBER m_titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall MEMBER m_titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge MEMBER m_bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium MEMBER m_bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall MEMBER m_bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge MEMBER m_labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium MEMBER m_labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall MEMBER m_labelSmall CONSTANT)
public:
    explicit TextStyles(QObject *parent = nullptr);

    // A Manrope font of the given pixel size, weight and letter spacing.
    static QFont font(int pixelSize, int weight = QFont::Normal, qreal letterSpacing = 0);

private:
    QFont m_displaySmall;
    QFont m_headlineSmall;
    QFont m_titleLarge;
    QFont m_titleMedium;
    QFont m_titleSmall;
    QFont m_bodyLarge;
    QFont m_bodyMedium;
    QFont m_bodySmall;
    QFont m_labelLarge;
    QFont m_labelMedium;
    QFont m_labelSmall;
};

// The application's look as QML sees it: the current colour set, the stored
// theme mode, the fixed accent colours and the type scale. Changing the mode
// blends the colour set over 200 ms.
class Theme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(pelm::ThemePalette *colors READ colors CONSTANT)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    // The colour scheme's primary role, which follows the brightness (the
    // fixed indigo above stays the same in both).
    Q_PROPERTY(QColor schemePrimary READ schemePrimary NOTIFY isDarkChanged)
    Q_PROPERTY(QColor focus READ focus CONSTANT)
    // Links and switched-on toggles (a bookmark, say) keep this indigo in
    // both themes, unlike the palette's accent, which lightens in the dark.
    Q_PROPERTY(QColor fixedAccent READ fixedAccent CONSTANT)
    Q_PROPERTY(QColor badgeRed READ badgeRed CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(pelm::TextStyles *text READ text CONSTANT)
    // The named colours that stay the same in both brightnesses.
    Q_PROPERTY(pelm::InkColors *ink READ ink CONSTANT)
public:
    // Without a store the theme keeps its mode to itself (tests, gallery).
    // No default for the store: QML 6.4 would build its own singleton with a
    // default constructor instead of asking create() for the application's.
    explicit Theme(ThemeModeStore *store, QObject *parent = nullptr);
    ~Theme() override;

    // The QML singleton follows the application's stored theme mode, from
    // the store the application installed when it loaded.
    static Theme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void setApplicationStore(std::function<ThemeModeStore *()> store);

    ThemePalette *colors() { return &m_palette; }
    const AppColors &appColors() const { return m_palette.set(); }
    bool isDark() const { return m_dark; }
    QString mode() const { return m_mode; }
    // "light", "dark" or "system"; anything else is taken as "system".
    void setMode(const QString &mode);
    // Shows a mode at once, without the transition (tests and screenshots).
    void setModeImmediately(const QString &mode);

    // Flips between the light and the dark mode from the brightness shown
    // now, so a "system" setting becomes an explicit one.
    Q_INVOKABLE void toggle();

    static QColor primary() { return QColor::fromRgba(0xFF4F46E5); }
    QColor schemePrimary() const { return QColor::fromRgba(m_dark ? 0xFF818CF8 : 0xFF4F46E5); }
    static QColor focus() { return QColor::fromRgba(0xFF6366F1); }
    static QColor fixedAccent() { return QColor::fromRgba(0xFF6366F1); }
    static QColor badgeRed() { return QColor::fromRgba(0xFFEF4444); }
    static QString fontFamily() { return QStringLiteral("Manrope"); }
    TextStyles *text() { return &m_text; }
    InkColors *ink() { return &m_ink; }
    // `color` with the opacity `alpha` (0 to 1), whatever it had.
    Q_INVOKABLE static QColor alpha(const QColor &color, qreal alpha);

    // Whether "system" means dark: the platform palette's window colour is
    // dark. Qt 6.4 has no colour-scheme query of its own.
    static bool systemPrefersDark();

signals:
    void isDarkChanged();
    void modeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const QString &mode, bool animate);
    void refreshBrightness(bool animate);

    ThemePalette m_palette;
    TextStyles m_text;
    InkColors m_ink;
    QPointer<ThemeModeStore> m_store;
    QVariantAnimation *m_animation = nullptr;
    AppColors m_from;
    AppColors m_to;
    QString m_mode = QStringLiteral("system");
    bool m_dark = false;
};

} // namespace pelm
