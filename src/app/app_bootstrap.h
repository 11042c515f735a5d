#pragma once

struct PelmEngineContext;
class QQmlEngine;

namespace pelm {

// Installs the toolkit's Russian translations of its standard texts.
void loadToolkitTranslations();

// Registers the bundled Manrope faces and makes Manrope the default font.
void loadBundledFonts();

// Sets a QML engine up as the application's: locale, style, fonts, the
// module's import path and the image providers.
void prepareQmlEngine(QQmlEngine &engine);

// Prepares the QML engine of the view and loads the root view into it.
// Returns 0 when the root view was created.
int bootstrap(const PelmEngineContext &context);

} // namespace pelm
